/*
 * Checks the conversions between TColor values, their texts and QColor. Names and hex texts must
 * survive a round trip, looser spellings are read as well, and text that is no colour gives an
 * empty optional.
 */
#include "platform/Color.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

TEST(Color, NamesAndHexTextsRoundTrip)
{
    struct Case { TColor value; const char *text; };
    const Case cases[] = {
        {clRed, "clRed"}, {clBtnFace, "clBtnFace"}, {clNone, "clNone"},
        {clWindowText, "clWindowText"}, {0x00123456, "$00123456"}, {TColor(0x8000001F), "$8000001F"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorToString(c.value), QString::fromLatin1(c.text));
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(Color, ReadsLooseSpellingsAndRejectsJunk)
{
    EXPECT_EQ(StringToColor(QStringLiteral(" clred ")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("$ff")), clRed);
    // As a 32-bit pattern, -2147483633 is 0x8000000F, the value of clBtnFace.
    EXPECT_EQ(StringToColor(QStringLiteral("-2147483633")), clBtnFace);
    struct Case { const char *text; std::optional<TColor> value; };
    const Case cases[] = {
        {"CLBTNFACE", clBtnFace}, {"cL3dDkShadow", cl3DDkShadow}, {"\tclNone\r\n", clNone},
        {" $0000FF ", clRed}, {"-$1", TColor(-1)}, {"cl", std::nullopt}, {"clRedd", std::nullopt},
        {"c1", std::nullopt}, {"$", std::nullopt}, {"-$", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_FALSE(StringToColor(QStringLiteral("reddish")));
    EXPECT_FALSE(StringToColor(QStringLiteral("")));
    // Nine hex digits do not fit in 32 bits, so the text is refused instead of being cut short.
    EXPECT_FALSE(StringToColor(QStringLiteral("$123456789")));
}

TEST(Color, ResolvesToRgb)
{
    EXPECT_EQ(toQColor(clBlue), QColor(0, 0, 255));
    // Red is in the lowest byte: 0x00123456 has red 0x56, green 0x34 and blue 0x12, the reverse of
    // the usual RGB notation.
    EXPECT_EQ(toQColor(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(toQColor(clWindow), QColor(255, 255, 255));
    EXPECT_FALSE(toQColor(clNone).isValid());
    EXPECT_EQ(fromQColor(QColor(0x56, 0x34, 0x12)), 0x00123456);
}
