/*
 * Checks small helpers for text, web addresses, dates, versions, rectangles, permutations,
 * temporary files and format settings. The text functions run over tables of inputs and expected
 * results, with error cases checked by exception type and, where callers see it, by message. The
 * time zone test uses the real clock, and the scratch file tests create real entries in the
 * temporary folder and delete them again. No test depends on data left by another, so their order
 * is free.
 */
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRect>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace {

QString Q(const char *s) { return QString::fromUtf8(s); }

// Gives 0 when the path can't be read, so a missing file fails the comparisons with 0700 and 0600
// below instead of slipping through.
mode_t ModeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // st_mode also holds the file type, which has to be masked off before the permissions can be
    // compared.
    return st.st_mode & 07777;
}

} // namespace

// Different spellings of one character end up alike, whatever the letter case of the entity name:
// ~, &TILDE; and &tilde; all become &lognot;. Hyphen and brace entities turn into the plain
// characters, while angle and square brackets go the other way. A backslash is dropped before a
// quote but stays when it stands alone.
TEST(EscapeMarkupText, TwoSpellingsCompareEqual)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"a<b", "a&lt;b"},
        {"a>b", "a&gt;b"},
        {"&TILDE;", "&lognot;"},
        {"~", "&lognot;"},
        {"&tilde;x~", "&lognot;x&lognot;"},
        {"\\'x\\'", "'x'"},
        {"\\\"x\\\"", "\"x\""},
        {"&Hyphen;5", "-5"},
        {"&LBRACE;1&rbrace;", "{1}"},
        {"[a]", "&lbracket;a&rbracket;"},
        {"&lt;", "&lt;"},                  // already escaped text stays
        {"", ""},
        {"\\", "\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeMarkupText(Q(c.in)), Q(c.out)) << c.in;
}

// Quotes count only when the text starts with one. The same character then closes it, and two of
// them in a row inside stand for one, so the other kind of quote passes through as ordinary text.
TEST(Dequote, OneLevelOfQuotes)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"\"abc\"", "abc"},
        {"''", ""},
        {"\"\"", ""},
        {"abc", "abc"},
        {"'it''s'", "it's"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"abc\" tail", "abc"},           // the text ends at the closing quote
        {"\"abc", "abc"},                  // unterminated: up to the end
        {"\"", ""},
        {"'a\"b'", "a\"b"},
        {"", ""},
        {"a\"b\"", "a\"b\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Dequote(Q(c.in)), Q(c.out)) << c.in;
}

TEST(UrlEncode, EverythingButLettersAndDigits)
{
    struct Case { const char *in, *out; };
    // A character that has an 8-bit code becomes that single byte, as the euro sign becomes %80.
    // The others become their UTF-8 bytes. The last emoji takes two QChars, which must be joined
    // before encoding to give its four bytes.
    const Case cases[] = {
        {"a b/c", "a%20b%2Fc"},
        {"AZaz09", "AZaz09"},
        {"-_.~", "%2D%5F%2E%7E"},
        {"caf\u00E9", "caf%E9"},               // the program's 8-bit codes
        {"\u20AC5", "%805"},
        {"\u4E2D", "%E4%B8%AD"},               // no 8-bit code: UTF-8 rather than lost
        {"\U0001F600", "%F0%9F%98%80"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlEncode(Q(c.in)), Q(c.out)) << c.in;
}

// A name matches only at the start of the query or right after an &, and the query starts behind
// the ?. With assumeQuery the whole text counts as the query, so a new parameter is joined with &
// even to "page".
TEST(SetQueryParam, ReplacesOrAppendsWholeNames)
{
    struct Case { const char *address, *name, *value; bool assumeQuery; const char *result; };
    const Case cases[] = {
        {"page?a=1&b=2", "a", "9", false, "page?a=9&b=2"},
        {"page", "a", "1", false, "page?a=1"},
        {"page?a=1", "c", "3", false, "page?a=1&c=3"},
        {"page?a=1&b=2", "b", "7", false, "page?a=1&b=7"},
        {"page?a=1&b=2&c=3", "b", "", false, "page?a=1&b=&c=3"},
        {"page?xa=1", "a", "2", false, "page?xa=1&a=2"},        // "xa=" is not "a="
        {"page?xa=1&a=5", "a", "2", false, "page?xa=1&a=2"},
        {"a=1/page?b=2", "a", "9", false, "a=1/page?b=2&a=9"},  // the path is not searched
        {"a=1&b=2", "a", "9", true, "a=9&b=2"},
        {"b=2&xa=1", "a", "9", true, "b=2&xa=1&a=9"},
        {"page", "a", "1", true, "page&a=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SetQueryParam(Q(c.address), Q(c.name), Q(c.value), c.assumeQuery), Q(c.result))
            << c.address << " " << c.name;
    // SetUrlParam takes no flag and treats the text as a bare query: there is no ? here, and still
    // y is replaced.
    EXPECT_EQ(SetUrlParam(QStringLiteral("x=1&y=2"), QStringLiteral("y"), QStringLiteral("3")),
              QStringLiteral("x=1&y=3"));
}

TEST(DateTimeToUtcStamp, ConvertsWithTheOffsetOfThatMoment)
{
    const QTimeZone berlin("Europe/Berlin");
    // Without zone data for Berlin the stamps below would mean nothing, so the test ends here.
    ASSERT_TRUE(berlin.isValid());
    struct Case { QDate date; QTime time; const char *stamp; };
    const Case cases[] = {
        {QDate(2004, 3, 9), QTime(18, 5, 0), "2004-03-09T17:05:00Z"},   // winter: UTC+1
        {QDate(2004, 7, 9), QTime(18, 5, 0), "2004-07-09T16:05:00Z"},   // summer: UTC+2
        {QDate(2004, 1, 1), QTime(0, 30, 7), "2003-12-31T23:30:07Z"},
        {QDate(999, 1, 1), QTime(12, 0, 0), nullptr},                     // four-digit year
    };
    for (const Case &c : cases) {
        const QString stamp = DateTimeToUtcStamp(QDateTime(c.date, c.time, berlin));
        // The offset for the year 999 depends on the zone data, so that case compares just the
        // date and the zero in front of the year.
        if (c.stamp)
            EXPECT_EQ(stamp, Q(c.stamp));
        else
            EXPECT_TRUE(stamp.startsWith(QStringLiteral("0999-01-01T"))) << stamp.toStdString();
    }
    EXPECT_EQ(DateTimeToUtcStamp(QDateTime(QDate(2004, 3, 9), QTime(17, 5), QTimeZone::utc())),
              QStringLiteral("2004-03-09T17:05:00Z"));
    // A default QDateTime is invalid and must raise rather than give some stamp.
    EXPECT_THROW(DateTimeToUtcStamp(QDateTime()), ConvertError);
}

TEST(GetTimeZoneBias, MinutesFromLocalToUtc)
{
    const int bias = GetTimeZoneBias();
    // Local time plus the bias is UTC.
    const QDateTime local = QDateTime::currentDateTime();
    // The local clock reading is relabelled as UTC without converting it. Adding the bias must
    // then reach the true UTC time; at UTC+1 the bias is -60.
    const QDateTime asUtc(local.date(), local.time(), QTimeZone::utc());
    EXPECT_NEAR(double(asUtc.addSecs(qint64(bias) * 60).secsTo(local.toUTC())), 0.0, 2.0);
    EXPECT_EQ(bias % 15, 0);
}

TEST(Versions, ParseAndCompare)
{
    struct Case { const char *text; TVersion v; };
    // Points and blanks both separate parts, and blanks around a point add no empty part. A part
    // that is no number or is too large counts as 0 but keeps its place, so "4.x.2" still has 2 as
    // its third part. Missing parts are 0 and a fifth is ignored.
    const Case cases[] = {
        {"4.1", {4, 1, 0, 0}},
        {"4.0.0.0", {4, 0, 0, 0}},
        {"3.9.9.9", {3, 9, 9, 9}},
        {"4.x.2", {4, 0, 2, 0}},
        {"4.1 beta", {4, 1, 0, 0}},
        {"4 1 2 3", {4, 1, 2, 3}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"...", {0, 0, 0, 0}},
        {"-1.99999999999", {-1, 0, 0, 0}},
        {"  7 . 8", {7, 8, 0, 0}},
    };
    for (const Case &c : cases) {
        const TVersion v = ParseVersion(Q(c.text));
        EXPECT_EQ(CompareVersions(v, c.v), 0) << c.text << " gives " << v.Major << "." << v.Minor << "."
                                              << v.Release << "." << v.Build;
    }
    EXPECT_EQ(CompareVersions({4, 0, 0, 0}, {3, 9, 9, 9}), 1);
    EXPECT_EQ(CompareVersions({3, 9, 9, 9}, {4, 0, 0, 0}), -1);
    EXPECT_EQ(CompareVersions({4, 0, 0, 1}, {4, 0, 0, 2}), -1);
    EXPECT_EQ(CompareVersions({4, 1, 0, 0}, {4, 1, 0, 0}), 0);
}

// 3725 is 1 * 3600 + 2 * 60 + 5. Hours don't wrap at 24, so 360000 seconds read 100:00:00.
TEST(SecsToHMS, PartsAndText)
{
    int h = 0, m = 0, s = 0;
    SecsToHMSParts(3725, h, m, s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(SecsToHMS(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(SecsToHMS(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(SecsToHMS(360000), QStringLiteral("100:00:00"));
}

TEST(RectText, RoundTripAndErrors)
{
    QRect r;
    r.setCoords(10, 20, 110, 220); // left, top, right, bottom
    // The text order is top, left, bottom, right, which swaps each pair against the order of
    // setCoords.
    EXPECT_EQ(RectToStr(r), QStringLiteral("20,10,220,110"));
    const QRect back = StrToRect(QStringLiteral("20,10,220,110"));
    int l, t, rr, b;
    back.getCoords(&l, &t, &rr, &b);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(rr, 110);
    EXPECT_EQ(b, 220);
    // Blanks around the numbers and negative values are accepted.
    EXPECT_EQ(StrToRect(QStringLiteral("-1, 2,3 ,4")), QRect(QPoint(2, -1), QPoint(4, 3)));

    struct Bad { const char *text, *message; };
    const char *count = "Rectangle string needs four comma delimitted integers.";
    const char *integer = "Invalid integer inside rectangle string.";
    // The two messages tell a wrong number of parts from a part that is no integer. ",,," counts
    // as too few parts, not as four bad integers, and a value beyond the int range counts as a bad
    // integer.
    const Bad cases[] = {
        {"1,2,3", count}, {"1,2,3,4,5", count}, {"", count}, {",,,", count},
        {"1,2,x,4", integer}, {"1,2,3.5,4", integer}, {"1,2,3,99999999999", integer}, {"1,2,3,0x4", integer},
    };
    for (const Bad &c : cases) {
        try {
            StrToRect(Q(c.text));
            // Without this line, a call that raises nothing would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.message(), Q(c.message)) << c.text;
        }
    }
}

TEST(Permutation, VisitsEveryArrangementOnce)
{
    std::vector<uint8_t> a(5, 0);
    // The second argument is the highest index, not a count, and the third is the first value:
    // indexes 0 to 3 get 2 to 5.
    InitPermutation(a, 3, 2);
    EXPECT_EQ(a, (std::vector<uint8_t>{2, 3, 4, 5, 0}));
    std::set<std::vector<uint8_t>> seen{a};
    std::vector<uint8_t> previous = a;
    while (NextPermutation(a, 3)) {
        EXPECT_LT(previous, a); // lexicographic order
        EXPECT_EQ(a[4], 0);     // beyond the high index untouched
        seen.insert(a);
        previous = a;
    }
    // Four elements have 4! = 24 arrangements, the starting one included.
    EXPECT_EQ(seen.size(), 24u);
    // After the last arrangement the function returns false and leaves it in place, unlike
    // std::next_permutation, which starts over with the first.
    EXPECT_EQ(a, (std::vector<uint8_t>{5, 4, 3, 2, 0})); // the last arrangement stays

    // Equal elements must not make it walk backwards.
    std::vector<uint8_t> d{1, 1, 2};
    int steps = 0;
    // The limit of 10 ends the loop should the steps ever go round in a circle.
    while (NextPermutation(d, 2) && steps < 10)
        ++steps;
    EXPECT_EQ(steps, 2); // 1 2 1, 2 1 1

    std::vector<uint8_t> small(2);
    // Index 2 needs three elements and the vector has two.
    EXPECT_THROW(InitPermutation(small, 2, 0), RangeError);
    EXPECT_THROW(NextPermutation(small, 2), RangeError);
    std::vector<uint8_t> big(10);
    // Here the size is sufficient, but the values would run from 250 to 259 and no longer fit into
    // a byte.
    EXPECT_THROW(InitPermutation(big, 9, 250), RangeError);
}

TEST(ScratchFiles, PrivateAndUnique)
{
    const QString folder = CreateScratchFolder(QStringLiteral("zyn"));
    const QString other = CreateScratchFolder(QStringLiteral("zyn"));
    EXPECT_NE(folder, other);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("zyn")));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Only the owner may enter the folder or, further down, read the file.
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    // rmdir removes empty folders only, so this also shows that nothing was put inside.
    EXPECT_TRUE(QDir().rmdir(folder));
    EXPECT_TRUE(QDir().rmdir(other));

    const QString file = CreatePrivateTempFile(QStringLiteral(".xml"));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("zyn")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xml")));
    EXPECT_EQ(ModeOf(file), mode_t(0600));
    const QString second = CreatePrivateTempFile();
    EXPECT_NE(file, second);
    EXPECT_TRUE(QFile::remove(file));
    EXPECT_TRUE(QFile::remove(second));
}

TEST(ScratchFiles, FailuresRaiseWithThePath)
{
    try {
        // The prefix names folders that don't exist, so creating the scratch folder has to fail.
        // The message must include the path that was tried.
        CreateScratchFolder(QStringLiteral("no/such/folder/zyn"));
        ADD_FAILURE() << "a folder outside the temporary folder";
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not create a scratch folder at ")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("no/such/folder/zyn"))) << e.what();
    }
    // An ending with slashes would lead to a path outside the temporary folder's own level, so it
    // must raise.
    EXPECT_THROW(CreatePrivateTempFile(QStringLiteral("/../x")), TarnwellError);
}

// StartsText takes the text first and the prefix second. It ignores letter case, and an empty
// prefix matches.
TEST(SmallTextHelpers, SelectStrAndStartsText)
{
    EXPECT_EQ(SelectStr(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(SelectStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_TRUE(StartsText(QStringLiteral("Hello world"), QStringLiteral("hELLO")));
    EXPECT_TRUE(StartsText(QStringLiteral("abc"), QString()));
    EXPECT_FALSE(StartsText(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_FALSE(StartsText(QStringLiteral("xabc"), QStringLiteral("abc")));
}

TEST(UseUSFormatSettings, TheSettingsCallersRead)
{
    // The settings are read without a call to UseUSFormatSettings in this test.
    const TFormatSettings &s = USFormatSettings();
    EXPECT_EQ(s.CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 0);
    EXPECT_EQ(s.ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(s.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(s.LongDateFormat, QStringLiteral("dddd, MMMM dd, yyyy"));
    EXPECT_EQ(s.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(s.TimeAMString, QStringLiteral("AM"));
    EXPECT_EQ(s.TimePMString, QStringLiteral("PM"));
    EXPECT_EQ(s.ShortTimeFormat, QStringLiteral("h:mm AMPM"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("h:mm:ss AMPM"));
    EXPECT_EQ(s.ListSeparator, QLatin1Char(','));
}

// Breaks end lines, so n breaks give n + 1 lines: a text ending in a break has an empty last line,
// and an empty text is one empty line. CR LF counts as one break.
TEST(SplitLines, EachBreakEndsOneLine)
{
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},      // LF then CR: two breaks
        {"a\r\n\r\nb", {"a", "", "b"}},  // CR LF twice: one empty line
        {"end\r\n", {"end", ""}},
        {"\r", {"", ""}},
        {"tab\tstays\n", {"tab\tstays", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitLines(Q(c.text)), c.lines) << c.text;
}
