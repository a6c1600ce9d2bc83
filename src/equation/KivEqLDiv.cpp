#include "equation/KivEqLDiv.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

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
    return EqInlineArgsMetrics(*this);
}

void TKivEqLDiv::Layout()
{
    EqInlineArgsLayout(*this);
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
