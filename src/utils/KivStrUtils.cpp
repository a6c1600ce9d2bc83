/*
 * Formats numbers by masks and reads them back, and holds text helpers for markup, URLs, versions,
 * times and rectangles, plus byte permutations, temporary files and copying of QObject properties.
 * Masked output runs in a fixed order: the mask text becomes a record, the value is nudged against
 * binary noise, rounded as decimal digits, trimmed, padded, given its currency sign and last its
 * SI characters. Reading a number strips the decoration first and then goes through one strict
 * decimal parser that raises on bad input. Between calls nothing is kept but constant tables built
 * on first use, while the US settings call changes the locale of the whole process.
 */
#include "utils/KivStrUtils.h"

#include "utils/Error.h"
#include "utils/Win1252.h"
#include "utils/KivMath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMetaProperty>
#include <QObject>
#include <QRect>
#include <QTimeZone>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// Number texts ------------------------------------------------------------
//
// The number formats below are written here rather than taken from the C
// library or QLocale: they must round half away from zero at the last shown
// digit (the C library rounds the exact binary value half to even) and must
// not follow the user's locale.

// The platform's number conversion works with 18 significant digits and
// shows at most 18 decimals in its fixed and grouped formats.
constexpr int ConversionDigits = 18;
constexpr int MaxFixedDecimals = 18;
// Significant-digit texts may need many decimals for tiny numbers; this is
// enough for the smallest double and keeps every text short.
constexpr int MaxSignificantDecimals = 340;

// |value| = 0.digits × 10^pointPos; digits has no leading zero, empty for 0.
struct DecimalDigits {
    // Cleared as soon as no digits remain, so a value that rounds to zero is printed without a
    // minus.
    bool negative = false;
    std::string digits;
    // 123.45 is held as digits 12345 with pointPos 3, and 0.00123 as digits 123 with pointPos -2.
    int pointPos = 0;
};

// Needs a finite v, because the text of an infinity or NaN has no exponent to split at; both
// callers sort those out first. 1234.5 becomes 1.23450000000000000e+03, hence 18 digits starting
// 12345 and pointPos 4. The trailing zeros stay until RoundDecimal cuts them.
DecimalDigits ToDecimal(double v)
{
    DecimalDigits d;
    d.negative = std::signbit(v);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                             ConversionDigits - 1);
    std::string text(buf, res.ptr);
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::atoi(text.c_str() + e + 1);
    for (char ch : mantissa)
        if (ch != '.')
            d.digits.push_back(ch);
    // Zero has only zero digits. Dropping the sign as well makes -0.0 print like 0.
    if (d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits.clear();
        d.negative = false;
        return d;
    }
    // Scientific form has one digit before the point, this form has none, so the power goes up by
    // one.
    d.pointPos = exponent + 1;
    return d;
}

// Keeps the first Keep digits, rounding half away from zero on the digit after.
void RoundDecimal(DecimalDigits &d, int Keep)
{
    // Nothing lies beyond the kept digits, so there is nothing to round. Trailing zeros are then
    // left in place, which the readers of the digits tolerate.
    if (d.digits.empty() || Keep >= int(d.digits.size()))
        return;
    // The first digit lies more than one place below the last kept one, so it can't round up:
    // 0.004 at one decimal has pointPos -2, Keep -1 and becomes zero.
    if (Keep < 0) {
        d.digits.clear();
    } else {
        // Keep 0 still matters: 0.06 at one decimal has digits 6 and pointPos -1, the 6 rounds up
        // into an empty text, and the carry below yields 0.1.
        const bool up = d.digits[size_t(Keep)] >= '5';
        d.digits.resize(size_t(Keep));
        if (up) {
            int i = Keep - 1;
            while (i >= 0 && d.digits[size_t(i)] == '9')
                d.digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++d.digits[size_t(i)];
            } else {
                // The carry ran through every kept digit. 9.996 kept to three digits turns 999
                // into 000, gets a 1 in front, and pointPos moves from 1 to 2, giving 10.
                d.digits.insert(d.digits.begin(), '1');
                ++d.pointPos;
            }
        }
    }
    // Only the digits go, not the magnitude, since pointPos holds that. Readers must supply the
    // missing zeros themselves.
    const size_t last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d.digits.clear();
        d.negative = false;
    } else {
        d.digits.resize(last + 1);
    }
}

QString NonFiniteText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// «-1234.50», or with Grouping «-1,234.50».
QString FormatFixedText(double v, int Decimals, bool Grouping, int MaxDecimals = MaxFixedDecimals)
{
    if (!std::isfinite(v))
        return NonFiniteText(v);
    Decimals = std::clamp(Decimals, 0, MaxDecimals);
    DecimalDigits d = ToDecimal(v);
    // The digits to keep are those before the point plus the decimals. For 1234.5 at two decimals
    // that is 4 + 2 = 6. For values below 0.1 pointPos is negative and lowers the count.
    RoundDecimal(d, d.pointPos + Decimals);
    // Positions outside the stored digits read as zero. This restores stripped trailing zeros and
    // also the zeros after the point: 0.05 has digits 5 and pointPos -1, so its decimals come from
    // positions -1 and 0 and read 05.
    auto digitAt = [&d](int i) { return i >= 0 && i < int(d.digits.size()) ? d.digits[size_t(i)] : '0'; };

    std::string intPart;
    if (d.digits.empty() || d.pointPos <= 0)
        intPart = "0";
    else
        for (int i = 0; i < d.pointPos; ++i)
            intPart.push_back(digitAt(i));
    std::string out;
    // Tested after rounding, so -0.001 at two decimals shows as 0.00.
    if (d.negative)
        out.push_back('-');
    for (size_t i = 0; i < intPart.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: in
        // 1234567 before the 2 (six left) and before the 5 (three left).
        if (Grouping && i > 0 && (intPart.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(intPart[i]);
    }
    if (Decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < Decimals; ++i)
            out.push_back(digitAt(d.pointPos + i));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// «-d.dddE+dd» with Precision significant digits and at least two exponent digits.
QString FormatExponentText(double v, int Precision)
{
    if (!std::isfinite(v))
        return NonFiniteText(v);
    Precision = std::clamp(Precision, 1, ConversionDigits);
    DecimalDigits d = ToDecimal(v);
    RoundDecimal(d, Precision);
    // Taken after rounding, which may have moved the point: 9.996 at three digits becomes digits 1
    // with pointPos 2, so the exponent is 1 and the text 1.00E+01.
    int exponent = d.digits.empty() ? 0 : d.pointPos - 1;
    // Refills the zeros RoundDecimal cut. For zero, where no digits are left, it also ensures that
    // digits[0] below exists.
    d.digits.resize(size_t(Precision), '0');
    std::string out;
    if (d.negative)
        out.push_back('-');
    out.push_back(d.digits[0]);
    if (Precision > 1) {
        out.push_back('.');
        out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 2)
        e.insert(0, 2 - e.size(), '0');
    out += e;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// NudgeForRounding(X) when the nudge stays well below the last shown digit
// (Unit is that digit's place value), else X itself. The nudge lifts decimal
// halves held just below the half in binary; where it would reach the shown
// digits (numbers shown with more digits than the nudge leaves intact, or
// numbers below 1e-10, whose nudge is 1e-10) it would only show up as wrong
// digits, so the value is then shown as it is.
double NudgeWithin(double X, double Unit)
{
    const double nudged = NudgeForRounding(X);
    // The factor 1000 keeps the nudge at least three places below the last shown digit. For 1.005
    // at two decimals the nudge is 1e-13, far under 0.01, so it is applied and the text becomes
    // 1.01 where the stored binary value alone would give 1.00.
    return std::fabs(nudged - X) * 1000 <= Unit ? nudged : X;
}

double FixedNudge(double X, int Decimals)
{
    // The same clamp as in FormatFixedText, so the unit matches the decimals really shown.
    return NudgeWithin(X, std::pow(10.0, -double(std::clamp(Decimals, 0, MaxFixedDecimals))));
}

double ExponentNudge(double X, int Precision)
{
    // The logarithm below needs a finite value other than zero.
    if (X == 0 || !std::isfinite(X))
        return X;
    const int p = std::clamp(Precision, 1, ConversionDigits);
    // Place value of the last shown digit: 1234 at three digits is 1.23E+03, and floor(3.09) - 2 =
    // 1 gives a unit of 10.
    return NudgeWithin(X, std::pow(10.0, std::floor(std::log10(std::fabs(X))) - (p - 1)));
}

QString ConvertErrorText(const QString &S)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(S);
}

// The platform's conversion of a decimal number: optional sign, digits with an
// optional "." and an optional exponent; nothing else.
double TextToFloat(const QString &S)
{
    std::string a;
    a.reserve(size_t(S.size()));
    for (QChar ch : S) {
        // Refusing everything beyond ASCII first makes the narrowing to char below lossless.
        if (ch.unicode() > 0x7F)
            throw ConvertError(ConvertErrorText(S));
        a.push_back(char(ch.unicode()));
    }
    size_t i = 0;
    if (i < a.size() && (a[i] == '+' || a[i] == '-'))
        ++i;
    size_t digits = 0;
    int firstNonZero = -1;   // index among the mantissa digits
    int pointAfter = -1;     // digits before the point
    for (; i < a.size(); ++i) {
        if (a[i] >= '0' && a[i] <= '9') {
            if (firstNonZero < 0 && a[i] != '0')
                firstNonZero = int(digits);
            ++digits;
        } else if (a[i] == '.' && pointAfter < 0) {
            pointAfter = int(digits);
        } else {
            break;
        }
    }
    // A sign, a point or an exponent alone is no number, but "5." and ".5" pass because one digit
    // on either side is enough.
    if (digits == 0)
        throw ConvertError(ConvertErrorText(S));
    long long exponent = 0;
    if (i < a.size() && (a[i] == 'e' || a[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < a.size() && (a[i] == '+' || a[i] == '-'))
            negExp = a[i++] == '-';
        const size_t expStart = i;
        // The cap stops a long run of exponent digits from overflowing the integer, while 100000
        // is still far beyond the range of a double.
        for (; i < a.size() && a[i] >= '0' && a[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (a[i] - '0'), 100000LL);
        // An "e" must be followed by at least one digit, so "1e" and "1e+" are refused.
        if (i == expStart)
            throw ConvertError(ConvertErrorText(S));
        if (negExp)
            exponent = -exponent;
    }
    if (i != a.size())
        throw ConvertError(ConvertErrorText(S));
    // A zero mantissa is settled here whatever its exponent, so "0e99999" is zero and not an
    // overflow. The tests below may then rely on firstNonZero being set.
    if (firstNonZero < 0)
        return a[0] == '-' ? -0.0 : 0.0;

    // from_chars reports both overflow and underflow as out of range; the
    // decimal magnitude tells them apart.
    double value = 0;
    // from_chars accepts a leading minus but no plus, so a plus is stepped over.
    auto res = std::from_chars(a.data() + (a[0] == '+' ? 1 : 0), a.data() + a.size(), value,
                               std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Digits between the first nonzero one and the point, negative when zeros follow the
        // point. "123e400" gives 3 + 400, an overflow; "0.001e-400" gives 1 - 3 = -2, then -402,
        // an underflow that returns a signed zero.
        const long long intDigits = (pointAfter < 0 ? (long long)digits : pointAfter) - firstNonZero;
        if (intDigits + exponent > 0)
            throw FloatOverflowError(QStringLiteral("Floating point overflow"));
        return a[0] == '-' ? -0.0 : 0.0;
    }
    if (res.ec != std::errc() || res.ptr != a.data() + a.size())
        throw ConvertError(ConvertErrorText(S));
    return value;
}

// Integer of a text item: optional sign and decimal digits within 32 bits.
bool TextToInt32(const QString &S, int32_t &Value)
{
    // Value is written only on success, so a caller's preset survives a failed conversion.
    bool ok = false;
    const qlonglong v = S.toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    // toLongLong ignores blanks around the number; this pass refuses them, so callers that allow
    // blanks must trim first.
    for (QChar ch : S)
        if (!(ch.isDigit() && ch.unicode() < 0x80) && ch != QLatin1Char('-') && ch != QLatin1Char('+'))
            return false;
    Value = int32_t(v);
    return true;
}

} // namespace

// The codes are Windows-1252 bytes, where the euro is 0x80 and not its Unicode value, so they must
// go through win1252::toUnicode. A value outside the four currencies raises RangeError.
QChar CurrencyChar(TCurrencyType Currency)
{
    switch (Currency) {
    case currDollar: return win1252::toUnicode(0x24);
    case currPound: return win1252::toUnicode(0xA3);
    case currEuro: return win1252::toUnicode(0x80);
    case currYen: return win1252::toUnicode(0xA5);
    }
    throw RangeError(QStringLiteral("Unknown currency type %1.").arg(int(Currency)));
}

// Returns the first character that has no place in a mask, so the caller can name it. An empty
// mask yields no value.
std::optional<QChar> StrayMaskChar(QStringView Mask)
{
    for (const QChar c : Mask)
        if (!QStringView(u"#-.,E$() ").contains(c))
            return c;
    return std::nullopt;
}

// Works by looking for characters and doesn't reject unknown ones; StrayMaskChar is the test for
// those. "$#,###.#-" sets Comma and Currency and counts four integer places, two decimals and one
// required decimal, with Width 9.
TNumberMask ParseNumberMask(const QString &Mask)
{
    TNumberMask m;
    m.Width = int32_t(std::min<qsizetype>(Mask.size(), INT32_MAX));
    m.Comma = Mask.contains(QLatin1Char(','));
    m.Exponent = Mask.contains(QLatin1Char('E'));
    m.Currency = Mask.contains(QLatin1Char('$'));
    m.NegParens = Mask.contains(QLatin1Char('(')) && Mask.contains(QLatin1Char(')'));
    // Stops at the point or the "E", so that decimals and exponent digits aren't counted as
    // integer places.
    for (QChar ch : Mask) {
        if (ch == QLatin1Char('E') || ch == QLatin1Char('.'))
            break;
        if (ch == QLatin1Char('#'))
            ++m.IntDigits;
    }
    const qsizetype point = Mask.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // "#" is a decimal that is always shown, "-" one that TrimMaskZeros may drop when it is
        // zero. Other characters between them are passed over.
        for (qsizetype i = point + 1; i < Mask.size() && Mask[i] != QLatin1Char('E'); ++i) {
            if (Mask[i] == QLatin1Char('#')) {
                ++m.Decimals;
                ++m.RequiredDecimals;
            } else if (Mask[i] == QLatin1Char('-')) {
                ++m.Decimals;
            }
        }
        // With no decimals the formatter prints no point either, so the point in the mask takes up
        // no width.
        if (m.Decimals == 0)
            --m.Width;
    }
    // Even an empty mask, or one that is just a point, has a width of at least 1.
    m.Width = std::max(m.Width, 1);
    if (m.Exponent) {
        const qsizetype e = Mask.indexOf(QLatin1Char('E'));
        m.ExpDigits = int32_t(Mask.mid(e + 1).count(QLatin1Char('#')));
    }
    // The mask text can't ask for SI characters. A caller who wants them sets these fields on the
    // record and calls FormatNumberRec directly.
    m.SIComma = false;
    m.SICommaChar = QLatin1Char(' ');
    m.SICommaDecimal = false;
    return m;
}

// The shift goes away from zero for both signs, so 1.005 and -1.005 round to the same digits.
// Zero, infinities and NaN come back unchanged.
double NudgeForRounding(double X)
{
    if (X == 0 || !std::isfinite(X))
        return X;
    const double nudged = X > 0 ? X + SignificantEpsilon(X) : X - SignificantEpsilon(X);
    // Next to the largest double the nudge would overflow; the value itself is
    // then as close to its decimal text as it gets.
    return std::isfinite(nudged) ? nudged : X;
}

QString TrimMaskZeros(const QString &S, const TNumberMask &Mask)
{
    // Precondition for what follows: with optional decimals in the mask, S must hold a decimal
    // point unless it is a text like INF. In a plain "100" the loop would eat integer zeros.
    if (Mask.RequiredDecimals >= Mask.Decimals)
        return S;
    QString r = S;
    // Length up to and including the point plus the required decimals. "12.500" with one required
    // decimal keeps at least 4 characters and becomes "12.5"; with none required "12.000" shrinks
    // to "12." and then loses its point.
    const qsizetype keep = (r.indexOf(QLatin1Char('.')) + 1) + qsizetype(std::max(Mask.RequiredDecimals, 0));
    while (r.size() > keep && r.endsWith(QLatin1Char('0')))
        r.chop(1);
    if (r.endsWith(QLatin1Char('.')))
        r.chop(1);
    return r;
}

// Rewrites the one-digit mantissa of FormatExponentText to the integer places of the mask and
// drops the plus sign and leading zeros of the exponent. With three places "1.2345E+04" becomes
// "123.45E2".
QString FormatMaskExponent(const QString &S, const TNumberMask &Mask, double X)
{
    const qsizetype ePos = S.indexOf(QLatin1Char('E'));
    // INF and NAN have no "E" and pass through as they are.
    if (ePos < 0)
        return S;
    const QString mantissa = S.left(ePos);
    qsizetype i = ePos + 1;
    bool negative = false;
    if (i < S.size() && (S[i] == QLatin1Char('+') || S[i] == QLatin1Char('-')))
        negative = S[i++] == QLatin1Char('-');
    if (i >= S.size())
        throw ConvertError(QStringLiteral("'%1' is not a number in exponent form").arg(S));
    long long e = 0;
    for (; i < S.size(); ++i) {
        if (!(S[i] >= QLatin1Char('0') && S[i] <= QLatin1Char('9')))
            throw ConvertError(QStringLiteral("'%1' is not a number in exponent form").arg(S));
        // Capped so that a long exponent text can't overflow the integer.
        e = std::min(e * 10 + (S[i].unicode() - '0'), 1000000000LL);
    }
    if (negative)
        e = -e;

    // The minus sign uses up one of the integer places, so a negative number shows one digit fewer
    // before the point. FormatNumberRec computes its precision by the same rule; the two must
    // change together.
    const int a = Mask.IntDigits - (X < 0 ? 1 : 0);
    if (a >= 2) {
        const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
        QString intPart = point < 0 ? mantissa : mantissa.left(point);
        QString decimals = point < 0 ? QString() : mantissa.mid(point + 1);
        // One digit is already in front, so a - 1 more are moved, or as many as exist. Lowering
        // the exponent by the same count keeps the value: 1.2345E4 and 123.45E2 are equal.
        const qsizetype move = std::min<qsizetype>(a - 1, decimals.size());
        intPart += decimals.left(move);
        decimals.remove(0, move);
        e -= move;
        // With every decimal moved in front, no point is left dangling.
        const QString shown = decimals.isEmpty() ? intPart
                                                 : TrimMaskZeros(intPart + QLatin1Char('.') + decimals, Mask);
        return shown + QLatin1Char('E') + QString::number(e);
    }
    return TrimMaskZeros(mantissa, Mask) + QLatin1Char('E') + QString::number(e);
}

QString FormatNumberRec(const TNumberMask &Mask, TCurrencyType Currency, double X)
{
    QString s;
    // Comma is tested before Exponent, so a mask that holds both gives a grouped fixed number.
    if (Mask.Comma) {
        s = FormatFixedText(FixedNudge(X, Mask.Decimals), Mask.Decimals, true);
        s = TrimMaskZeros(s, Mask);
    } else if (Mask.Exponent) {
        const int a = Mask.IntDigits - (X < 0 ? 1 : 0);
        // Significant digits to ask for: the decimals plus the digits before the point, which are
        // at least one. Three integer places and two decimals need 5, enough for
        // FormatMaskExponent to move two in front and still have two left. The wide type keeps the
        // sum from overflowing before the clamp.
        const long long p = a < 2 ? (long long)Mask.Decimals + 1 : (long long)Mask.Decimals + a;
        const int precision = int(std::clamp<long long>(p, 1, ConversionDigits));
        s = FormatExponentText(ExponentNudge(X, precision), precision);
        s = FormatMaskExponent(s, Mask, X);
    } else {
        s = FormatFixedText(FixedNudge(X, Mask.Decimals), Mask.Decimals, false);
        s = TrimMaskZeros(s, Mask);
    }

    // Blanks fill the integer places the number leaves empty; stored texts
    // and column layouts rely on this padding.
    QString t = s;
    t.remove(QLatin1Char(','));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype have = point >= 0 ? point : s.size();
    // A minus counts as a place here. With four integer places "12.50" gets two blanks and
    // "-12.50" one, so the points line up.
    if (have < Mask.IntDigits)
        s.prepend(QString(Mask.IntDigits - have, QLatin1Char(' ')));

    if (Mask.Currency || Mask.NegParens) {
        const QChar sign = CurrencyChar(Currency);
        // The minus is looked for in the text and not assumed from X, because a small negative may
        // have been rounded to a plain zero. In an exponent text the first minus is that of the
        // mantissa.
        const qsizetype f = X < 0 ? s.indexOf(QLatin1Char('-')) : -1;
        if (X < 0 && f >= 0) {
            // The blanks of the padding stay in front of the sign. With three integer places and
            // two decimals, -5 in dollars becomes "$ (5.00)" with parentheses and " -$5.00"
            // without.
            const QString before = s.left(f);
            const QString rest = s.mid(f + 1);
            if (Mask.NegParens) {
                s = before + QLatin1Char('(') + rest + QLatin1Char(')');
                if (Mask.Currency)
                    s.prepend(sign);
            } else {
                s = before + QLatin1Char('-') + sign + rest;
            }
        } else if (Mask.Currency) {
            // A negative that rounds to zero is shown without a sign, like any zero.
            s.prepend(sign);
        }
    }

    // The SI characters go in last and in one pass, so that a grouping "."
    // is never taken for the decimal point (by the trimming, the padding or
    // the decimal comma) and a decimal "," never for a grouping comma.
    if (Mask.SIComma || Mask.SICommaDecimal) {
        // With "." as SICommaChar and a decimal comma, "1,234.50" turns into "1.234,50"; two
        // separate replacements would mix up the two characters.
        for (QChar &ch : s) {
            if (ch == QLatin1Char(',') && Mask.SIComma)
                ch = Mask.SICommaChar;
            else if (ch == QLatin1Char('.') && Mask.SICommaDecimal)
                ch = QLatin1Char(',');
        }
    }
    return s;
}

QString FormatNumberMask(const QString &Mask, TCurrencyType Currency, double X)
{
    return FormatNumberRec(ParseNumberMask(Mask), Currency, X);
}

double ParseNumberText(const QString &S, TCurrencyType Currency)
{
    const QChar sign = CurrencyChar(Currency);
    QString t;
    t.reserve(S.size());
    // Dropping commas, blanks and the sign of the given currency lets masked output be read back:
    // "$ (1,234.50)" is reduced to "(1234.50)" and gives -1234.5. Commas count as grouping
    // wherever they stand, so "1,5" reads as 15. The sign of another currency stays and makes
    // TextToFloat raise.
    for (QChar ch : S)
        if (ch != QLatin1Char(',') && ch != QLatin1Char(' ') && ch != sign)
            t.append(ch);

    static const QString cnum = QStringLiteral("@CNUM{");
    if (t.startsWith(cnum)) {
        const qsizetype close = t.indexOf(QLatin1Char('}'));
        // The wrapper is removed only when its first closing brace ends the text; otherwise the
        // text stays whole and the conversion raises.
        if (close == t.size() - 1)
            t = t.mid(cnum.size(), close - cnum.size());
    }
    if (t == QLatin1String("INF"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    // At least one character must stand between the parentheses; "()" falls through and raises as
    // an invalid number.
    if (t.size() >= 3 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        return -TextToFloat(t.mid(1, t.size() - 2));
    return TextToFloat(t);
}

QString FormatSignificant(int N, double X)
{
    if (N < 1)
        throw RangeError(QStringLiteral("FormatSignificant needs at least one significant digit, not %1.").arg(N));
    if (std::isnan(X))
        return QString();
    if (std::isinf(X))
        return NonFiniteText(X);

    // Decimals needed for N digits. With N 3, 0.012345 gives 3 + 2 - 1 = 4 and the text 0.0123,
    // while 1234.5 gives 3 - 3 - 1 = -1, which means rounding to tens.
    const long long d = X == 0 ? (long long)N - 1
                               : (long long)N - (long long)std::floor(std::log10(std::fabs(X))) - 1;
    QString s;
    if (d >= 0) {
        s = FormatFixedText(X, int(std::min<long long>(d, MaxSignificantDecimals)), false, MaxSignificantDecimals);
    } else {
        const double unit = std::pow(10.0, double(-d));
        // Here halves go to the even digit under the default rounding mode, unlike in
        // FormatFixedText: with N 1, 25 gives 20 and 35 gives 40.
        double rounded = std::nearbyint(X / unit) * unit;
        // Rounding up next to the largest double can overflow, and the unrounded value is then
        // shown instead.
        if (!std::isfinite(rounded))
            rounded = X;
        s = FormatFixedText(rounded, 0, false);
    }

    // Rounding may have carried into a new digit, leaving one too many: 9.996 with N 3 is
    // formatted as 10.00, cut here to 10.0 and then stripped to 10.
    if (s.contains(QLatin1Char('.'))) {
        qsizetype i = 0;
        // Leading zeros aren't significant, so counting starts at the first nonzero digit. For
        // zero there is none, and only the stripping below applies: 0.00 becomes 0.
        while (i < s.size() && !(s[i] >= QLatin1Char('1') && s[i] <= QLatin1Char('9')))
            ++i;
        int count = 0;
        for (; i < s.size(); ++i) {
            if (!s[i].isDigit())
                continue;
            if (++count == N) {
                bool moreDigits = false;
                for (qsizetype j = i + 1; j < s.size(); ++j)
                    moreDigits = moreDigits || s[j].isDigit();
                if (moreDigits) {
                    s.truncate(i + 1);
                    if (s.endsWith(QLatin1Char('.')))
                        s.chop(1);
                }
                break;
            }
        }
        // Zeros are stripped only behind a point; those of 1230 belong to the value and stay.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

QString EscapeMarkupText(const QString &S)
{
    QString t = S;
    // Known entities and backslash escapes are resolved first, so that the character pass below
    // sees plain text. "&tilde;" goes straight to the name that pass uses for "~". An "&" isn't
    // escaped, so other entities such as "&lt;" survive and aren't escaped twice.
    t.replace(QLatin1String("&tilde;"), QLatin1String("&lognot;"), Qt::CaseInsensitive);
    t.replace(QLatin1String("&hyphen;"), QLatin1String("-"), Qt::CaseInsensitive);
    t.replace(QLatin1String("&lbrace;"), QLatin1String("{"), Qt::CaseInsensitive);
    t.replace(QLatin1String("&rbrace;"), QLatin1String("}"), Qt::CaseInsensitive);
    t.replace(QLatin1String("\\'"), QLatin1String("'"), Qt::CaseInsensitive);
    t.replace(QLatin1String("\\\""), QLatin1String("\""), Qt::CaseInsensitive);

    QString r;
    r.reserve(t.size());
    for (QChar ch : t) {
        switch (ch.unicode()) {
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '[': r += QLatin1String("&lbracket;"); break;
        case ']': r += QLatin1String("&rbracket;"); break;
        case '~': r += QLatin1String("&lognot;"); break;
        default: r += ch;
        }
    }
    return r;
}

QString Dequote(const QString &S)
{
    if (S == QLatin1String("\"\"") || S == QLatin1String("''"))
        return QString();
    // Text that doesn't begin with a quote is returned unchanged, even if quotes follow later.
    if (S.isEmpty() || (S[0] != QLatin1Char('"') && S[0] != QLatin1Char('\'')))
        return S;
    const QChar quote = S[0];
    QString r;
    for (qsizetype i = 1; i < S.size(); ++i) {
        if (S[i] == quote) {
            // A doubled quote stands for one quote character. A single one ends the text and
            // whatever follows is dropped; without a closing quote the rest is taken to the end.
            if (i + 1 < S.size() && S[i + 1] == quote) {
                r += quote;
                ++i;
                continue;
            }
            break;
        }
        r += S[i];
    }
    return r;
}

namespace {

// Letters and digits as they are, every other byte as %XX.
void appendUrlByte(QString &R, unsigned char B)
{
    static const char hex[] = "0123456789ABCDEF";
    if ((B >= '0' && B <= '9') || (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z')) {
        R += QLatin1Char(char(B));
    } else {
        R += QLatin1Char('%');
        R += QLatin1Char(hex[B >> 4]);
        R += QLatin1Char(hex[B & 15]);
    }
}

} // namespace

QString UrlEncode(const QString &S)
{
    QString r;
    r.reserve(S.size() * 3);
    for (qsizetype i = 0; i < S.size(); ++i) {
        // One byte per character where the encoding has it, so "é" becomes %E9, where
        // UrlEncodeUtf8 gives %C3%A9. The receiver must expect this encoding.
        const int code = win1252::fromUnicode(S[i]);
        if (code >= 0) {
            appendUrlByte(r, (unsigned char)code);
            continue;
        }
        // A character the program's 8-bit encoding cannot hold goes as UTF-8
        // rather than being lost.
        qsizetype len = 1;
        // Both halves of a surrogate pair must be converted together, as neither is a character by
        // itself.
        if (S[i].isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate())
            len = 2;
        const QByteArray utf8 = S.mid(i, len).toUtf8();
        for (char b : utf8)
            appendUrlByte(r, (unsigned char)b);
        // The loop adds one itself, so only the extra half of a pair is skipped here.
        i += len - 1;
    }
    return r;
}

QString UrlEncodeUtf8(const QString &S)
{
    const QByteArray utf8 = S.toUtf8();
    QString r;
    r.reserve(utf8.size() * 3);
    for (const char b : utf8)
        appendUrlByte(r, (unsigned char)b);
    return r;
}

QString SetQueryParam(const QString &Address, const QString &Name, const QString &Value, bool AssumeQuery)
{
    // Without AssumeQuery the search starts at the "?", so a match in the path doesn't count. With
    // it the address may be a bare query, which is why a match at position 0 is accepted below.
    // Name and Value go in as given; encoding them is up to the caller.
    qsizetype start = 0;
    if (!AssumeQuery) {
        start = Address.indexOf(QLatin1Char('?'));
        if (start < 0)
            return Address + QLatin1Char('?') + Name + QLatin1Char('=') + Value;
    }
    // Only a whole parameter name counts: the match must begin the query or
    // follow an "&", so "xa=1" is not taken for "a=".
    const QString key = Name + QLatin1Char('=');
    for (qsizetype at = Address.indexOf(key, start); at >= 0; at = Address.indexOf(key, at + 1)) {
        const bool whole = at == 0 || Address[at - 1] == QLatin1Char('?') || Address[at - 1] == QLatin1Char('&');
        if (!whole)
            continue;
        const qsizetype eq = at + key.size() - 1;
        // The old value runs to the next "&" or to the end: setting a to 5 in "p?a=1&b=2" gives
        // "p?a=5&b=2". Only the first whole match is replaced.
        const qsizetype amp = Address.indexOf(QLatin1Char('&'), eq + 1);
        return Address.left(eq + 1) + Value + (amp >= 0 ? Address.mid(amp) : QString());
    }
    return Address + QLatin1Char('&') + Name + QLatin1Char('=') + Value;
}

QString SetUrlParam(const QString &Address, const QString &Name, const QString &Value)
{
    // As a query is assumed, an address without the parameter gets "&name=value" even when it has
    // no "?".
    return SetQueryParam(Address, Name, Value, true);
}

int GetTimeZoneBias()
{
    // Minutes to add to local time to reach UTC, so zones east of Greenwich are negative: an
    // offset of +7200 seconds gives -120. It holds for the current moment only and changes with
    // daylight saving.
    return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString DateTimeToUtcStamp(const QDateTime &LocalTime)
{
    if (!LocalTime.isValid())
        throw ConvertError(QStringLiteral("Invalid date-time for a UTC time stamp."));
    // The offset in force at that moment, so a time from the other side of a
    // daylight-saving change is converted correctly too.
    const QDateTime utc = LocalTime.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Fractions of a second are dropped, not rounded.
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

int CompareVersions(const TVersion &A, const TVersion &B)
{
    const int32_t a[4] = {A.Major, A.Minor, A.Release, A.Build};
    const int32_t b[4] = {B.Major, B.Minor, B.Release, B.Build};
    // Fields are compared as numbers from the most significant down, so 1.10 is newer than 1.9.
    for (int i = 0; i < 4; ++i) {
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return 0;
}

TVersion ParseVersion(const QString &S)
{
    // Items are separated by "." and by runs of blanks (control characters
    // count as blanks), as the platform's delimited-text split does.
    QStringList items;
    qsizetype i = 0;
    auto isBlank = [&S](qsizetype k) { return S[k].unicode() <= ' '; };
    while (i < S.size() && isBlank(i))
        ++i;
    // Each round consumes at least one character or a point, so the loop ends. Two points in a row
    // yield an empty item, which counts as 0: "1..2" is read as 1.0.2.0. Anything after the fourth
    // item is ignored.
    while (i < S.size() && items.size() < 4) {
        const qsizetype begin = i;
        while (i < S.size() && S[i] != QLatin1Char('.') && !isBlank(i))
            ++i;
        items << S.mid(begin, i - begin);
        while (i < S.size() && isBlank(i))
            ++i;
        if (i < S.size() && S[i] == QLatin1Char('.')) {
            ++i;
            while (i < S.size() && isBlank(i))
                ++i;
        }
    }
    int32_t parts[4] = {0, 0, 0, 0};
    for (qsizetype k = 0; k < items.size() && k < 4; ++k) {
        int32_t v = 0;
        // An item that isn't a plain integer, such as "3b", leaves its part at 0 and raises
        // nothing.
        if (TextToInt32(items[k], v))
            parts[k] = v;
    }
    return TVersion{parts[0], parts[1], parts[2], parts[3]};
}

void SecsToHMSParts(int Secs, int &Hours, int &Minutes, int &RestSecs)
{
    // Division truncates toward zero, so for negative seconds all parts are negative or zero:
    // -3661 gives -1, -1, -1.
    Hours = Secs / 3600;
    Minutes = (Secs % 3600) / 60;
    RestSecs = Secs % 60;
}

QString SecsToHMS(int Secs)
{
    int h = 0, m = 0, s = 0;
    SecsToHMSParts(Secs, h, m, s);
    // Hours don't wrap at a day: 90061 seconds give 25:01:01.
    return QString::asprintf("%.2d:%.2d:%.2d", h, m, s);
}

QString RectToStr(const QRect &R)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    R.getCoords(&left, &top, &right, &bottom);
    // The order is top, left, bottom, right, and QRect's right and bottom are inclusive. A 30 by
    // 40 rectangle at x 10, y 20 gives "20,10,59,39". StrToRect relies on the same order.
    return QString::asprintf("%d,%d,%d,%d", top, left, bottom, right);
}

QRect StrToRect(const QString &S)
{
    // Empty parts are skipped, so a trailing comma does no harm, but four numbers must remain.
    const QStringList items = S.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.size() != 4)
        throw ConvertError(QStringLiteral("Rectangle string needs four comma delimitted integers."));
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!TextToInt32(items[i].trimmed(), v[i]))
            throw ConvertError(QStringLiteral("Invalid integer inside rectangle string."));
    QRect r;
    // setCoords wants left, top, right, bottom, hence the swapped indexes.
    r.setCoords(v[1], v[0], v[3], v[2]);
    return r;
}

void InitPermutation(std::vector<uint8_t> &A, int High, int Start)
{
    // High is the last index and not a count; a negative one means an empty range, and the array
    // is left alone.
    if (High < 0)
        return;
    if (size_t(High) >= A.size())
        throw RangeError(QStringLiteral("Permutation index %1 beyond the %2 elements of the array.").arg(High).arg(A.size()));
    // The sum is formed in 64 bits, so a large Start can't wrap around and pass the test.
    if (Start < 0 || (long long)Start + High > 255)
        throw RangeError(QStringLiteral("Permutation values %1 to %2 do not fit in a byte.")
                             .arg(Start).arg((long long)Start + High));
    // Ascending values are the first permutation in order, so NextPermutation started from here
    // visits them all. Elements after High keep their values.
    for (int i = 0; i <= High; ++i)
        A[size_t(i)] = uint8_t(Start + i);
}

bool NextPermutation(std::vector<uint8_t> &A, int High)
{
    if (High < 1)
        return false;
    if (size_t(High) >= A.size())
        throw RangeError(QStringLiteral("Permutation index %1 beyond the %2 elements of the array.").arg(High).arg(A.size()));
    // Finds the last place where a value is smaller than its neighbour; everything behind it is
    // descending and has no later arrangement. In 1 3 2 that is index 0.
    int j = High - 1;
    while (j >= 0 && !(A[size_t(j)] < A[size_t(j) + 1]))
        --j;
    // The whole range is descending, so this was the last permutation. The array stays as it is
    // and isn't reset to the first.
    if (j < 0)
        return false;
    // Strictly greater: with equal elements "greater or equal" could swap two
    // equal values and walk backwards for ever.
    int k = High;
    // Can't run past j, because the element right after j is known to be greater.
    while (!(A[size_t(k)] > A[size_t(j)]))
        --k;
    std::swap(A[size_t(j)], A[size_t(k)]);
    // The tail is still descending after the swap, and reversing it gives its smallest order: 1 3
    // 2 becomes 2 3 1 and then 2 1 3, the direct successor.
    std::reverse(A.begin() + j + 1, A.begin() + High + 1);
    return true;
}

QString CreateScratchFolder(const QString &Prefix)
{
    const QString pattern = QDir::tempPath() + QLatin1Char('/') + Prefix + QLatin1String("XXXXXX");
    const QString failure = QStringLiteral("Could not create a scratch folder at %1");
    // A slash would point into another folder, and a null character would end the path early in
    // the C call.
    if (Prefix.contains(QLatin1Char('/')) || Prefix.contains(QChar(0)))
        throw TarnwellError(failure.arg(pattern));
    QByteArray path = QFile::encodeName(pattern);
    // mkdtemp makes the folder under its unique name in one step (mode 0700),
    // so no other process can slip in between choosing the name and using it.
    if (!::mkdtemp(path.data()))
        throw TarnwellError(failure.arg(pattern));
    // mkdtemp has replaced the X characters inside path, so the name must be read from there and
    // not from pattern. The folder isn't removed here; that is left to the caller.
    return QFile::decodeName(path);
}

QString CreatePrivateTempFile(const QString &Suffix)
{
    const QString pattern = QDir::tempPath() + QLatin1String("/zynXXXXXX") + Suffix;
    const QString failure = QStringLiteral("Could not create a temporary file at %1");
    if (Suffix.contains(QLatin1Char('/')) || Suffix.contains(QChar(0)))
        throw TarnwellError(failure.arg(pattern));
    QByteArray path = QFile::encodeName(pattern);
    // mkstemps needs the length of the suffix in bytes, which can exceed its number of characters
    // once encoded.
    const QByteArray suffix = QFile::encodeName(Suffix);
    // mkstemps creates the file exclusively with mode 0600.
    const int fd = ::mkstemps(path.data(), int(suffix.size()));
    if (fd < 0)
        throw TarnwellError(failure.arg(pattern));
    ::close(fd);
    // The empty file stays on disk after the descriptor is closed, which keeps the name taken
    // until the caller deletes it.
    return QFile::decodeName(path);
}

QString SelectStr(bool Condition, const QString &S1, const QString &S2)
{
    return Condition ? S1 : S2;
}

QString AsciiCharacterText(char16_t C)
{
    // Built once on first use. Returned copies share the table's string data, so the common
    // characters cost no allocation per call.
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> all;
        for (char16_t i = 0; i < 128; ++i)
            all[i] = QString(QChar(i));
        return all;
    }();
    return C < 128 ? texts[C] : QString(QChar(C));
}

bool StartsText(const QString &Text, const QString &Prefix)
{
    return Text.startsWith(Prefix, Qt::CaseInsensitive);
}

QStringList SplitLines(const QString &Text)
{
    // A plain scan: a regular expression here was compiled anew for every
    // text split, which cost more than the split.
    QStringList lines;
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(Text.mid(start, i - start));
        // CR LF is one line end, while a lone CR or LF is one each.
        if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // The rest after the last line end is always added, even when empty: "a" followed by a line
    // end gives two items, and an empty text gives one empty item.
    lines.append(Text.mid(start));
    return lines;
}

const TFormatSettings &USFormatSettings()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held. The values don't depend on the user's locale.
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.CurrencyString = QStringLiteral("$");
        s.CurrencyFormat = 0;
        s.NegCurrFormat = 0;
        s.ThousandSeparator = QLatin1Char(',');
        s.DecimalSeparator = QLatin1Char('.');
        s.CurrencyDecimals = 2;
        s.DateSeparator = QLatin1Char('/');
        s.ShortDateFormat = QStringLiteral("M/d/yyyy");
        s.LongDateFormat = QStringLiteral("dddd, MMMM dd, yyyy");
        s.TimeSeparator = QLatin1Char(':');
        s.TimeAMString = QStringLiteral("AM");
        s.TimePMString = QStringLiteral("PM");
        s.ShortTimeFormat = QStringLiteral("h") + QStringLiteral(":mm") + QStringLiteral(" AMPM");
        s.LongTimeFormat = QStringLiteral("h") + QStringLiteral(":mm:ss") + QStringLiteral(" AMPM");
        s.ListSeparator = QLatin1Char(',');
        return s;
    }();
    return settings;
}

void UseUSFormatSettings()
{
    QLocale us(QLocale::English, QLocale::UnitedStates);
    us.setNumberOptions(QLocale::DefaultNumberOptions);
    // Applies to QLocale objects made without arguments from now on; this call belongs early in
    // the program, before such objects exist.
    QLocale::setDefault(us);
    // Whatever still goes through the C library reads and writes "." too.
    std::setlocale(LC_NUMERIC, "C");
}

// ---------------------------------------------------------------------------
// Component copies

QObject &CloneComponent(const QObject &Component, QObject &Instance)
{
    // Properties are matched by name through the meta-objects, so the two objects may be of
    // different classes as long as Instance has every stored, writable property of Component.
    // Children and signal connections aren't copied.
    const QMetaObject *from = Component.metaObject();
    const QMetaObject *into = Instance.metaObject();
    for (int i = 0; i < from->propertyCount(); ++i) {
        const QMetaProperty property = from->property(i);
        if (!property.isStored() || !property.isWritable())
            continue;
        // An unknown name gives index -1 and thus an invalid property, which the next test
        // catches.
        const QMetaProperty target = into->property(into->indexOfProperty(property.name()));
        if (!target.isValid() || !target.isWritable())
            throw TarnwellError(QStringLiteral("Property %1 does not exist").arg(QLatin1String(property.name())));
        // An exception here or above leaves the properties written so far in place, so Instance is
        // then only partly copied.
        if (!target.write(&Instance, property.read(&Component)))
            throw TarnwellError(QStringLiteral("Invalid property value: %1").arg(QLatin1String(property.name())));
    }
    // Properties added at run time aren't in the meta-object and need their own pass; Instance
    // gains those it doesn't have yet.
    for (const QByteArray &name : Component.dynamicPropertyNames())
        Instance.setProperty(name.constData(), Component.property(name.constData()));
    return Instance;
}

std::unique_ptr<QObject> CloneComponent(const QObject &Component)
{
    const QMetaObject *meta = Component.metaObject();
    // newInstance returns null unless the class has a constructor marked Q_INVOKABLE. The
    // unique_ptr owns the copy from the start, so it is freed if copying the properties raises.
    std::unique_ptr<QObject> copy(meta->newInstance());
    if (!copy)
        throw TarnwellError(QStringLiteral("Cannot create a %1: the class has no invokable constructor")
                                .arg(QLatin1String(meta->className())));
    CloneComponent(Component, *copy);
    return copy;
}
