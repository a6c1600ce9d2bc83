// The preferences dialog of the problem panel (for development): the base
// font of the panel's text and the width of the separators between the
// problem's panes.
// OK applies them to the problem shown, which is laid out again.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TZynProblemPanelBase;

class TdlgHvPrefs : public QDialog, public PromptWindow {
    Q_OBJECT

public:
    explicit TdlgHvPrefs(TZynProblemPanelBase &Panel, QWidget *Parent = nullptr);

    QFontComboBox *cbxFont = nullptr;
    QComboBox *cbxFontSize = nullptr;
    QSpinBox *spnBorderWidth = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr, *btnOK1 = nullptr, *btnCancel1 = nullptr;

    // The panel's current settings into the fields; the separator width is
    // disabled without a problem.
    void LoadSettings();
    // The fields applied, the problem shown laid out again with its answers
    // (after OK).
    void btnOK1Click();
    // "Restore Defaults": the default values in the fields, nothing applied.
    void Button1Click();

    // Run through the panel's prompt, so a script can answer it.
    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("preferences"); }
    QString Text() const override;
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return isVisible(); }
    int Result() const override { return result(); }

private:
    TZynProblemPanelBase &FPanel;
};

// Runs the dialog modally through the panel's prompt; OK applies the
// settings to the problem shown. The dialog's result.
int ShowHvPrefs(TZynProblemPanelBase &Panel);
