// The one way library code tells the user something that needs an answer or an
// acknowledgement: message boxes, confirmations, and the modal and modeless
// windows of the library (feedback popups, confirmations with rich text). The
// user interface supplies the implementation that shows real dialogs; tests,
// headless runs and the host's script channel give their own, which answer
// without a person, so nothing ever blocks waiting for one.
#pragma once

#include "platform/Color.h"

#include <QString>
#include <QStringList>
#include <optional>

class PagePrinter;
class QWidget;

enum class PromptKind { Error, Warning, Information, Confirmation };

// The title of a message box of that kind: "Error", "Warning", "Information"
// or "Confirm".
inline QString PromptTitle(PromptKind Kind)
{
    switch (Kind) {
    case PromptKind::Error: return QStringLiteral("Error");
    case PromptKind::Warning: return QStringLiteral("Warning");
    case PromptKind::Information: return QStringLiteral("Information");
    case PromptKind::Confirmation: return QStringLiteral("Confirm");
    }
    return QString();
}

// The buttons of a question box.
enum class PromptButtons { Ok, OkCancel, YesNo, RetryCancel };

// The answers; the numbers are the modal results the player has always used.
enum class PromptAnswer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// A window of the library that waits for the user: what a prompt needs to
// show it and, without a person, to read and answer it. The window decides
// what its buttons do; a prompt presses them only through Trigger.
class PromptWindow {
public:
    virtual ~PromptWindow() = default;
    // The window to show (a dialog when it is run modally).
    virtual QWidget *Widget() = 0;
    // A word that says what kind of window it is ("feedback", "hint confirmation").
    virtual QString Kind() const = 0;
    // What it shows, as plain text.
    virtual QString Text() const = 0;
    // The buttons that can be pressed now, by caption.
    virtual QStringList Actions() const = 0;
    // Presses a button (as the Enter key does for Default()); false when no
    // button of that caption can be pressed now.
    virtual bool Trigger(const QString &Action) = 0;
    // The button that Enter presses now.
    virtual QString Default() const = 0;
    // Still waiting for an answer.
    virtual bool IsOpen() const = 0;
    // The result the window closed with (0 while open).
    virtual int Result() const = 0;
    // Shown without waiting: whether the window takes the keys as it opens
    // (one the user asked for) rather than leaving them where the user
    // works (feedback beside the page).
    virtual bool TakesKeys() const { return false; }
};

// What a request for the name of a file to write asks: the dialog's title,
// its filter as "Description|pattern" pairs ("CSV files|*.csv"), the
// extension added to a name typed without one, and whether replacing an
// existing file needs the user's confirmation.
// Which printer question is asked: the print dialog before printing, or the
// printer set-up a preview offers ("Select Printer...").
enum class PrinterQuestion { Print, Setup };

struct SaveFileRequest {
    QString Title;
    QString Filter;
    QString DefaultExt;
    bool ConfirmOverwrite = true;
    // Where the filter the user chose is told (1 for the first); a prompt
    // that cannot tell leaves it as it is.
    int *ChosenFilter = nullptr;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    // A message with an OK button; returns when it has been acknowledged.
    virtual void ShowMessage(PromptKind Kind, const QString &Text) = 0;
    // A question; returns the button chosen.
    virtual PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) = 0;
    // Shows the window and waits until it closes; returns its result. A
    // window left open when this returns is closed by its caller.
    virtual int RunModal(PromptWindow &Window) = 0;
    // Shows the window without waiting; it closes itself when answered.
    virtual void ShowModeless(PromptWindow &Window) = 0;
    // A colour chosen starting from Start, or none when the user cancels.
    // A prompt that cannot ask answers none.
    virtual std::optional<TColor> ChooseColor(TColor Start) { return std::nullopt; }
    // Asks for the path of a file to write; empty when the user cancels. A
    // prompt with nobody to ask answers empty, as a cancel.
    virtual QString AskSaveFileName(const SaveFileRequest &Request)
    {
        (void)Request;
        return {};
    }
    // Asks which printer to print on and sets Printer up for it; false when
    // the user cancels. A prompt with nobody to ask answers false, as a
    // cancel.
    virtual bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question)
    {
        (void)Printer;
        (void)Question;
        return false;
    }
};
