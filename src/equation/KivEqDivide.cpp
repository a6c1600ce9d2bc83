#include "equation/KivEqDivide.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqDivide::TKivEqDivide(TKivEqDivideKind kind) : TKivEqDivide(kind, nullptr, nullptr) {}

TKivEqDivide::TKivEqDivide(TKivEqDivideKind kind, std::unique_ptr<TKivEqRow> numerator,
                           std::unique_ptr<TKivEqRow> denominator)
    : FKind(kind)
{
    AddArg(numerator ? std::move(numerator) : std::make_unique<TKivEqRow>());
    AddArg(denominator ? std::move(denominator) : std::make_unique<TKivEqRow>());
}

QString TKivEqDivide::GetName() const
{
    return FKind == edSmall ? QStringLiteral("DIVSM") : QStringLiteral("DIV");
}

TKivEqMetrics TKivEqDivide::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqDivide::Layout()
{
    EqInlineArgsLayout(*this);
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
