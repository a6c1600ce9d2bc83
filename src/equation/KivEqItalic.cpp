/*
 * Wraps a single row and gives it a bold or italic font. CalcMetrics sets the style on the node's
 * own font and then takes the row's box unchanged as its size. Layout puts the row at the origin,
 * so the wrapper adds no space.
 */
#include "equation/KivEqItalic.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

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
    // Everything inside inherits the styled font; nested styles add up.
    InheritFont();
    // The style is ORed in, so a bold node inside an italic one shows both. This must precede
    // ArgBox, or the row would be measured without the style.
    FFont->Style |= FStyle == etsBold ? fsBold : fsItalic;
    const TKivEqBox box = ArgBox(0);
    TKivEqMetrics m;
    m.Ascent = box.Ascent;
    m.Descent = box.Descent;
    m.Width = box.Width;
    m.Em = EqFontHeight(GetFontMetrics());
    return m;
}

void TKivEqItalic::Layout()
{
    if (TKivEqNode *box = OptArg(0))
        box->SetPosition(0, 0);
}

std::unique_ptr<TKivEqNode> TKivEqItalic::Clone() const
{
    auto copy = std::make_unique<TKivEqItalic>(FStyle);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqItalic::WriteMathML(QStringList &lines, int indent) const
{
    // A style value outside the table falls back to "i".
    EqWriteElementMathML(*this, lines, indent, QLatin1String(kStyleNames[FStyle < 4 ? FStyle : 1]),
                         TKivEqOpenLine::Flush);
}
