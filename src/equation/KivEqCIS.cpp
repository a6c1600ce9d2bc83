#include "equation/KivEqCIS.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqCIS::TKivEqCIS(int kind) : FKind(kind)
{
    EqCheckKind(kind, ecisCIS, ecisSynDiv, ClassName());
    AddArg(std::make_unique<TKivEqRow>());
    AddArg(std::make_unique<TKivEqRow>());
}

QString TKivEqCIS::GetName() const
{
    return FKind == ecisCIS ? QStringLiteral("CIS") : QStringLiteral("SYNDIV");
}

TKivEqMetrics TKivEqCIS::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqCIS::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqCIS::Clone() const
{
    auto copy = std::make_unique<TKivEqCIS>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCIS::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}
