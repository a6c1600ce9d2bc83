#include "equation/KivEqABS.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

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

TKivEqMetrics TKivEqABS::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqABS::Layout()
{
    EqInlineArgsLayout(*this);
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
