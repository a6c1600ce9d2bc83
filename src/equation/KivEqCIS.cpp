/*
 * Sets two boxes side by side on one baseline, with a corner line that rises between them and runs
 * on under the right one. The kinds differ in the order of the arguments and in the slant of the
 * line; RightIndex and LeftIndex settle the order, so the other methods think only in left and
 * right. Draw works out the gap and slant again, and they have to agree with CalcMetrics.
 */
#include "equation/KivEqCIS.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

TKivEqCIS::TKivEqCIS(int kind) : FKind(kind)
{
    EqCheckKind(kind, ecisCIS, ecisSynDiv, ClassName());
    AddArg(std::make_unique<TKivEqRow>());
    AddArg(std::make_unique<TKivEqRow>());
}

QString TKivEqCIS::GetName() const
{
    return FKind == ecisCIS ? QStringLiteral("CIS") : QStringLiteral("SYNDIV");
}

TKivEqMetrics TKivEqCIS::CalcMetrics()
{
    const int em = EmWidth(MetricsSource(), GetFont());
    auto p = [em](int percent) { return ScalePercent(percent, em); };
    const TKivEqBox right = ArgBox(RightIndex());
    const TKivEqBox left = ArgBox(LeftIndex());
    // Room for the line under the right box, 3 pixels even at small fonts.
    const int below = std::max(3, p(10));
    const int extra = FKind == ecisCIS ? std::max(5, p(10)) : 1;
    TKivEqMetrics m;
    m.Ascent = std::max(right.Ascent, left.Ascent);
    m.Descent = EqCheckedAdd(std::max(right.Descent, left.Descent), below);
    // For CIS with an em of 50, a left box of 30 and a right box of 40, this is 70 + 2 * 10 + 5 =
    // 95.
    m.Width = EqCheckedAdd(EqCheckedAdd(right.Width, left.Width), 2 * p(20) + extra);
    m.Em = em;
    return m;
}

void TKivEqCIS::Layout()
{
    const int ascent = GetAscent();
    if (TKivEqNode *right = OptArg(RightIndex()))
        right->SetPosition(GetWidth() - right->GetWidth(), ascent - right->GetAscent());
    if (TKivEqNode *left = OptArg(LeftIndex()))
        left->SetPosition(0, ascent - left->GetAscent());
}

void TKivEqCIS::Draw(Canvas &canvas)
{
    const int slant = FKind == ecisCIS ? std::max(5, PercentOfEm(10)) : 0;
    // In that example the line's foot is at 40 and its top at 45, and the right box starts at 55,
    // a gap of 10 on either side.
    const int x = ArgBox(LeftIndex()).Width + PercentOfEm(20);
    const int bottom = GetHeight() - 1;
    canvas.Polyline({QPoint(x + slant, 0), QPoint(x, bottom), QPoint(GetWidth(), bottom)});
}

std::unique_ptr<TKivEqNode> TKivEqCIS::Clone() const
{
    auto copy = std::make_unique<TKivEqCIS>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCIS::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}
