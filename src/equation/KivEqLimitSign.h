// What the large integral and summation signs share: the sign is built from
// glyphs of the Symbol font, a lower limit box (argument 0) may stand under it
// and an upper one (argument 1) over it, and the whole is centred a quarter
// of the font's ascent above the baseline.
#pragma once

#include "equation/KivEqMetrics.h"

class Font;
class TKivEqStack;

enum class TKivEqSignKind { Integral, Sum };

// Kept from measuring for drawing.
struct TKivEqSignGlyph {
    int Leading = 0;     // internal leading of the sign's Symbol font
    int GlyphWidth = 0;  // extent of the sign's glyph
    int GlyphHeight = 0;
};

// The sign font: the structure's font in the Symbol face, the sum's at one and
// a half times the size.
Font EqSignFont(const Font &font, TKivEqSignKind kind);

// Measures the sign and, with limits, its two limit boxes (in the script
// font); fills `glyph`.
TKivEqMetrics EqMeasureLimitSign(TKivEqStack &sign, bool limits, TKivEqSignKind kind, TKivEqSignGlyph &glyph);
// Centres the upper limit at the top and the lower one at the bottom.
void EqLayOutLimits(TKivEqStack &sign, bool limits);
