// The two windows a failed post shows: the retry question between tries
// (Enter and Escape both retry, Try Later gives up) and the final notice that
// the answers were not saved. Both are shown through the control's prompt,
// so a script answers them like any other box.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TdlgServerRetryBase : public QDialog, public PromptWindow {
    Q_OBJECT

public:
    QWidget *Widget() override { return this; }
    QString Text() const override;
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override;
    bool IsOpen() const override { return isVisible(); }
    int Result() const override { return result(); }

    QLabel *lblMessage = nullptr;

protected:
    TdlgServerRetryBase(const QString &Message, QWidget *Parent);
    // A button that closes the dialog with Result.
    QPushButton *AddButton(const QString &Caption, int Result);
    void reject() override;
    // What Escape closes the dialog with.
    int FCancelResult = int(PromptAnswer::Cancel);

private:
    QList<QPushButton *> FButtons;
};

class TdlgServerRetry : public TdlgServerRetryBase {
    Q_OBJECT

public:
    explicit TdlgServerRetry(QWidget *Parent = nullptr);
    QString Kind() const override { return QStringLiteral("server retry"); }
    QPushButton *btnTryLater = nullptr, *btnRetry = nullptr;
};

class TdlgServerRetryFinal : public TdlgServerRetryBase {
    Q_OBJECT

public:
    explicit TdlgServerRetryFinal(QWidget *Parent = nullptr);
    QString Kind() const override { return QStringLiteral("server retry final"); }
    QPushButton *btnClose = nullptr;
};
