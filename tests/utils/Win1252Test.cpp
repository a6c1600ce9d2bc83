/*
 * Checks the conversion between code page bytes and Unicode characters in both directions, and
 * that characters without a code give -1.
 */
#include "utils/Win1252.h"
#include <gtest/gtest.h>

TEST(Win1252, MapsTheHighCodesBothWays)
{
    struct Case { unsigned char code; char16_t unicode; };
    // 0x81 has no character of its own and maps to U+0081, so it survives both directions.
    const Case cases[] = {
        {0x24, u'$'}, {0x80, u'\u20AC'}, {0xA3, u'\u00A3'}, {0xA5, u'\u00A5'},
        {0x96, u'\u2013'}, {0x9F, u'\u0178'}, {0xFF, u'\u00FF'}, {0x81, u'\u0081'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(win1252::toUnicode(c.code).unicode(), c.unicode) << int(c.code);
        EXPECT_EQ(win1252::fromUnicode(QChar(c.unicode)), c.code) << int(c.code);
    }
}

TEST(Win1252, CharactersOutsideTheCodePageHaveNoCode)
{
    EXPECT_EQ(win1252::fromUnicode(QChar(u'\u03B1')), -1);
    EXPECT_EQ(win1252::fromUnicode(QChar(u'\u0080')), -1); // the euro took its place
}
