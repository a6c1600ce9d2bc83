/*
 * Gives equation code its text measuring, rounding, character tests and rectangle unions. The
 * checked functions raise IntOverflowError when a result leaves the int range, and typing
 * characters are classified by their Windows-1252 code.
 */
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <cmath>
#include <limits>

const Font &KivEqDefaultFont()
{
    static const Font font(QStringLiteral("Times New Roman"), 20);
    return font;
}

QSize TextExtent(FontMetrics &metrics, const Font &font, const QString &text)
{
    return metrics.TextExtent(font, text);
}

QSize TextExtentW(FontMetrics &metrics, const Font &font, const QString &text)
{
    return metrics.TextExtentW(font, text);
}

int EmWidth(FontMetrics &metrics, const Font &font)
{
    return metrics.TextWidth(font, QStringLiteral("m"));
}

int MetricsHeight(const TKivEqMetrics &metrics)
{
    return metrics.Ascent + metrics.Descent;
}

int EqFontHeight(const TextMetrics &metrics)
{
    return EqCheckedAdd(metrics.Ascent, metrics.Descent);
}

int EqHalfRounded(int value)
{
    // nearbyint follows the current rounding mode, by default halves to even: 5 gives 2.5 and then
    // 2, 7 gives 3.5 and then 4.
    return int(std::nearbyint(value * 0.5));
}

int EqOneAndAHalf(int points)
{
    const double scaled = std::nearbyint(points * 1.5);
    // Compared while still a double, since converting an out-of-range double to int is undefined.
    if (scaled > std::numeric_limits<int>::max() || scaled < std::numeric_limits<int>::min())
        throw IntOverflowError(QStringLiteral("Integer overflow"));
    return int(scaled);
}

void EqLine(Canvas &canvas, int x1, int y1, int x2, int y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

unsigned char EqCharCode(QChar ch)
{
    const int code = win1252::fromUnicode(ch);
    return code < 0 ? 0 : (unsigned char)code;
}

bool IsBracketChar(QChar ch)
{
    switch (ch.unicode()) {
    case '(': case ')': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

bool IsTypingRunChar(unsigned char code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
        return true;
    switch (code) {
    case '$': case ',': case '.': case '~': case 128: case 163: case 165:
        return true;
    default:
        return false;
    }
}

bool IsTypingRunChar(QChar ch)
{
    const unsigned char code = EqCharCode(ch);
    // Code 0 marks a character outside the code page, so it never counts as typing.
    return code != 0 && IsTypingRunChar(code);
}

namespace {
[[noreturn]] void overflow()
{
    throw IntOverflowError(QStringLiteral("Integer overflow"));
}
} // namespace

int EqCheckedAdd(int a, int b)
{
    int r;
    // The builtin reports overflow without the undefined behaviour of a plain signed addition.
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

int EqCheckedMul(int a, int b)
{
    int r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

QRect EqUnionRect(const QRect &a, const QRect &b)
{
    // Empty rectangles are handled first because united skips only null ones: an empty rectangle
    // with a position could still stretch the result. Two empty inputs give a null rectangle.
    if (a.isEmpty())
        return b.isEmpty() ? QRect() : b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}
