/*
 * Draws an integral sign from two Symbol glyph halves, with optional limit boxes above and below.
 * Measuring and placing are handed to the shared limit sign helpers. CalcMetrics fills FSign, and
 * Draw reads it, so a node must be measured before it is drawn.
 */
#include "equation/KivEqIntegral.h"
#include "equation/KivEqLimitSign.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <algorithm>

TKivEqIntegral::TKivEqIntegral(TKivEqIntegralForm form)
    : FNoLimits(form != TKivEqIntegralForm::Plain), FContour(form == TKivEqIntegralForm::BareContour)
{
}

TKivEqMetrics TKivEqIntegral::CalcMetrics()
{
    return EqMeasureLimitSign(*this, HasLimits(), TKivEqSignKind::Integral, FSign);
}

void TKivEqIntegral::Layout()
{
    EqLayOutLimits(*this, HasLimits());
}

void TKivEqIntegral::Draw(Canvas &canvas)
{
    const int width = GetWidth();
    const int upper = HasLimits() ? GetChild(1)->GetHeight() : 0;
    const int lower = HasLimits() ? GetChild(0)->GetHeight() : 0;
    const int x = (width - FSign.GlyphWidth) / 2;
    // Bottom-aligns the lower half just above the lower limit, while the upper half hangs from the
    // upper limit.
    const int y2 = GetHeight() - lower - FSign.GlyphHeight;
    CanvasStateSaver saver(canvas);
    canvas.SetFont(EqSignFont(GetFont(), TKivEqSignKind::Integral));
    // The upper and the lower half of the sign.
    canvas.TextOut(x, upper, QString(win1252::toUnicode(243)));
    canvas.TextOut(x, y2, QString(win1252::toUnicode(245)));
    if (FContour) {
        // The circle's radius is 30 percent of the glyph width: a glyph 10 wide gives 3.
        const int r = (FSign.GlyphWidth * 30) / 100;
        const int cx = x + FSign.GlyphWidth / 2;
        const int cy = y2 + FSign.Leading / 2;
        canvas.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    }
}

std::unique_ptr<TKivEqNode> TKivEqIntegral::Clone() const
{
    // FSign is not copied, so the clone has zero glyph sizes until it is measured itself.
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
    // The entity forms are tested first; a keyword form without its two boxes is written with
    // empty limits.
    if (FNoLimits)
        return FContour ? QStringLiteral("&contourintegral;") : QStringLiteral("&integral;");
    if (GetCount() == 2)
        return TKivEqStack::GetText();
    return QStringLiteral("@INTEGRAL{;}");
}
