// Answers the modal windows a test opens and never lets one wait without a
// bound. A timer, which runs inside the modal's own event loop, hands every
// modal window to the test's answer; a modal window still open after the time
// allowed is described (its class, title and texts) and closed, so that the
// test fails with what was on screen instead of hanging.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget *Modal)>;

    explicit ModalAnswerer(Answer Handler, int Milliseconds = 5000) : FAnswer(std::move(Handler)), FBound(Milliseconds)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { poll(); });
        FTimer.start(10);
    }
    ~ModalAnswerer() { FTimer.stop(); }
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    // What the modal windows closed for running out of time showed; empty
    // when every one was answered in time.
    const QString &Stuck() const { return FStuck; }

    // Types Name into the file dialog's name box, as the user does
    // (selectFile leaves the box alone while it has the focus).
    static void TypeFileName(QFileDialog &Dialog, const QString &Name)
    {
        if (auto *box = Dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            box->setText(Name);
        else
            Dialog.selectFile(Name);
    }

    // A modal window described for a failure message: its class, title and
    // the texts of its labels, edits and buttons.
    static QString Describe(QWidget *Window)
    {
        QStringList parts{QString::fromLatin1(Window->metaObject()->className()),
                          QLatin1Char('"') + Window->windowTitle() + QLatin1Char('"')};
        for (QLabel *label : Window->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                parts << label->text();
        for (QLineEdit *edit : Window->findChildren<QLineEdit *>())
            if (edit->isVisible())
                parts << QStringLiteral("[%1]").arg(edit->text());
        for (QAbstractButton *button : Window->findChildren<QAbstractButton *>())
            if (button->isVisible() && !button->text().isEmpty())
                parts << QStringLiteral("<%1>").arg(button->text());
        return parts.join(QStringLiteral(" | "));
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            FCurrent = nullptr;
            return;
        }
        if (modal != FCurrent) {
            FCurrent = modal;
            FOpen.start();
        }
        if (FOpen.elapsed() > FBound) {
            if (!FStuck.isEmpty())
                FStuck += QLatin1Char('\n');
            FStuck += Describe(modal);
            FCurrent = nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (FAnswer)
            FAnswer(modal);
    }

    Answer FAnswer;
    int FBound;
    QTimer FTimer;
    QElapsedTimer FOpen;
    QPointer<QWidget> FCurrent;
    QString FStuck;
};
