#include "equation/KivEqSum.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqSum::TKivEqSum(TKivEqSumForm form) : FNoLimits(form == TKivEqSumForm::Bare) {}

TKivEqMetrics TKivEqSum::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqSum::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqSum::Clone() const
{
    auto copy = std::make_unique<TKivEqSum>();
    copy->FNoLimits = FNoLimits;
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSum::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("msum"), TKivEqOpenLine::Indented);
}

QString TKivEqSum::GetText() const
{
    if (FNoLimits)
        return QStringLiteral("&sum;");
    if (GetCount() == 2)
        return TKivEqStack::GetText();
    return QStringLiteral("@SUM{;}");
}
