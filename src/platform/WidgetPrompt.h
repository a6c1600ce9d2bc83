// The prompt of the graphical player: message boxes and real modal dialogs
// for a person to answer.
#pragma once

#include "platform/Prompt.h"

#include <QPointer>

class WidgetPrompt : public Prompt {
public:
    // Boxes are centred over Parent (none: the screen).
    explicit WidgetPrompt(QWidget *Parent = nullptr);

    void ShowMessage(PromptKind Kind, const QString &Text) override;
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override;
    // The window's widget must be a dialog; it is run with its own event loop.
    int RunModal(PromptWindow &Window) override;
    void ShowModeless(PromptWindow &Window) override;
    // A file dialog.
    std::optional<PromptFileChoice> AskSaveFile(const QString &Title, const QString &Filters,
                                                const QString &DefaultExtension) override;
    // The dialog's name filters for filters written as "description|patterns|...".
    static QStringList DialogFilters(const QString &Filters);

private:
    QPointer<QWidget> FParent;
};
