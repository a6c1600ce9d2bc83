// The Windows "Symbol" font addresses its glyphs by 8-bit codes: "a" is alpha,
// 163 is less-or-equal, 229 the summation sign. Linux has no such font, so text
// in that face is turned into the Unicode characters those codes show and
// drawn in an ordinary font.
#pragma once

#include <QChar>
#include <QString>

// The Unicode character that Symbol-font code `code` shows. Codes the font
// leaves empty fall back to their Windows-1252 meaning.
QChar symbolFontToUnicode(unsigned char code);

// `text` holds 8-bit codes (each character read by its Windows-1252 code);
// returns the characters the Symbol font shows for them.
QString symbolFontText(const QString &text);
