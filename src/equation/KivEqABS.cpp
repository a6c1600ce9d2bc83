#include "equation/KivEqABS.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

namespace {
constexpr const char *kNames[] = {"ABS", "NORM", "NORML", "NORMR", "ABSL", "ABSR"};
}

TKivEqABS::TKivEqABS(int kind) : TKivEqABS(kind, nullptr) {}

TKivEqABS::TKivEqABS(int kind, std::unique_ptr<TKivEqRow> box) : FKind(kind)
{
    EqCheckKind(kind, eaAbs, eaAbsR, ClassName());
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqABS::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, eaAbs);
}

QString TKivEqABS::GetName() const
{
    return QLatin1String(kNames[FKind - eaAbs]);
}

namespace {
// Per kind: the x of each bar (negative: counted from the right edge, -1
// being the last column), the width added to the box and the box's x, the
// last two beyond 2 * p20 and p20.
struct AbsShape {
    int bars[4];
    int barCount;
    int extra;
    int boxX;
};
constexpr AbsShape kShapes[] = {
    {{0, -1}, 2, 2, 1},          // ABS
    {{0, 2, -3, -1}, 4, 8, 4},   // NORM
    {{0, 2}, 2, 4, 4},           // NORML
    {{-3, -1}, 2, 4, 0},         // NORMR
    {{0}, 1, 1, 1},              // ABSL
    {{-1}, 1, 1, 0},             // ABSR
};
} // namespace

TKivEqMetrics TKivEqABS::CalcMetrics()
{
    const Font &font = GetFont();
    FontMetrics &source = MetricsSource();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    const TKivEqBox box = ArgBox(0);
    TKivEqMetrics m;
    m.Ascent = std::max(f.Ascent, box.Ascent);
    m.Descent = std::max(f.Descent, box.Descent);
    m.Width = EqCheckedAdd(box.Width, 2 * ScalePercent(20, em) + kShapes[FKind - eaAbs].extra);
    m.Em = em;
    return m;
}

void TKivEqABS::Layout()
{
    if (TKivEqNode *box = OptArg(0))
        box->SetPosition(PercentOfEm(20) + kShapes[FKind - eaAbs].boxX, GetAscent() - box->GetAscent());
}

void TKivEqABS::Draw(Canvas &canvas)
{
    const AbsShape &shape = kShapes[FKind - eaAbs];
    const int width = GetWidth();
    const int height = GetHeight();
    for (int i = 0; i < shape.barCount; ++i) {
        const int x = shape.bars[i] < 0 ? width + shape.bars[i] : shape.bars[i];
        EqLine(canvas, x, 0, x, height);
    }
}

std::unique_ptr<TKivEqNode> TKivEqABS::Clone() const
{
    auto copy = std::make_unique<TKivEqABS>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqABS::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}
