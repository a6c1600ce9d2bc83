/*
 * Measures and places a large sign with its two limits. EqMeasureLimitSign must run first: it
 * switches the limits to the script font, sizes the whole and records the glyph's extent for
 * drawing. EqLayOutLimits then works from the resulting width and height.
 */
#include "equation/KivEqLimitSign.h"
#include "equation/KivEqStack.h"
#include "equation/KivEqUtils.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <algorithm>

Font EqSignFont(const Font &font, TKivEqSignKind kind)
{
    Font sign = font;
    sign.Name = QStringLiteral("Symbol");
    if (kind == TKivEqSignKind::Sum)
        sign.Size = EqOneAndAHalf(sign.Size);
    return sign;
}

TKivEqMetrics EqMeasureLimitSign(TKivEqStack &sign, bool limits, TKivEqSignKind kind, TKivEqSignGlyph &glyph)
{
    FontMetrics &source = sign.MetricsSource();
    const Font &font = sign.GetFont();
    const int q = source.Metrics(font).Ascent / 4;
    int limitsHeight = 0, limitsWidth = 0;
    if (limits) {
        TKivEqNode *lower = sign.GetChild(0);
        TKivEqNode *upper = sign.GetChild(1);
        // The script font is set before the limits' sizes are read, since the sizes depend on it.
        lower->MakeScriptFont();
        upper->MakeScriptFont();
        limitsHeight = EqCheckedAdd(lower->GetHeight(), upper->GetHeight());
        limitsWidth = std::max(lower->GetWidth(), upper->GetWidth());
    }
    const Font signFont = EqSignFont(font, kind);
    const TextMetrics s = source.Metrics(signFont);
    // Code 243 is the upper half of the integral, 229 the summation sign.
    const unsigned char code = kind == TKivEqSignKind::Integral ? 243 : 229;
    const QSize extent = TextExtent(source, signFont, QString(win1252::toUnicode(code)));
    glyph.Leading = s.InternalLeading;
    glyph.GlyphWidth = extent.width();
    glyph.GlyphHeight = extent.height();
    // An integral is two glyph halves, each counted as one ascent; the sum is one glyph without
    // its internal leading.
    const int signHeight = kind == TKivEqSignKind::Integral ? EqCheckedMul(2, s.Ascent)
                                                            : EqCheckedAdd(s.Ascent, s.Descent) - s.InternalLeading;
    const int total = EqCheckedAdd(limitsHeight, signHeight);
    TKivEqMetrics m;
    m.Width = std::max(limitsWidth, glyph.GlyphWidth);
    // Puts the middle a quarter ascent above the baseline. With a font ascent of 16 and a total of
    // 40, the ascent is 20 + 4 = 24 and the descent 16. Taking the descent as the remainder keeps
    // odd totals exact.
    m.Ascent = total / 2 + q;
    m.Descent = total - m.Ascent;
    m.Em = EmWidth(source, font);
    return m;
}

void EqLayOutLimits(TKivEqStack &sign, bool limits)
{
    // Without limits there is nothing to place, and the child boxes must not be asked for.
    if (!limits)
        return;
    const int width = sign.GetWidth();
    TKivEqNode *upper = sign.GetChild(1);
    TKivEqNode *lower = sign.GetChild(0);
    upper->SetPosition((width - upper->GetWidth()) / 2, 0);
    lower->SetPosition((width - lower->GetWidth()) / 2, sign.GetHeight() - lower->GetHeight());
}
