#include "equation/KivEqItalic.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
// The element names of the styles; only bold and italic are ever made.
constexpr const char *kStyleNames[] = {"b", "i", "u", "so"};
}

TKivEqItalic::TKivEqItalic(TKivEqTextStyle style) : FStyle(style)
{
    AddArg(std::make_unique<TKivEqRow>());
}

QString TKivEqItalic::GetName() const
{
    return FStyle == etsBold ? QStringLiteral("b") : QStringLiteral("i");
}

TKivEqMetrics TKivEqItalic::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqItalic::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqItalic::Clone() const
{
    auto copy = std::make_unique<TKivEqItalic>(FStyle);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqItalic::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1String(kStyleNames[FStyle < 4 ? FStyle : 1]),
                         TKivEqOpenLine::Flush);
}
