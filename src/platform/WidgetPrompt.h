// The prompt of the graphical player: message boxes and real modal dialogs
// for a person to answer.
#pragma once

#include "platform/Prompt.h"

#include <QPointer>

class WidgetPrompt : public Prompt {
public:
    // Boxes are centred over Parent (none: the screen), or over the modal
    // window open at the time.
    explicit WidgetPrompt(QWidget *Parent = nullptr);

    void ShowMessage(PromptKind Kind, const QString &Text) override;
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override;
    // The window's widget must be a dialog; it is run with its own event loop.
    int RunModal(PromptWindow &Window) override;
    void ShowModeless(PromptWindow &Window) override;
    // The colour dialog.
    std::optional<TColor> ChooseColor(TColor Start) override;
    // A save-file dialog.
    QString AskSaveFileName(const SaveFileRequest &Request) override;
    // The print dialog.
    bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question) override;
    // A "Description|pattern|Description|pattern" filter as the dialog's
    // name filters ("CSV files (*.csv)"); patterns of one entry are
    // separated by ";".
    static QStringList NameFilters(const QString &Filter);

private:
    // The window a box or dialog belongs to: the modal window the user is
    // in (a dialog opened from it comes above it, also when that window
    // stays on top), else the prompt's parent.
    QWidget *DialogParent() const;

    QPointer<QWidget> FParent;
};
