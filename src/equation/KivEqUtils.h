// Small helpers of the equation notation: text measuring, the default font,
// character classes of typing, and overflow-checked pixel arithmetic.
#pragma once

#include "equation/KivEqMetrics.h"
#include "platform/Font.h"

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

class Canvas;
class FontMetrics;
struct TextMetrics;

// The font of equations that no host gave a font: Times New Roman, 20 points.
const Font &KivEqDefaultFont();

// Extent of 8-bit text (characters taken by their Windows-1252 code) and of
// Unicode text in `font`.
QSize TextExtent(FontMetrics &metrics, const Font &font, const QString &text);
QSize TextExtentW(FontMetrics &metrics, const Font &font, const QString &text);
// The width of "m": the em that spacing constants are percentages of.
int EmWidth(FontMetrics &metrics, const Font &font);
int MetricsHeight(const TKivEqMetrics &metrics);
// The font height of text metrics: ascent plus descent.
int EqFontHeight(const TextMetrics &metrics);
// Half a pixel length, rounded to the nearest integer with halves to even
// (the fraction axis, the baseline shift of even matrices).
int EqHalfRounded(int value);
// A size in points times 1.5, rounded with halves to even (the sum's sign).
int EqOneAndAHalf(int points);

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

// A line from (x1, y1) up to, not including, (x2, y2) in the canvas pen.
void EqLine(Canvas &canvas, int x1, int y1, int x2, int y2);

// The union of two rectangles, ignoring an empty one (as GDI's UnionRect).
QRect EqUnionRect(const QRect &a, const QRect &b);
