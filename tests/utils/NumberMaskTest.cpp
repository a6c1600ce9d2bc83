/*
 * Pins down how number masks are parsed, how doubles are written through them and how displayed
 * text is read back as a number. Most tests walk a table of inputs and exact expected texts; where
 * a test needs settings that a mask can't express, it parses the mask into a TNumberMask, changes
 * the record and formats with that. The round-trip test joins both directions, feeding formatted
 * text to the parser. The tests share nothing but a constant and a text helper, so they can run in
 * any order.
 */
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double Inf = std::numeric_limits<double>::infinity();

QString Q(const char *s) { return QString::fromUtf8(s); }

} // namespace

TEST(ParseNumberMask, FieldsOfTheMask)
{
    struct Case { const char *mask; int width, intDigits, decimals, required, expDigits;
                  bool comma, exponent, currency, parens; };
    // Width is the length of the mask without a point that ends it, and at least 1: "#,###.##"
    // gives 8, "#." gives 1. Decimals counts both # and - after the point, required just the #. So
    // "#.#x-#" has 3 decimals, 2 of them required, and its x adds to the width alone.
    const Case cases[] = {
        {"#,###.##", 8, 4, 2, 2, 0, true, false, false, false},
        {"$(#.##)", 7, 1, 2, 2, 0, false, false, true, true},
        {"-.###", 5, 0, 3, 3, 0, false, false, false, false},
        {"#.-----", 7, 1, 5, 0, 0, false, false, false, false},
        {"##.#E##", 7, 2, 1, 1, 2, false, true, false, false},
        {"#.", 1, 1, 0, 0, 0, false, false, false, false},   // point without decimals
        {".", 1, 0, 0, 0, 0, false, false, false, false},    // width never below 1
        {"", 1, 0, 0, 0, 0, false, false, false, false},
        {"#e##", 4, 3, 0, 0, 0, false, false, false, false}, // lower-case e is no exponent mark
        {"(#", 2, 1, 0, 0, 0, false, false, false, false},   // one parenthesis is not enough
        {"#.#x-#", 6, 1, 3, 2, 0, false, false, false, false},
    };
    for (const Case &c : cases) {
        const TNumberMask m = ParseNumberMask(Q(c.mask));
        // Names the mask when one of the checks below fails, since they print only the field.
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(m.Width, c.width);
        EXPECT_EQ(m.IntDigits, c.intDigits);
        EXPECT_EQ(m.Decimals, c.decimals);
        EXPECT_EQ(m.RequiredDecimals, c.required);
        EXPECT_EQ(m.ExpDigits, c.expDigits);
        EXPECT_EQ(m.Comma, c.comma);
        EXPECT_EQ(m.Exponent, c.exponent);
        EXPECT_EQ(m.Currency, c.currency);
        EXPECT_EQ(m.NegParens, c.parens);
        // None of these masks sets the SI fields. The SI test further down sets them by hand on
        // the parsed record.
        EXPECT_FALSE(m.SIComma);
        EXPECT_EQ(m.SICommaChar, QLatin1Char(' '));
        EXPECT_FALSE(m.SICommaDecimal);
    }
}

TEST(FormatNumberMask, TextsOfTheMasks)
{
    struct Case { const char *mask; double x; const char *text; };
    // Blanks pad the integer part to the number of # before the point, and a minus or opening
    // parenthesis uses up one of those places: "####" turns -12 into " -12". The currency sign
    // comes on top of that. With an exponent, the # before the point say how many digits stay in
    // front: 123456 is 1.235E5 to four digits, and "###.#E#" moves two more digits forward, giving
    // 123.5E3.
    const Case cases[] = {
        {"#,###.##", 1234.5, "1,234.50"},
        {"#,###.##", 1234567.891, "1,234,567.89"},
        {"#,###.##", -1234.5, "-1,234.50"},
        {"#,###", 12, "  12"},                  // grouped masks pad with blanks too
        {"(#.##)", -2.5, "(2.50)"},
        {"(#.##)", 2.5, "2.50"},
        {"$#,###.##", -1234.5, "-$1,234.50"},
        {"$(#.##)", -3, "$(3.00)"},
        {"$#.##", 3, "$3.00"},
        {"$###", 5, "$  5"},                    // currency in front of the padding
        {"$###", -5, " -$5"},
        {"$(###)", -5, "$ (5)"},
        {"#.--", 2.5, "2.5"},
        {"#.--", 3, "3"},
        {"#.--", 3.14159, "3.14"},
        {"#.#-", 3, "3.0"},
        {"-.###", 0.5, "0.500"},
        {"-.###", -0.5, "-0.500"},
        {"#.##", 1.005, "1.01"},                // the nudge beats the binary representation
        {"#.##", 2.675, "2.68"},
        {"#", 2.5, "3"},
        {"#", -2.5, "-3"},
        {"#", 0.4, "0"},
        {"#.##", -0.001, "0.00"},               // a negative rounding to zero has no sign
        {"####", 12, "  12"},
        {"####", -12, " -12"},
        {"####.#", 12, "  12.0"},
        {"#.-----", 0.333333333, "0.33333"},
        {"#.-----", 0.5, "0.5"},
        {"##.#E##", 12345, "12.3E3"},
        {"#.##E##", 12345, "1.23E4"},
        {"#.##E##", 0.00012345, "1.23E-4"},
        {"#.##E##", -12345, "-1.23E4"},
        {"#.##E##", 0, "0.00E0"},
        {"#.##E##", 9.999, "1.00E1"},           // rounding carries into the exponent
        {"#.--E##", 12000, "1.2E4"},
        {"##E##", 12345, "12E3"},               // no dangling point when every decimal moved
        {"#E#", 5, "5E0"},
        {"###.#E#", 123456, "123.5E3"},
        {"#,###.##", 1e20, "100,000,000,000,000,000,000.00"}, // no trace of the nudge
        {"#", 123456789012345.0, "123456789012345"},
        {"#.##", 0.005, "0.01"},
        {"#.##", 0.125, "0.13"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumberMask(Q(c.mask), currDollar, c.x), Q(c.text)) << c.mask << " with " << c.x;
}

TEST(FormatNumberRec, SIGroupingAndDecimalComma)
{
    // The record is changed step by step, so each check relies on the fields set before it.
    // SIComma swaps the grouping comma for SICommaChar, a blank unless set, and SICommaDecimal
    // swaps the point for a comma.
    TNumberMask m = ParseNumberMask(QStringLiteral("#,###.##"));
    m.SIComma = true;
    EXPECT_EQ(FormatNumberRec(m, currDollar, 1234.5), QStringLiteral("1 234.50"));
    m.SICommaDecimal = true;
    EXPECT_EQ(FormatNumberRec(m, currDollar, 1234.5), QStringLiteral("1 234,50"));
    m.SICommaChar = QChar(0x2009); // thin space
    EXPECT_EQ(FormatNumberRec(m, currDollar, 1234567.5), QStringLiteral("1\u2009234\u2009567,50"));
    // A grouping "." is not the decimal point: neither trimmed, nor padded
    // as one, nor turned into the decimal comma.
    m.SICommaChar = QLatin1Char('.');
    // SICommaDecimal is still on from above, hence a grouping point and a decimal comma in one
    // text.
    EXPECT_EQ(FormatNumberRec(m, currDollar, 1234.5), QStringLiteral("1.234,50"));
    // Every decimal of this mask is optional, so zeros are trimmed together with the decimal
    // point. Trimming that took the grouping point for the decimal one would cut 1.000 down to 1.
    TNumberMask whole = ParseNumberMask(QStringLiteral("#,###.--"));
    whole.SIComma = true;
    whole.SICommaChar = QLatin1Char('.');
    EXPECT_EQ(FormatNumberRec(whole, currDollar, 1000), QStringLiteral("1.000"));
    EXPECT_EQ(FormatNumberRec(whole, currDollar, 234155), QStringLiteral("234.155"));
    // Padding still goes to the four # before the point, so 5 gets three blanks although its
    // decimals are gone.
    EXPECT_EQ(FormatNumberRec(whole, currDollar, 5), QStringLiteral("   5"));
}

// The $ in a mask is a placeholder: the currency type passed in picks the character shown. A minus
// goes in front of that character.
TEST(FormatNumberRec, CurrencyCharacters)
{
    struct Case { TCurrencyType type; char16_t sign; };
    const Case cases[] = {{currDollar, u'$'}, {currPound, u'\u00A3'}, {currEuro, u'\u20AC'}, {currYen, u'\u00A5'}};
    for (const Case &c : cases) {
        EXPECT_EQ(CurrencyChar(c.type), QChar(c.sign));
        EXPECT_EQ(FormatNumberMask(QStringLiteral("$#.##"), c.type, 3), QChar(c.sign) + QStringLiteral("3.00"));
        EXPECT_EQ(FormatNumberMask(QStringLiteral("$#.##"), c.type, -3), QStringLiteral("-") + QChar(c.sign) + QStringLiteral("3.00"));
    }
}

TEST(FormatNumberRec, ExtremeValuesAndMasksStayBounded)
{
    // A null text marks a case where only the length is limited. The largest double has 309 digits
    // before the point, and -1e300 has 301 digits plus 100 grouping commas, so both stay below 450
    // with sign and decimals.
    struct Case { const char *mask; double x; const char *text; };
    // Infinity and NaN skip the digits of the mask but keep its way of showing negatives, as in
    // "(INF)". The last case rounds to 1.80E308, which is more than a double can hold, so that
    // value can exist only as text.
    const Case cases[] = {
        {"#.##", Inf, "INF"},
        {"#.##", -Inf, "-INF"},
        {"(#.##)", -Inf, "(INF)"},
        {"#.##", std::nan(""), "NAN"},
        {"#.##E##", Inf, "INF"},
        {"#.##", 1.7976931348623157e308, nullptr},
        {"#,###.##", -1e300, nullptr},
        {"#.##E##", 1e-320, "1.00E-320"},      // the nudge of 1e-10 must not show
        {"#.##E##", 1.2345e-12, "1.23E-12"},
        {"#.#############", 1.5, "1.5000000000000"},
        {"#.##E##", 1.7976931348623157e308, "1.80E308"},
    };
    for (const Case &c : cases) {
        const QString s = FormatNumberMask(Q(c.mask), currDollar, c.x);
        if (c.text)
            EXPECT_EQ(s, Q(c.text)) << c.mask << " with " << c.x;
        else
            EXPECT_LT(s.size(), 450) << c.mask << " with " << c.x;
    }
    // A mask asking for a thousand decimals shows the platform's 18 at most.
    const QString many = QStringLiteral("#.") + QString(1000, QLatin1Char('#'));
    EXPECT_EQ(FormatNumberMask(many, currDollar, 0.5), QStringLiteral("0.500000000000000000"));
    const QString manyExp = QStringLiteral("#.") + QString(1000, QLatin1Char('#')) + QStringLiteral("E#");
    EXPECT_LE(FormatNumberMask(manyExp, currDollar, 1.5).size(), 30);
    const QString wideExp = QString(1000, QLatin1Char('#')) + QStringLiteral("E#");
    // The thousand # before the E may fill the text, so the limit leaves 30 characters for
    // everything else.
    EXPECT_LE(FormatNumberMask(wideExp, currDollar, 1.5).size(), 1030);
}

TEST(NudgeForRounding, AwayFromZero)
{
    EXPECT_EQ(NudgeForRounding(0), 0);
    // EXPECT_DOUBLE_EQ allows 4 units in the last place, about 9e-16 near 1. A missing nudge of
    // 1e-14 would still be noticed.
    EXPECT_DOUBLE_EQ(NudgeForRounding(1), 1 + 1e-14);
    EXPECT_DOUBLE_EQ(NudgeForRounding(-1), -1 - 1e-14);
    // A step of the same relative size would overflow to infinity here, so the largest double has
    // to come back unchanged.
    EXPECT_EQ(NudgeForRounding(1.7976931348623157e308), 1.7976931348623157e308);
}

// Trailing zeros are cut until as many decimals are left as the mask has # after the point.
// "#.#--" requires one, so 2.000 becomes 2.0; when none is required the point goes as well.
TEST(TrimMaskZeros, KeepsRequiredDecimals)
{
    struct Case { const char *mask, *in, *out; };
    const Case cases[] = {
        {"#.#--", "2.500", "2.5"},
        {"#.#--", "2.000", "2.0"},
        {"#.---", "2.000", "2"},
        {"#.##", "2.00", "2.00"},            // nothing optional: untouched
        {"#,###.--", "1,000.00", "1,000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrimMaskZeros(Q(c.in), ParseNumberMask(Q(c.mask))), Q(c.out)) << c.mask << " " << c.in;
}

// Text without an E passes through unchanged, but once there is an E a whole number has to follow.
// The plus sign and leading zeros of the exponent are dropped, so E+0004 becomes E4.
TEST(FormatMaskExponent, RejectsMalformedExponents)
{
    const TNumberMask m = ParseNumberMask(QStringLiteral("#.##E#"));
    EXPECT_EQ(FormatMaskExponent(QStringLiteral("1.23"), m, 1.23), QStringLiteral("1.23"));
    EXPECT_EQ(FormatMaskExponent(QStringLiteral("1.23E+0004"), m, 1.23e4), QStringLiteral("1.23E4"));
    EXPECT_THROW(FormatMaskExponent(QStringLiteral("1.23E"), m, 1), ConvertError);
    EXPECT_THROW(FormatMaskExponent(QStringLiteral("1.23E+x"), m, 1), ConvertError);
}

TEST(ParseNumberText, DisplayedNumbersReadBack)
{
    struct Case { const char *text; TCurrencyType type; double value; };
    // Currency sign, grouping commas, blanks and the @CNUM{} wrapper are taken off before the
    // number is read. Parentheses negate what they enclose, so "(2.50)" is -2.5 and "(-5)" is 5.
    const Case cases[] = {
        {"$1,234.50", currDollar, 1234.5},
        {"(2.50)", currDollar, -2.5},
        {"@CNUM{1,000}", currDollar, 1000},
        {"INF", currDollar, Inf},
        {"-INF", currDollar, -Inf},
        {"1 000", currDollar, 1000},
        {"-$1,234.50", currDollar, -1234.5},
        {"$(3.00)", currDollar, -3},
        {"\u20AC12", currEuro, 12},
        {"\u00A312.5", currPound, 12.5},
        {"1.5E3", currDollar, 1500},
        {"1.5e-3", currDollar, 0.0015},
        {".5", currDollar, 0.5},
        {"5.", currDollar, 5},
        {"+7", currDollar, 7},
        {"1e-400", currDollar, 0},              // underflow reads as 0
        {"(-5)", currDollar, 5},
    };
    // The comparison is exact, so the text must convert to the same double that the compiler
    // chooses for the literal.
    for (const Case &c : cases)
        EXPECT_EQ(ParseNumberText(Q(c.text), c.type), c.value) << c.text;
}

TEST(ParseNumberText, TextThatIsNoNumberRaises)
{
    // The currency sign has to fit the type: the euro text is refused under currDollar, though the
    // test above reads the same text under currEuro. Infinity is accepted as INF or -INF, but not
    // in lower case, in parentheses or with more characters behind it.
    const char *bad[] = {"abc", "", "$", "()", "inf", "@CNUM{1}x", "1.2.3", "1e", "1e+", "--1", "0x10",
                         "1_000", "\u20AC12", "12\t", "INF5", "(INF)", "."};
    for (const char *text : bad)
        EXPECT_THROW(ParseNumberText(Q(text), currDollar), ConvertError) << text;
    // The loop has already shown that this text raises. This block looks at the message, which
    // must quote the input.
    try {
        ParseNumberText(QStringLiteral("abc"), currDollar);
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid floating point value"));
    }
    // A number too large for a double raises a different error from malformed text, while one too
    // small reads as 0 in the test above.
    EXPECT_THROW(ParseNumberText(QStringLiteral("1e400"), currDollar), FloatOverflowError);
}

TEST(FormatNumberMask, FormattedTextsReadBack)
{
    const char *masks[] = {"#,###.##", "$(#.##)", "$#,###.##", "-.###", "#.-----", "#.##E##", "##.#E##"};
    const double values[] = {0, 1234.5, -1234.5, 0.125, -3, 98765.4321, 1e-3};
    for (const char *mask : masks) {
        const TNumberMask m = ParseNumberMask(Q(mask));
        const int shown = m.Exponent ? 3 : m.Decimals;
        for (double x : values) {
            // Masks with several # before the point put blanks in front of short numbers, and the
            // parser has to accept them.
            const QString s = FormatNumberRec(m, currDollar, x);
            const double back = ParseNumberText(s, currDollar);
            // Negative numbers lose one exponent digit place to the sign.
            const double tolerance = m.Exponent ? std::fabs(x) * 5e-2 : 0.5 * std::pow(10.0, -shown);
            // The extra 1e-12 is needed for ties. 0.125 is shown as 0.13 with two decimals, and in
            // binary the difference comes out a trace above the tolerance of 0.005.
            EXPECT_NEAR(back, x, tolerance + 1e-12) << mask << " " << x << " -> " << s.toStdString();
        }
    }
}

// The number is rounded to n significant digits and written in full, without an exponent. Zeros
// replace the digits rounded off before the point, so 1234.5 with 3 gives 1230, and trailing zeros
// after the point are dropped.
TEST(FormatSignificant, SignificantDigits)
{
    struct Case { int n; double x; const char *text; };
    // No nudge helps here, unlike with the masks: 0.95 goes down to 0.9, while "#.##" turns 1.005
    // into 1.01.
    const Case cases[] = {
        {3, 1234.5, "1230"},
        {3, 0.012345, "0.0123"},
        {3, 2, "2"},
        {3, 0, "0"},
        {2, 0.5, "0.5"},
        {2, 9.99, "10"},        // «10.0» has a digit too many
        {3, -1234.5, "-1230"},
        {3, -0.012345, "-0.0123"},
        {4, 1.5, "1.5"},
        {6, 123456789, "123457000"},
        {3, 1235, "1240"},      // 123.5 rounds to even at the tens
        {3, 1245, "1240"},
        {1, 0.96, "1"},
        {1, 0.95, "0.9"},       // 0.95 is held as 0.94999...
        {3, 1.2345e-20, "0.0000000000000000000123"},
        {3, 1e-20, "0.00000000000000000001"},
        {3, Inf, "INF"},
        {3, -Inf, "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatSignificant(c.n, c.x), Q(c.text)) << c.n << ", " << c.x;
    // NaN gives an empty text here, whereas a mask shows it as NAN.
    EXPECT_EQ(FormatSignificant(3, std::nan("")), QString());
    // 5e-324 needs 323 zeros after the point before its six digits, 331 characters in all.
    EXPECT_LT(FormatSignificant(6, 5e-324).size(), 400);
    EXPECT_LT(FormatSignificant(6, 1e300).size(), 400);
    EXPECT_THROW(FormatSignificant(0, 1), RangeError);
}
