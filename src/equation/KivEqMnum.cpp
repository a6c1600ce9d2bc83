#include "equation/KivEqMnum.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqMnum::TKivEqMnum() : TKivEqMnum(nullptr, nullptr, nullptr) {}

TKivEqMnum::TKivEqMnum(std::unique_ptr<TKivEqRow> whole, std::unique_ptr<TKivEqRow> numerator,
                       std::unique_ptr<TKivEqRow> denominator)
{
    AddArg(whole ? std::move(whole) : std::make_unique<TKivEqRow>());
    AddArg(numerator ? std::move(numerator) : std::make_unique<TKivEqRow>());
    AddArg(denominator ? std::move(denominator) : std::make_unique<TKivEqRow>());
}

TKivEqMetrics TKivEqMnum::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqMnum::Layout()
{
    EqInlineArgsLayout(*this);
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
