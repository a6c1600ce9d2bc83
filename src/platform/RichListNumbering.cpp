/*
 * Counts list markers and builds their text. Each counted marker changes the counters, which are
 * kept between calls by list style and level, so a list must be passed through once, in order,
 * with one object. The text comes from the level's pattern, which may show the numbers of other
 * levels too.
 */
#include "platform/RichListNumbering.h"

#include "platform/RichMarkerItem.h"
#include "platform/RichStyleSheet.h"

#include <algorithm>

namespace {

QString letters(int n, char base)
{
    // 1 -> a, 26 -> z, 27 -> aa ...
    QString s;
    // There is no zero digit, hence the decrement in each step: 28 becomes 27, which gives b and
    // leaves 1; that becomes 0 and gives a, so the text is ab.
    while (n > 0) {
        --n;
        s.prepend(QChar(base + n % 26));
        n /= 26;
    }
    return s;
}

QString roman(int n)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    // The values fall and include the subtractive pairs, so taking the largest that fits works:
    // 1994 gives m, cm, xc, iv.
    static const struct { int value; const char *text; } kParts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"},
    };
    QString s;
    for (const auto &p : kParts)
        while (n >= p.value) {
            s += QLatin1String(p.text);
            n -= p.value;
        }
    return s;
}

} // namespace

QString RichListNumbering::formatNumber(const RichListLevel &level, int number)
{
    switch (level.ListType) {
    case RichListType::LowerAlpha: return number > 0 ? letters(number, 'a') : QString::number(number);
    case RichListType::UpperAlpha: return number > 0 ? letters(number, 'A') : QString::number(number);
    case RichListType::LowerRoman: return roman(number);
    case RichListType::UpperRoman: return roman(number).toUpper();
    default: return QString::number(number);
    }
}

RichListNumbering::Marker RichListNumbering::next(const RichMarkerItem &marker)
{
    Marker result;
    const RichListStyle *style = FSheet.listStyleAt(marker.ListNo);
    // An invalid style or level returns before any counter is touched, so such a marker does not
    // disturb the numbering.
    if (!style || marker.Level < 0 || std::size_t(marker.Level) >= style->Levels.size())
        return result;
    const auto level = std::size_t(marker.Level);
    std::vector<int> &counters = FCounters[marker.ListNo];
    counters.resize(style->Levels.size(), 0);
    // Counters stay far from overflow whatever a document holds.
    counters[level] = marker.Reset ? std::clamp(marker.StartFrom, -1000000, 1000000)
                                   : std::min(counters[level] + 1, 1000000);
    // Zero makes the next marker on that level count as 1 again, as in 1, 1.1, 1.2, 2, 2.1.
    for (std::size_t deeper = level + 1; deeper < counters.size(); ++deeper)
        if (style->Levels[deeper].LevelReset)
            counters[deeper] = 0;

    const RichListLevel &l = style->Levels[level];
    result.Level = &l;
    result.Counter = counters[level];
    // Picture types leave here without text but have already been counted, so Counter is set.
    switch (l.ListType) {
    case RichListType::Bullet: result.Text = l.FormatString; return result;
    case RichListType::UnicodeBullet: result.Text = l.FormatStringW; return result;
    case RichListType::Picture:
    case RichListType::ImageList:
    case RichListType::ImageListCounter: return result;
    default: break;
    }
    const QString pattern = !l.FormatString.isEmpty() ? l.FormatString
                            : !l.FormatStringW.isEmpty() ? l.FormatStringW
                                                          : QStringLiteral("%s.");
    // "%N:s" is the number of level N, "%s" this level's, "%%" a percent sign.
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            text += c;
            continue;
        }
        if (pattern[i + 1] == u'%') {
            text += u'%';
            ++i;
            continue;
        }
        if (pattern[i + 1] == u's') {
            text += formatNumber(l, counters[level]);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int n = 0;
        // Stopping once n reaches 1000 keeps it from overflowing on a long run of digits.
        while (j < pattern.size() && pattern[j].isDigit() && n < 1000)
            n = n * 10 + pattern[j++].digitValue();
        // N counts levels from 0: with decimal counters 2 and 3, "%0:s.%1:s" gives 2.3. If N is
        // beyond the style's levels, the percent sign stays as plain text and the characters after
        // it follow unchanged.
        if (j > i + 1 && j + 1 < pattern.size() && pattern[j] == u':' && pattern[j + 1] == u's'
            && std::size_t(n) < counters.size()) {
            text += formatNumber(style->Levels[std::size_t(n)], counters[std::size_t(n)]);
            i = j + 1;
        } else {
            text += c;
        }
    }
    result.Text = text;
    return result;
}
