/*
 * Sets a whole number beside a stacked fraction, using three arguments found by index: whole,
 * numerator, denominator. CalcMetrics decides whether the structure is hidden and how high the
 * fraction bar lies; Layout, Draw and Paint depend on both results, so measuring must precede
 * them.
 */
#include "equation/KivEqMnum.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

TKivEqMnum::TKivEqMnum() : TKivEqMnum(nullptr, nullptr, nullptr) {}

TKivEqMnum::TKivEqMnum(std::unique_ptr<TKivEqRow> whole, std::unique_ptr<TKivEqRow> numerator,
                       std::unique_ptr<TKivEqRow> denominator)
{
    // A missing part becomes an empty row, so the later parts keep their indices.
    AddArg(whole ? std::move(whole) : std::make_unique<TKivEqRow>());
    AddArg(numerator ? std::move(numerator) : std::make_unique<TKivEqRow>());
    AddArg(denominator ? std::move(denominator) : std::make_unique<TKivEqRow>());
}

TKivEqMetrics TKivEqMnum::CalcMetrics()
{
    const TKivEqBox whole = ArgBox(0);
    const TKivEqBox num = ArgBox(1);
    const TKivEqBox den = ArgBox(2);
    TKivEqMetrics m;
    FAxis = 0;
    FHidden = HidesIncomplete();
    if (FHidden)
        return m;
    const TextMetrics f = GetFontMetrics();
    const int h = EqFontHeight(f);
    const int gap = ScalePercent(10, h);
    // Both distances count from the bar. With h = 20, a denominator of 12 + 4 gives max(20, 12 +
    // 2) + 4 = 24 below, and a numerator of 12 + 4 gives max(7, 4 + 2) + 12 = 19 above.
    const int below =
        EqCheckedAdd(std::max(ScalePercent(100, h), EqCheckedAdd(den.Ascent, gap)), den.Descent);
    const int above = EqCheckedAdd(std::max(ScalePercent(35, h), EqCheckedAdd(num.Descent, gap)), num.Ascent);
    m.Width = EqCheckedAdd(EqCheckedAdd(std::max(num.Width, den.Width), 2 * ScalePercent(8, h) + 2 * ScalePercent(12, h)),
                           whole.Width);
    FAxis = EqHalfRounded(f.Ascent);
    // The bar lies FAxis above the baseline, so that amount moves from the lower part to the
    // upper.
    m.Ascent = std::max(EqCheckedAdd(above, FAxis), whole.Ascent);
    m.Descent = std::max(below - FAxis, whole.Descent);
    m.Em = h;
    return m;
}

void TKivEqMnum::Layout()
{
    if (FHidden)
        return;
    const int width = GetWidth();
    const int wholeWidth = OptArg(0) ? GetChild(0)->GetWidth() : 0;
    if (TKivEqNode *whole = OptArg(0))
        whole->SetPosition(0, GetAscent() - whole->GetAscent());
    // Centred in the room that the whole number leaves to its right.
    if (TKivEqNode *num = OptArg(1))
        num->SetPosition(wholeWidth + (width - wholeWidth - num->GetWidth()) / 2, 0);
    if (TKivEqNode *den = OptArg(2))
        den->SetPosition(wholeWidth + (width - wholeWidth - den->GetWidth()) / 2, GetHeight() - den->GetHeight());
}

void TKivEqMnum::Draw(Canvas &canvas)
{
    if (FHidden)
        return;
    const int wholeWidth = OptArg(0) ? GetChild(0)->GetWidth() : 0;
    const int y = GetAscent() - FAxis;
    // Em was set to h while measuring, so this is the same 12 percent that the width reserved at
    // each end.
    const int margin = PercentOfEm(12);
    EqLine(canvas, wholeWidth + margin, y, GetWidth() - margin, y);
}

void TKivEqMnum::Paint(Canvas &canvas)
{
    // FHidden is only up to date after measuring.
    GetMetrics();
    if (!FHidden)
        TKivEqStack::Paint(canvas);
}

void TKivEqMnum::DrawChildren(Canvas &canvas)
{
    const TKivEqDocument *doc = GetDocument();
    if (doc && doc->Authoring()) {
        // Authors see the structure on a light grey ground.
        CanvasStateSaver saver(canvas);
        canvas.SetBrush(Brush{TColor(0xE1E1E1), BrushStyle::Solid});
        canvas.FillRect(0, 0, GetWidth() + 1, GetHeight() + 1);
    }
    TKivEqStack::DrawChildren(canvas);
}

std::unique_ptr<TKivEqNode> TKivEqMnum::Clone() const
{
    auto copy = std::make_unique<TKivEqMnum>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqMnum::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("mnum"), TKivEqOpenLine::Indented);
}
