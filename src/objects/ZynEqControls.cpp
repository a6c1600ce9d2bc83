/*
 * Fits the equation editor and label into rich text and gives equations the problem's settings,
 * look and variable names. Both widgets measure their descent through one template, which turns a
 * failed layout into no value. ApplyProblemLook ends by calling ApplyProblemSettings, so a
 * document needs just one of the two. A TarnwellError raised by markup is shown in the label, and
 * one raised by a variable lookup counts as an unknown name.
 */
#include "objects/ZynEqControls.h"

#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqShownText.h"
#include "platform/Canvas.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"

#include <exception>

namespace {

// The descent of an editor or label; an equation that cannot be laid out
// sits on the baseline.
template <class TEquationWidget>
std::optional<int> measuredDescent(const TEquationWidget &Widget)
{
    try {
        return Widget.GetDescent();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

TZynEqEditor::TZynEqEditor(QWidget *Parent) : TKivEqEditor(Parent) {}

std::optional<int> TZynEqEditor::baselineDescent() const
{
    return measuredDescent(*this);
}

std::optional<QString> TZynEqEditor::shownText() const
{
    return EqShownText(EqDocument());
}

TZynEqLabel::TZynEqLabel(QWidget *Parent) : TKivEqLabel(Parent) {}

std::optional<QString> TZynEqLabel::shownText() const
{
    // The error is tested first, so a label in error gives its error text in text mode too.
    if (EqError())
        return ErrorText();
    return TextMode() ? GetText() : EqShownText(EqDocument());
}

std::optional<int> TZynEqLabel::baselineDescent() const
{
    return measuredDescent(*this);
}

void TZynEqLabel::FitContent()
{
    if (AutoSize())
        resize(GetContentSize());
}

void ApplyProblemSettings(TKivEqDocument &Document, const TZynProblem *Problem)
{
    if (!Problem)
        return;
    // The cast relies on the problem's currency numbers matching the values of TKivEqCurrency.
    Document.SetCurrencyType(static_cast<TKivEqCurrency>(Problem->CurrencyType));
    Document.SetSIComma(Problem->SICommaFormatting);
    Document.SetSICommaChar(Problem->SICommaChar);
    Document.SetSICommaDecimal(Problem->SICommaDecimal);
}

void ApplyProblemLook(TKivEqDocument &Document, const TZynProblem *Problem)
{
    if (!Problem)
        return;
    Document.SetItalicizeVariables(Problem->ItalicVariables);
    // The pen is read, recoloured and set back, so its other attributes stay as they were.
    Pen pen = Document.EmptyBoxPen();
    pen.Color = Problem->ActiveBorderColor;
    Document.SetEmptyBoxPen(pen);
    ApplyProblemSettings(Document, Problem);
}

void ShowLabelMarkup(TZynEqLabel &Label, const std::function<QString()> &Markup)
{
    try {
        Label.SetText(Markup());
        // Reached only when the markup was accepted; it clears the hint left by an earlier
        // failure.
        Label.setToolTip(QString());
    } catch (const TarnwellError &e) {
        Label.SetErrorText(QStringLiteral("!ERROR"));
        try {
            Label.SetText(QStringLiteral("!ERROR"));
        } catch (const TarnwellError &) {
            // The label's error state shows the error text set above.
        }
        Label.setToolTip(e.message());
    }
}

TKivEqOnVarExistsEvent VariableExistsHandler(TZynProblem *Problem)
{
    // Problem is captured as a bare pointer, so it must outlive the handler.
    return [Problem](TKivEqTextParser &, const QString &Text, int Pos, int &Count) {
        if (!Problem || Pos < 1)
            return false;
        // Pos counts from 1. For the text "~ab1+2" and Pos 2, start is 1 and end stops at 4, on
        // the "+", so "ab1", "ab" and "a" are tried in turn; if "ab" is the first with a value,
        // Count becomes 2.
        const qsizetype start = Pos - 1;
        qsizetype end = start;
        while (end < Text.size() && (Text.at(end).isLetterOrNumber() || Text.at(end) == QLatin1Char('_')))
            ++end;
        // The longest name wins, as in the expansion of texts.
        for (qsizetype n = end - start; n > 0; --n) {
            QString value;
            // Only whether the lookup raises matters here; the value itself is dropped.
            try {
                Problem->VariableValueEvent(nullptr, Text.mid(start, n), value);
            } catch (const TarnwellError &) {
                continue;
            }
            Count = int(n);
            return true;
        }
        return false;
    };
}

Font ViewTextFont(QWidget *View)
{
    if (auto *view = qobject_cast<RichView *>(View))
        return textStyleFont(view->richStyleSheet().textStyleAt(0));
    return Font(QStringLiteral("Times New Roman"), 12);
}

RichView *FindRichView(QWidget *Control)
{
    for (QWidget *w = Control; w; w = w->parentWidget())
        if (auto *view = qobject_cast<RichView *>(w))
            return view;
    return nullptr;
}
