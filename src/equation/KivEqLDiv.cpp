/*
 * Measures, places and draws a long division. All gaps are percentages of the em, and the same
 * ones recur in CalcMetrics, Layout and Draw, so a change to one must be carried into the others.
 * The baseline is shared by divisor and dividend, and the quotient starts at the top.
 */
#include "equation/KivEqLDiv.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

TKivEqLDiv::TKivEqLDiv(TKivEqLDivForm form)
{
    const int rows = form == TKivEqLDivForm::WithQuotient ? 3 : 2;
    for (int i = 0; i < rows; ++i)
        AddArg(std::make_unique<TKivEqRow>());
}

QString TKivEqLDiv::GetName() const
{
    return GetCount() == 2 ? QStringLiteral("LDiv") : QStringLiteral("LDivQ");
}

TKivEqMetrics TKivEqLDiv::CalcMetrics()
{
    const int em = EmWidth(MetricsSource(), GetFont());
    auto p = [em](int percent) { return ScalePercent(percent, em); };
    const TKivEqBox dividend = ArgBox(0);
    const TKivEqBox divisor = ArgBox(1);
    const TKivEqBox quotient = ArgBox(2);
    TKivEqMetrics m;
    // The dividend side stacks the quotient, a 10 percent gap, one pixel for the bar, another 10
    // percent gap and the dividend's ascent.
    m.Ascent = std::max(divisor.Ascent, EqCheckedAdd(dividend.Ascent + quotient.Height(), 2 * p(10) + 1));
    m.Descent = std::max(divisor.Descent, dividend.Descent);
    // With an em of 20 the gaps add 2 * 3 + 3 * 2 + 4 = 16 pixels to the two columns.
    m.Width = EqCheckedAdd(EqCheckedAdd(std::max(dividend.Width, quotient.Width), divisor.Width),
                           2 * p(15) + 3 * p(10) + p(20));
    m.Em = em;
    return m;
}

void TKivEqLDiv::Layout()
{
    const int ascent = GetAscent();
    // Counted back from the right edge. This leaves the bracket's 20 percent bulge and a 10
    // percent gap between the bracket's left end and the column, which dividend and quotient
    // share, both left-aligned.
    const int column = GetWidth() - PercentOfEm(15) - PercentOfEm(10) - std::max(ArgBox(0).Width, ArgBox(2).Width);
    if (TKivEqNode *dividend = OptArg(0))
        dividend->SetPosition(column, ascent - dividend->GetAscent());
    if (TKivEqNode *divisor = OptArg(1))
        divisor->SetPosition(PercentOfEm(15), ascent - divisor->GetAscent());
    if (TKivEqNode *quotient = OptArg(2))
        quotient->SetPosition(column, 0);
}

void TKivEqLDiv::Draw(Canvas &canvas)
{
    const TKivEqBox dividend = ArgBox(0);
    const TKivEqBox divisor = ArgBox(1);
    const TKivEqBox quotient = ArgBox(2);
    const int p10 = PercentOfEm(10);
    const int left = divisor.Width + PercentOfEm(15) + p10; // the bracket's left end
    const int y = quotient.Height() + p10;                  // the bar's height
    const int t = dividend.Height() + p10 + 1;              // the bracket's height
    EqLine(canvas, left, y, GetWidth() - PercentOfEm(15), y);
    // The bracket: a circular arc through (left, y) and (left, y + t) that
    // bulges s to the right, drawn from its lower end to its upper end.
    const long long s = PercentOfEm(20);
    // Radius of the circle with chord t and bulge s, that is (s² + (t/2)²) / 2s. For s = 4 and t =
    // 32 it is (16 + 256) / 8 = 34. The 64-bit type keeps the squares from overflowing.
    const long long radius = s > 0 ? (s * s + ((long long)t * t) / 4) / (2 * s) : 0;
    // A bulge of no pixels (a tiny font) or a circle far larger than any
    // screen is a straight stroke.
    constexpr long long kMaxRadius = 1 << 20;
    if (s <= 0 || radius <= 0 || radius > kMaxRadius) {
        EqLine(canvas, left, y + t, left, y);
        return;
    }
    const int r = int(radius);
    const int middle = y + t / 2;
    // The circle's box ends at left + s, its rightmost point, and is centred on the bracket's
    // middle.
    canvas.Arc(left + int(s) - 2 * r, middle - r, left + int(s), middle + r, left, y + t, left, y);
}

std::unique_ptr<TKivEqNode> TKivEqLDiv::Clone() const
{
    auto copy = std::make_unique<TKivEqLDiv>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqLDiv::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName(), TKivEqOpenLine::Indented);
}
