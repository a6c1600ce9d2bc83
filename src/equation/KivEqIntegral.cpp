#include "equation/KivEqIntegral.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqIntegral::TKivEqIntegral(TKivEqIntegralForm form)
    : FNoLimits(form != TKivEqIntegralForm::Plain), FContour(form == TKivEqIntegralForm::BareContour)
{
}

TKivEqMetrics TKivEqIntegral::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqIntegral::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqIntegral::Clone() const
{
    auto copy = std::make_unique<TKivEqIntegral>();
    copy->FNoLimits = FNoLimits;
    copy->FContour = FContour;
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqIntegral::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("mintegral"), TKivEqOpenLine::Indented);
}

QString TKivEqIntegral::GetText() const
{
    if (FNoLimits)
        return FContour ? QStringLiteral("&contourintegral;") : QStringLiteral("&integral;");
    if (GetCount() == 2)
        return TKivEqStack::GetText();
    return QStringLiteral("@INTEGRAL{;}");
}
