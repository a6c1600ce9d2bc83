#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/SymbolFont.h"
#include "utils/Win1252.h"
#include "support/TestSupport.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

TEST(FontMetrics, FakeFontGivesFixedNumbers)
{
    FakeFontMetrics fake;
    struct Case { int size, ascent, descent, leading, advance; };
    const Case cases[] = {{20, 20, 5, 4, 10}, {13, 13, 3, 2, 6}, {8, 8, 2, 1, 4}, {1, 1, 0, 0, 0}};
    for (const Case &c : cases) {
        const Font font(QStringLiteral("Symbol"), c.size, fsBold);
        const TextMetrics m = fake.Metrics(font);
        EXPECT_EQ(m.Ascent, c.ascent) << c.size;
        EXPECT_EQ(m.Descent, c.descent) << c.size;
        EXPECT_EQ(m.Height, c.ascent + c.descent) << c.size;
        EXPECT_EQ(m.InternalLeading, c.leading) << c.size;
        EXPECT_EQ(fake.TextWidth(font, QStringLiteral("mi j")), 4 * c.advance) << c.size;
        EXPECT_EQ(fake.TextExtentW(font, QStringLiteral("\u2264")), QSize(c.advance, c.ascent + c.descent));
    }
    const Font font(QStringLiteral("Arial"), 20);
    EXPECT_EQ(fake.PrefixWidths(font, QStringLiteral("abc")), (std::vector<int>{0, 10, 20, 30}));

    // A size a document asks for far past any page stops at a bound that
    // sums of a few widths and heights stay below the integer range with.
    for (int size : {1111111118, INT_MAX, -INT_MAX}) {
        const Font huge(QStringLiteral("Arial"), size);
        const TextMetrics m = fake.Metrics(huge);
        EXPECT_LE(std::abs(qint64(m.Height)), qint64(1) << 25) << size;
        const int width = fake.TextWidth(huge, QString(7, QLatin1Char('x')));
        EXPECT_LE(std::abs(qint64(width)), qint64(1) << 24) << size;
        EXPECT_EQ(width > 0, size > 0) << size;
    }
}

TEST(FontMetrics, WindowsFacesMapToMetricTwins)
{
    struct Case { const char *windows; const char *family; };
    const Case cases[] = {{"Times New Roman", "Liberation Serif"}, {"arial", "Liberation Sans"},
                          {"Courier New", "Liberation Mono"}, {"Lucida Sans Unicode", "DejaVu Sans"}};
    for (const Case &c : cases) {
        const Font font(QString::fromLatin1(c.windows), 12);
        EXPECT_EQ(substituteFontFamily(font.Name), QString::fromLatin1(c.family));
        // The family must really be installed, or every measurement is off.
        EXPECT_EQ(QFontInfo(toQFont(font)).family(), QString::fromLatin1(c.family)) << c.windows;
    }
    EXPECT_EQ(Font(QStringLiteral("Times New Roman"), 20).PixelHeight(), 27);
    EXPECT_EQ(Font(QStringLiteral("Times New Roman"), 9).PixelHeight(), 12);
}

TEST(FontMetrics, QtMetricsFollowWindowsDefinitions)
{
    QtFontMetrics qt;
    const Font font(QStringLiteral("Times New Roman"), 20);
    const TextMetrics m = qt.Metrics(font);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    // Internal leading is what the cell holds above the 27-pixel em square.
    EXPECT_EQ(m.InternalLeading, std::max(0, m.Height - 27));
    EXPECT_GT(m.InternalLeading, 0);
    EXPECT_GT(m.Ascent, 20);
    EXPECT_LT(m.Ascent, 30);
    const std::vector<int> prefixes = qt.PrefixWidths(font, QStringLiteral("mmx"));
    EXPECT_EQ(prefixes.front(), 0);
    EXPECT_LT(prefixes[1], prefixes[2]);
    EXPECT_EQ(prefixes[3], qt.TextWidth(font, QStringLiteral("mmx")));
    // Bold is wider, and a larger size is wider still.
    const Font bold(QStringLiteral("Times New Roman"), 20, fsBold);
    EXPECT_GT(qt.TextWidth(bold, QStringLiteral("mmmm")), qt.TextWidth(font, QStringLiteral("mmmm")));
    EXPECT_GT(qt.TextWidth(Font(QStringLiteral("Times New Roman"), 30), QStringLiteral("m")),
              qt.TextWidth(font, QStringLiteral("m")));
}

TEST(FontMetrics, SymbolFontCodesShowTheirGlyphs)
{
    struct Case { unsigned char code; char16_t unicode; };
    const Case cases[] = {{'a', 0x03B1}, {'p', 0x03C0}, {'D', 0x0394}, {163, 0x2264}, {179, 0x2265},
                          {185, 0x2260}, {229, 0x2211}, {243, 0x2320}, {245, 0x2321}, {162, 0x2032},
                          {242, 0x222B}, {205, 0x2286}, {'+', '+'}, {'(', '('}};
    for (const Case &c : cases)
        EXPECT_EQ(symbolFontToUnicode(c.code).unicode(), c.unicode) << int(c.code);

    const QString eightBit = QString(win1252::toUnicode('a')) + win1252::toUnicode(163);
    EXPECT_EQ(symbolFontText(eightBit), QStringLiteral("\u03B1\u2264"));
    // 8-bit text in the Symbol face measures like its glyphs; in another face
    // it stays Latin.
    QtFontMetrics qt;
    const Font symbol(QStringLiteral("Symbol"), 20);
    EXPECT_EQ(qt.TextWidth(symbol, QStringLiteral("p")), qt.TextWidthW(symbol, QStringLiteral("\u03C0")));
    EXPECT_EQ(displayText(Font(QStringLiteral("Arial"), 10), QStringLiteral("p"), true), QStringLiteral("p"));
    EXPECT_EQ(displayText(symbol, QStringLiteral("p"), false), QStringLiteral("p"));
}

TEST(FontMetrics, HugeSizesStayBounded)
{
    Font huge(QStringLiteral("Arial"), std::numeric_limits<int>::max());
    EXPECT_LE(huge.PixelHeight(), 4000);
    huge.Size = std::numeric_limits<int>::min();
    EXPECT_GE(huge.PixelHeight(), -4000);
}

TEST(FontMetrics, CachedMeasuresStayTheFontsOwn)
{
    // More fonts than the recently-used shortcut holds, asked in turns: each
    // keeps its own numbers, single characters and longer texts alike, and
    // they are what Qt measures.
    QtFontMetrics qt;
    std::vector<Font> fonts;
    for (int size : {8, 12, 20, 30, 44})
        fonts.emplace_back(QStringLiteral("Times New Roman"), size);
    fonts.emplace_back(QStringLiteral("Times New Roman"), 20, fsBold);
    Font printer(QStringLiteral("Times New Roman"), 20);
    printer.PixelsPerInch = 600;
    fonts.push_back(printer);
    for (int round = 0; round < 3; ++round) {
        for (const Font &font : fonts) {
            const QFontMetrics direct(toQFont(font));
            EXPECT_EQ(qt.TextWidth(font, QStringLiteral("m")), direct.horizontalAdvance(QStringLiteral("m")));
            EXPECT_EQ(qt.TextWidth(font, QStringLiteral("x+1")), direct.horizontalAdvance(QStringLiteral("x+1")));
            EXPECT_EQ(qt.Metrics(font).Ascent, direct.ascent());
        }
    }
    EXPECT_GT(qt.Metrics(printer).Ascent, 5 * qt.Metrics(fonts[2]).Ascent);
}

TEST(FontMetrics, PartsOfATextMeasureAsTheTextsTheyShow)
{
    // Line breaking measures parts of a longer text in place. What the cache
    // keeps is its own copy: the longer text may change or go away, and the
    // same parts measured again from another text find the same widths.
    QtFontMetrics qt;
    FakeFontMetrics fake;
    const Font font(QStringLiteral("Times New Roman"), 20);
    const Font symbol(QStringLiteral("Symbol"), 20);
    const QFontMetrics direct(toQFont(font));
    const QString words = QStringLiteral("wide words, p+q");
    std::vector<int> widths;
    {
        QString line = words;
        for (qsizetype n = 1; n <= line.size(); ++n) {
            const QStringView part = QStringView(line).mid(2, n);
            widths.push_back(qt.TextWidth(font, part));
            EXPECT_EQ(widths.back(), direct.horizontalAdvance(part.toString())) << n;
            EXPECT_EQ(qt.TextWidth(symbol, part), qt.TextWidth(symbol, part.toString())) << n;
            EXPECT_EQ(fake.TextWidth(font, part), fake.TextWidth(font, part.toString())) << n;
        }
        line.fill(QLatin1Char('i'));
        EXPECT_EQ(qt.TextWidth(font, QStringView(line).left(5)), direct.horizontalAdvance(QStringLiteral("iiiii")));
    }
    const QString again = QStringLiteral("__") + words;
    for (qsizetype n = 1; n <= words.size(); ++n)
        EXPECT_EQ(qt.TextWidth(font, QStringView(again).mid(4, n)), widths[std::size_t(n - 1)]) << n;
}
