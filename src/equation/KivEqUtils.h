// Small helpers of the equation notation: text measuring, the default font,
// character classes of typing, and overflow-checked pixel arithmetic.
#pragma once

#include "equation/KivEqMetrics.h"
#include "platform/Font.h"

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

class FontMetrics;

// The font of equations that no host gave a font: Times New Roman, 20 points.
const Font &KivEqDefaultFont();

// Extent of 8-bit text (characters taken by their Windows-1252 code) and of
// Unicode text in `font`.
QSize TextExtent(FontMetrics &metrics, const Font &font, const QString &text);
QSize TextExtentW(FontMetrics &metrics, const Font &font, const QString &text);
// The width of "m": the em that spacing constants are percentages of.
int EmWidth(FontMetrics &metrics, const Font &font);
int MetricsHeight(const TKivEqMetrics &metrics);

// The Windows-1252 code of a character, 0 for characters outside the code page.
unsigned char EqCharCode(QChar ch);

// "(", ")", "[", "]", "{", "}".
bool IsBracketChar(QChar ch);
// The characters that become text runs when typed: letters A-Z and a-z,
// digits, "$", ",", ".", "~" and the euro, pound and yen signs.
bool IsTypingRunChar(unsigned char code);
bool IsTypingRunChar(QChar ch);

// Sums and products of pixel sizes that raise IntOverflowError instead of
// wrapping.
int EqCheckedAdd(int a, int b);
int EqCheckedMul(int a, int b);

// The union of two rectangles, ignoring an empty one (as GDI's UnionRect).
QRect EqUnionRect(const QRect &a, const QRect &b);
