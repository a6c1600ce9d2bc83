/*
 * Connects equation controls with the rich text around them: their descent for baseline alignment,
 * the label's size, the problem's number settings, and the font and view found from a widget.
 */
#include "engine/ZynEqControls.h"

#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"

#include <exception>

TZynEqEditor::TZynEqEditor(QWidget *Parent) : TKivEqEditor(Parent) {}

std::optional<int> TZynEqEditor::baselineDescent() const
{
    try {
        return GetDescent();
    } catch (const std::exception &) {
        // An equation that cannot be laid out sits on the baseline.
        return std::nullopt;
    }
}

TZynEqLabel::TZynEqLabel(QWidget *Parent) : TKivEqLabel(Parent) {}

std::optional<int> TZynEqLabel::baselineDescent() const
{
    try {
        return GetDescent();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void TZynEqLabel::FitContent()
{
    // Without auto-size the label keeps the size it was given.
    if (AutoSize())
        resize(GetContentSize());
}

void ApplyProblemSettings(TKivEqDocument &Document, const TZynProblem *Problem)
{
    // Without a problem the document's own settings stay as they are.
    if (!Problem)
        return;
    Document.SetCurrencyType(static_cast<TKivEqCurrency>(Problem->CurrencyType));
    Document.SetSIComma(Problem->SICommaFormatting);
    Document.SetSICommaChar(Problem->SICommaChar);
    Document.SetSICommaDecimal(Problem->SICommaDecimal);
}

Font ViewTextFont(QWidget *View)
{
    // The cast also gives null for a null View, which therefore gets the fallback font as well.
    if (auto *view = qobject_cast<RichView *>(View))
        return textStyleFont(view->richStyleSheet().textStyleAt(0));
    return Font(QStringLiteral("Times New Roman"), 12);
}

RichView *FindRichView(QWidget *Control)
{
    // The search starts at the control itself, so a RichView passed in is its own result.
    for (QWidget *w = Control; w; w = w->parentWidget())
        if (auto *view = qobject_cast<RichView *>(w))
            return view;
    return nullptr;
}
