#include "platform/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The text of a number given in scientific form by to_chars ("-d.ddde±x"),
// trailing zeros of the digits dropped: fixed notation unless the decimal
// exponent is above 15 or below -4.
QString ShapeScientific(const char *p)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.' && count < int(sizeof digits))
            digits[count++] = *p;
    const int exp10 = std::atoi(p + 1); // X = d.ddd * 10^exp10
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString out;
    out.reserve(28);
    if (negative)
        out += QLatin1Char('-');
    // The decimal exponent E of the form 0.ddd * 10^E decides the notation.
    const int e = exp10 + 1;
    if (e > 15 || e < -3) {
        out += QLatin1Char(digits[0]);
        if (count > 1) {
            out += QLatin1Char('.');
            out += QLatin1String(digits + 1, count - 1);
        }
        out += QLatin1Char('E');
        out += QString::number(exp10);
    } else if (e <= 0) {
        out += QLatin1String("0.");
        out += QString(-e, QLatin1Char('0'));
        out += QLatin1String(digits, count);
    } else {
        for (int i = 0; i < std::max(e, count); ++i) {
            if (i == e)
                out += QLatin1Char('.');
            out += QLatin1Char(i < count ? digits[i] : '0');
        }
    }
    return out;
}

// X in the shapes of ShapeScientific with Digits significant digits, or with
// the fewest that read back as X (at most 17) when Digits is 0.
QString ToText(double X, int Digits)
{
    if (std::isnan(X))
        return QStringLiteral("NAN");
    if (std::isinf(X))
        return X > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (X == 0)
        return QStringLiteral("0");
    char buf[64];
    auto res = Digits > 0 ? std::to_chars(buf, buf + sizeof buf - 1, X, std::chars_format::scientific, Digits - 1)
                          : std::to_chars(buf, buf + sizeof buf - 1, X, std::chars_format::scientific);
    *res.ptr = 0;
    return ShapeScientific(buf);
}

} // namespace

QString FloatToStr(double X)
{
    return ToText(X, 15);
}

QString FloatToStrExact(double X)
{
    return ToText(X, 0);
}

bool TryStrToFloat(const QString &S, double &Value)
{
    // Read without a copy of the text or a buffer on the heap: graphs read
    // their points' texts every time a property asks for a point.
    const QStringView t = QStringView(S).trimmed();
    constexpr int kLongest = 400;
    if (t.isEmpty() || t.size() > kLongest)
        return false;
    char bytes[kLongest + 1]; // at most one byte a character
    int count = 0;
    auto put = [&](char16_t c) { bytes[count++] = char(c); };
    int i = 0;
    const int n = int(t.size());
    auto at = [&](int k) { return k < n ? t[k].unicode() : char16_t(0); };
    auto isDigit = [](char16_t c) { return c >= '0' && c <= '9'; };
    if (at(i) == '+' || at(i) == '-') {
        if (at(i) == '-')
            put('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (isDigit(at(i))) {
        put(at(i++));
        ++mantissaDigits;
    }
    if (at(i) == '.') {
        put('.');
        ++i;
        while (isDigit(at(i))) {
            put(at(i++));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (at(i) == 'e' || at(i) == 'E') {
        put('e');
        ++i;
        if (at(i) == '+' || at(i) == '-')
            put(at(i++));
        if (!isDigit(at(i)))
            return false;
        while (isDigit(at(i)))
            put(at(i++));
    }
    if (i != n)
        return false;
    double v = 0;
    auto res = std::from_chars(bytes, bytes + count, v);
    if (res.ec != std::errc() || res.ptr != bytes + count)
        return false;
    Value = v;
    return true;
}
