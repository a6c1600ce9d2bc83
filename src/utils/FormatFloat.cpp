/*
 * Writes a double as text through a picture, in two passes over one section: shapeOf counts its
 * digit places, then render walks it again and puts out digits and literal text. FormatFloat
 * settles NaN, infinities and the empty picture first, then splits the picture, rounds X by the
 * positive section to see whether it counts as zero, and picks the section. digitsOf rounds on
 * decimal text and hands back integer and fraction digits apart. Both passes must read quotes,
 * points, commas and the exponent mark alike, since render places digits by the counts shapeOf
 * made.
 */
#include "utils/FormatFloat.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace {

// The sections of a picture, split at ";" outside quotes.
QStringList sections(const QString &picture)
{
    // Quotes stay in the sections, because shapeOf and render need them to tell literal text from
    // digit places. Empty sections are kept and the list has at least one entry: "0;;-" gives "0",
    // "" and "-". An unclosed quote runs to the end of the picture.
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// What a section asks for, counted beforehand so that render knows the totals when it writes the
// first digit. "#,##0.0#" gives intPlaces 4, intZeros 1, decPlaces 2, decZeros 1 and grouping.
struct Shape {
    int intPlaces = 0;   // digit places before the point
    int intZeros = 0;    // of which always written (from the first "0" on)
    int decPlaces = 0;   // digit places after the point
    int decZeros = 0;    // up to the last "0" after the point
    bool point = false;
    bool grouping = false;
    bool exponent = false;
    bool expPlus = false; // "E+": the exponent always has a sign
    // The least number of exponent digits: with "E+00" the exponent 4 is written "04", while 123
    // keeps its three digits.
    int expZeros = 0;
};

Shape shapeOf(const QString &section)
{
    Shape s;
    QChar quote;
    bool afterPoint = false, seenIntZero = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (s.exponent) {
            // Past the exponent mark a "0" counts toward the width of the exponent, no longer as a
            // decimal place.
            if (c == QLatin1Char('0'))
                ++s.expZeros;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            s.exponent = true;
            s.expPlus = section[i + 1] == QLatin1Char('+');
            // The sign belongs to the mark and is skipped with it. An "E" with no sign right after
            // it is literal text.
            ++i;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.point = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            s.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++s.decPlaces;
                // Takes the count so far instead of adding one, so a "#" before the last "0" is
                // required too: "0.#0" gives 2.
                if (c == QLatin1Char('0'))
                    s.decZeros = s.decPlaces;
            } else {
                ++s.intPlaces;
                if (c == QLatin1Char('0'))
                    seenIntZero = true;
                if (seenIntZero)
                    ++s.intZeros;
            }
        }
    }
    return s;
}

// |x| rounded half away from zero to `decimals` places, as integer and
// fraction digit strings.
void digitsOf(double x, int decimals, QString &intDigits, QString &fracDigits)
{
    // With at most 18 decimals the text below has at least two more, so the digit that decides the
    // rounding is there. Places past the 18th get no digit.
    decimals = std::min(decimals, 18);
    // The decimal text of the double with ample digits, then rounded as text so
    // that halves go away from zero.
    QString text = QString::number(std::abs(x), 'f', std::min(decimals + 3, 20));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString ip = dot < 0 ? text : text.left(dot);
    QString fp = dot < 0 ? QString() : text.mid(dot + 1);
    while (fp.size() < decimals + 1)
        fp += QLatin1Char('0');
    const bool up = fp[decimals] >= QLatin1Char('5');
    // Joined without the point so that a carry can run from the fraction into the integer part:
    // 9.996 to 2 decimals is "999" rounded up, which turns to "000", gains a leading "1" and
    // splits into "10" and "00".
    QString all = ip + fp.left(decimals);
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
    }
    intDigits = all.left(all.size() - decimals);
    fracDigits = all.right(decimals);
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
}

QString render(const QString &section, const Shape &s, double x, bool withSign)
{
    int exponent = 0;
    double mantissa = std::abs(x);
    if (s.exponent && mantissa != 0) {
        // Scales the number to fill the integer places: 12345 through "##0.0E+0" has three of
        // them, so the exponent is 4 - 2 = 2 and the mantissa 123.45. Zero is kept out because it
        // has no logarithm.
        exponent = int(std::floor(std::log10(mantissa))) - (std::max(s.intPlaces, 1) - 1);
        mantissa /= std::pow(10.0, exponent);
    }
    QString intDigits, fracDigits;
    digitsOf(mantissa, s.decPlaces, intDigits, fracDigits);
    if (s.exponent && intDigits.size() > std::max(s.intPlaces, 1)) {
        // Rounding carried into a new digit (9.99 to 10.0).
        ++exponent;
        // 99.99 through "0.0E+0" first rounds 9.999 to "10" and "0". With the exponent raised to 2
        // the digits are taken from 0.9999 and become "1" and "0", so "1.0E+2" is written.
        digitsOf(std::abs(x) / std::pow(10.0, exponent), s.decPlaces, intDigits, fracDigits);
    }
    // Zeros at the end that fall on "#" places are dropped: 2.5 through "0.0##" keeps "5", and 2
    // keeps "0".
    while (fracDigits.size() > s.decZeros && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // A lone zero before the point needs a "0" place to be written: 0.5 through "#.##" is ".5".
    if (intDigits == QLatin1String("0") && s.intZeros == 0)
        intDigits.clear();
    while (intDigits.size() < s.intZeros)
        intDigits.prepend(QLatin1Char('0'));
    // fromRight counts the integer digits from this one to the last; a comma goes before a digit
    // where that is a multiple of three.
    auto grouped = [&](int fromRight) {
        return s.grouping && fromRight > 0 && fromRight % 3 == 0;
    };

    QString out;
    // The sign goes before the literal text as well: -5 through "$0" is "-$5".
    if (withSign)
        out += QLatin1Char('-');
    QChar quote;
    bool afterPoint = false, inExponent = false;
    int intSeen = 0, decSeen = 0;
    const int total = int(intDigits.size());
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (inExponent) {
            if (c != QLatin1Char('0') && c != QLatin1Char('#'))
                out += c;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && s.exponent && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            QString e = QString::number(std::abs(exponent));
            while (e.size() < s.expZeros)
                e.prepend(QLatin1Char('0'));
            out += c;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (s.expPlus)
                out += QLatin1Char('+');
            out += e;
            inExponent = true;
            ++i;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            // Depends on the trimming above: 2 through "0.##" has no fraction digits left and is
            // written "2", not "2.".
            if (!fracDigits.isEmpty())
                out += QLatin1Char('.');
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // Grouping is placed with the digits.
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (decSeen < fracDigits.size())
                    out += fracDigits[decSeen];
                ++decSeen;
                continue;
            }
            // Digit places take the integer digits from the right; the first
            // place also takes every digit beyond the places.
            const int place = intSeen++;
            // 1234567 through "#,##0" has total 7 and intPlaces 4: the first place writes digits 0
            // to 3, the others 4, 5 and 6, giving "1,234,567". With fewer digits than places
            // lastDigit is negative for the leading places, and they write nothing.
            const int firstDigit = place == 0 ? 0 : total - (s.intPlaces - place);
            const int lastDigit = total - (s.intPlaces - place);
            for (int d = std::max(firstDigit, 0); d <= lastDigit; ++d) {
                if (d < 0 || d >= total)
                    continue;
                if (d > 0 && grouped(total - d))
                    out += QLatin1Char(',');
                out += intDigits[d];
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString &Picture, double X)
{
    // NaN and infinities leave here, as digitsOf needs a text made of digits.
    if (std::isnan(X))
        return QStringLiteral("NAN");
    if (std::isinf(X))
        return X > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Picture.isEmpty()) {
        // "1.5E20" and "1E-5": no "+" and no leading zeros in the exponent.
        QString s = QString::number(X, 'g', 15).toUpper();
        s.replace(QRegularExpression(QStringLiteral("E\\+?(-?)0*(\\d)")), QStringLiteral("E\\1\\2"));
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    const QStringList parts = sections(Picture);
    const QString &positive = parts[0];
    // Which section writes the number: the zero section for a number that
    // rounds to zero, the negative one for negatives when there is one.
    const Shape ps = shapeOf(positive);
    QString ip, fp;
    // The places of the positive section decide what counts as zero, even if another section then
    // writes the number. In exponent form just an exact zero counts, since scaling brings small
    // numbers into view.
    digitsOf(X, ps.exponent ? 18 : ps.decPlaces, ip, fp);
    const bool roundsToZero =
        ps.exponent ? X == 0 : ip == QLatin1String("0") && !fp.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (roundsToZero) {
        const QString &zero = parts.size() > 2 && !parts[2].isEmpty() ? parts[2] : positive;
        // Passing 0 instead of X keeps the sign and the remainder out: -0.001 through "0.00" is
        // "0.00".
        return render(zero, shapeOf(zero), 0, false);
    }
    if (X < 0) {
        // An empty negative section counts as missing. Otherwise its own text marks the sign: -5
        // through "0;(0)" is "(5)", through "0" it is "-5".
        if (parts.size() > 1 && !parts[1].isEmpty())
            return render(parts[1], shapeOf(parts[1]), X, false);
        return render(positive, ps, X, true);
    }
    return render(positive, ps, X, false);
}
