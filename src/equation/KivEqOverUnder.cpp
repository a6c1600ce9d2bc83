#include "equation/KivEqOverUnder.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
constexpr const char *kNames[] = {"OVERUNDER", "OVER", "UNDER"};
}

TKivEqOverUnder::TKivEqOverUnder(int kind) : FKind(kind)
{
    EqCheckKind(kind, eouOverUnder, eouUnder, ClassName());
    const int rows = kind == eouOverUnder ? 3 : 2;
    for (int i = 0; i < rows; ++i)
        AddArg(std::make_unique<TKivEqRow>());
}

TKivEqOverUnder::TKivEqOverUnder(std::unique_ptr<TKivEqRow> body, std::unique_ptr<TKivEqRow> over,
                                 std::unique_ptr<TKivEqRow> under)
{
    AddArg(body ? std::move(body) : std::make_unique<TKivEqRow>());
    AddArg(over ? std::move(over) : std::make_unique<TKivEqRow>());
    AddArg(under ? std::move(under) : std::make_unique<TKivEqRow>());
}

QString TKivEqOverUnder::GetName() const
{
    return QLatin1String(kNames[FKind - eouOverUnder]);
}

TKivEqMetrics TKivEqOverUnder::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqOverUnder::Layout()
{
    EqInlineArgsLayout(*this);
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
