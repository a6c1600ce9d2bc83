/*
 * Measures, places and draws a fraction around its line. CalcMetrics sums the space above and
 * below the line and sets FAxis and FHidden, which Layout and Draw rely on, so measuring has to
 * come first; Paint makes sure of that itself.
 */
#include "equation/KivEqDivide.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

TKivEqDivide::TKivEqDivide(TKivEqDivideKind kind) : TKivEqDivide(kind, nullptr, nullptr) {}

TKivEqDivide::TKivEqDivide(TKivEqDivideKind kind, std::unique_ptr<TKivEqRow> numerator,
                           std::unique_ptr<TKivEqRow> denominator)
    : FKind(kind)
{
    // A missing row becomes an empty one, so a new fraction has both arguments.
    AddArg(numerator ? std::move(numerator) : std::make_unique<TKivEqRow>());
    AddArg(denominator ? std::move(denominator) : std::make_unique<TKivEqRow>());
}

QString TKivEqDivide::GetName() const
{
    return FKind == edSmall ? QStringLiteral("DIVSM") : QStringLiteral("DIV");
}

TKivEqMetrics TKivEqDivide::CalcMetrics()
{
    // Done before h is read, so the gaps and minimum distances of a small fraction scale with the
    // script font.
    if (FKind == edSmall)
        MakeScriptFont();
    const TKivEqBox num = ArgBox(0);
    const TKivEqBox den = ArgBox(1);
    TKivEqMetrics m;
    FAxis = 0;
    FHidden = HidesIncomplete();
    if (FHidden)
        return m;
    const TextMetrics f = GetFontMetrics();
    const int h = EqFontHeight(f);
    const int gap = ScalePercent(10, h);
    // Example with h = 100, font ascent 80 and both arguments 80 up and 20 down: FAxis is 40 and
    // gap 10. Below the line, max(100, 80 + 10) + 20 = 120; above it, max(35, 20 + 10) + 80 = 115.
    // Shifted by the axis, Ascent is 155 and Descent 80.
    FAxis = EqHalfRounded(f.Ascent);
    int below = ScalePercent(100, h);
    if (OptArg(1))
        below = EqCheckedAdd(std::max(below, EqCheckedAdd(den.Ascent, gap)), den.Descent);
    int above = ScalePercent(35, h);
    if (OptArg(0))
        above = EqCheckedAdd(std::max(above, EqCheckedAdd(num.Descent, gap)), num.Ascent);
    m.Ascent = EqCheckedAdd(above, FAxis);
    m.Descent = below - FAxis;
    // Draw keeps 12% free at each end, so the line reaches 8% of h past the wider argument on both
    // sides.
    m.Width = EqCheckedAdd(std::max(num.Width, den.Width), 2 * ScalePercent(8, h) + 2 * ScalePercent(12, h));
    m.Em = h;
    return m;
}

void TKivEqDivide::Layout()
{
    if (FHidden)
        return;
    const int width = GetWidth();
    if (TKivEqNode *num = OptArg(0))
        num->SetPosition((width - num->GetWidth()) / 2, 0);
    // Set flush with the bottom edge; the distances to the line come solely from the sums in
    // CalcMetrics. In the example there, the line is at 155 - 40 = 115 and the denominator's top
    // at 235 - 100 = 135.
    if (TKivEqNode *den = OptArg(1))
        den->SetPosition((width - den->GetWidth()) / 2, GetHeight() - den->GetHeight());
}

void TKivEqDivide::Draw(Canvas &canvas)
{
    if (FHidden)
        return;
    const int y = GetAscent() - FAxis;
    const int margin = PercentOfEm(12);
    EqLine(canvas, margin, y, GetWidth() - margin, y);
}

void TKivEqDivide::Paint(Canvas &canvas)
{
    // FHidden starts as false and is set by measuring, so it must not be tested before this call.
    GetMetrics();
    if (!FHidden)
        TKivEqStack::Paint(canvas);
}

std::unique_ptr<TKivEqNode> TKivEqDivide::Clone() const
{
    auto copy = std::make_unique<TKivEqDivide>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqDivide::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("mfrac"), TKivEqOpenLine::Indented);
}
