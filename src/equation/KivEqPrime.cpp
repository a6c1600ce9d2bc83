#include "equation/KivEqPrime.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
constexpr const char *kNames[] = {
    "PRIME", "PRIME2", "PRIME3",
};
}

TKivEqPrime::TKivEqPrime(int kind) : TKivEqPrime(kind, nullptr) {}

TKivEqPrime::TKivEqPrime(int kind, std::unique_ptr<TKivEqRow> box)
{
    EqCheckKind(kind, epPrime, epPrime3, ClassName());
    FKind = std::uint8_t(kind);
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqPrime::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, epPrime);
}

QString TKivEqPrime::GetName() const
{
    return QLatin1String(kNames[FKind]);
}

TKivEqMetrics TKivEqPrime::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqPrime::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqPrime::Clone() const
{
    auto copy = std::make_unique<TKivEqPrime>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqPrime::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}
