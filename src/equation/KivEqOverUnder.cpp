/*
 * Stacks small limit boxes above and below a body and centres every box on the widest. The kind
 * fixes how many rows exist, and measuring and layout both find the limits through OverIndex and
 * UnderIndex, so these must agree with the order in which the constructors add rows.
 */
#include "equation/KivEqOverUnder.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

namespace {
constexpr const char *kNames[] = {"OVERUNDER", "OVER", "UNDER"};
}

TKivEqOverUnder::TKivEqOverUnder(int kind) : FKind(kind)
{
    // GetName uses the kind as an index into kNames, so a bad one must be stopped here.
    EqCheckKind(kind, eouOverUnder, eouUnder, ClassName());
    const int rows = kind == eouOverUnder ? 3 : 2;
    for (int i = 0; i < rows; ++i)
        AddArg(std::make_unique<TKivEqRow>());
}

TKivEqOverUnder::TKivEqOverUnder(std::unique_ptr<TKivEqRow> body, std::unique_ptr<TKivEqRow> over,
                                 std::unique_ptr<TKivEqRow> under)
{
    // FKind keeps its default, which expects three arguments in the order body, over, under; a
    // null row is therefore replaced by an empty one.
    AddArg(body ? std::move(body) : std::make_unique<TKivEqRow>());
    AddArg(over ? std::move(over) : std::make_unique<TKivEqRow>());
    AddArg(under ? std::move(under) : std::make_unique<TKivEqRow>());
}

QString TKivEqOverUnder::GetName() const
{
    return QLatin1String(kNames[FKind - eouOverUnder]);
}

int TKivEqOverUnder::OverIndex() const
{
    return FKind == eouUnder ? -1 : 1;
}

int TKivEqOverUnder::UnderIndex() const
{
    switch (FKind) {
    case eouOverUnder: return 2;
    case eouUnder: return 1;
    default: return -1;
    }
}

TKivEqMetrics TKivEqOverUnder::CalcMetrics()
{
    // The limits need their script font before ArgBox measures them, or their boxes would be full
    // size.
    for (int i : {OverIndex(), UnderIndex()})
        if (TKivEqNode *limit = OptArg(i))
            limit->MakeScriptFont();
    const TKivEqBox body = ArgBox(0);
    const TKivEqBox over = ArgBox(OverIndex());
    const TKivEqBox under = ArgBox(UnderIndex());
    const int h = EqFontHeight(GetFontMetrics());
    const int gap = ScalePercent(10, h);
    TKivEqMetrics m;
    // With font height 20 the gap is 2, so body ascent 15 and an over box 10 high give 27.
    m.Ascent = EqCheckedAdd(EqCheckedAdd(gap, body.Ascent), over.Height());
    m.Descent = EqCheckedAdd(EqCheckedAdd(gap, body.Descent), under.Height());
    m.Width = std::max({over.Width, under.Width, body.Width});
    m.Em = h;
    return m;
}

void TKivEqOverUnder::Layout()
{
    const int width = GetWidth();
    if (TKivEqNode *over = OptArg(OverIndex()))
        over->SetPosition((width - over->GetWidth()) / 2, 0);
    // This puts the body's baseline on the node's own. In the example above its top is 27 - 15 =
    // 12, just below the over box and the gap.
    if (TKivEqNode *body = OptArg(0))
        body->SetPosition((width - body->GetWidth()) / 2, GetAscent() - body->GetAscent());
    if (TKivEqNode *under = OptArg(UnderIndex()))
        under->SetPosition((width - under->GetWidth()) / 2, GetHeight() - under->GetHeight());
}

std::unique_ptr<TKivEqNode> TKivEqOverUnder::Clone() const
{
    auto copy = std::make_unique<TKivEqOverUnder>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqOverUnder::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, GetName().toLower(), TKivEqOpenLine::Flush);
}
