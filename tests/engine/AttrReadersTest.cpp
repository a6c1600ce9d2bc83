#include "engine/ZynAttrReaders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(AttrReaders, Bool)
{
    struct Case { const char *text; bool def; bool expected; };
    const Case cases[] = {
        {" On ", false, true}, {"no", true, false}, {"  ", true, true}, {"", false, false},
        {"\tYES\r\n", false, true}, {"TRUE", false, true}, {"1", false, true}, {"2", true, false},
        {"0", true, false}, {"yes please", true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AttrToBool(QString::fromLatin1(c.text), c.def), c.expected) << '"' << c.text << '"';
}

TEST(AttrReaders, Int)
{
    struct Case { const char *text; int def; int expected; };
    const Case cases[] = {
        {" 12", 0, 12}, {"12 ", 7, 7}, {"", 5, 5}, {"   ", 5, 5}, {"-3", 0, -3}, {"+4", 0, 4},
        {"$1F", 0, 31}, {"$80000005", 0, int(0x80000005u)}, {"-$10", 0, -16}, {"$", 9, 9},
        {"1.5", 9, 9}, {"abc", 9, 9}, {"2147483647", 0, 2147483647}, {"2147483648", 9, 9},
        {"-2147483648", 0, -2147483647 - 1}, {"$100000000", 9, 9}, {"\t12", 9, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AttrToInt(QString::fromLatin1(c.text), c.def), c.expected) << '"' << c.text << '"';

    EXPECT_EQ(AttrToIntPercent(QStringLiteral("75%"), 0), 75);
    EXPECT_EQ(AttrToIntPercent(QStringLiteral("50 %"), 3), 3);
    EXPECT_EQ(AttrToIntPercent(QStringLiteral("50"), 3), 50);
    EXPECT_EQ(AttrToIntPercent(QStringLiteral("%"), 3), 3);
}

TEST(AttrReaders, Float)
{
    struct Case { const char *text; double def; double expected; };
    const Case cases[] = {
        {" 1.5 ", 0, 1.5}, {"-2e3", 0, -2000}, {".5", 0, 0.5}, {"3.", 0, 3}, {"", 7, 7},
        {"1,5", 7, 7}, {"1e", 7, 7}, {"e5", 7, 7}, {"1e999", 7, 7}, {"nan", 7, 7}, {"inf", 7, 7},
        {"0x10", 7, 7}, {"1.5.2", 7, 7},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AttrToFloat(QString::fromLatin1(c.text), c.def), c.expected) << '"' << c.text << '"';
}

TEST(AttrReaders, IndexStrAndColor)
{
    const QStringList names{QStringLiteral("exercise"), QStringLiteral("guided")};
    EXPECT_EQ(AttrToIndex(QStringLiteral("Guided"), names, 0), 1);
    EXPECT_EQ(AttrToIndex(QStringLiteral(" guided"), names, 0), 0) << "not trimmed";
    EXPECT_EQ(AttrToIndex(QString(), names, -1), -1);
    // Case is folded as Unicode folds it, first letters included: the Kelvin
    // sign is a "k", the long s an "s"; "@" and "`" differ only in the case
    // bit and are still not one letter.
    const QStringList units{QStringLiteral("kelvin"), QStringLiteral("seconds"), QStringLiteral("`at"),
                            QStringLiteral("")};
    EXPECT_EQ(AttrToIndex(QStringLiteral("\u212Aelvin"), units, -1), 0);
    EXPECT_EQ(AttrToIndex(QStringLiteral("\u017Fecond\u017F"), units, -1), 1);
    EXPECT_EQ(AttrToIndex(QStringLiteral("SECONDS"), units, -1), 1);
    EXPECT_EQ(AttrToIndex(QStringLiteral("@at"), units, -1), -1);
    EXPECT_EQ(AttrToIndex(QStringLiteral("`AT"), units, -1), 2);
    EXPECT_EQ(AttrToIndex(QString(), units, -1), 3);
    EXPECT_EQ(AttrToIndex(QStringLiteral("kelvins"), units, -1), -1);

    EXPECT_EQ(AttrToStr(QString(), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(AttrToStr(QStringLiteral(" "), QStringLiteral("d")), QStringLiteral(" "));

    EXPECT_EQ(AttrToColor(QStringLiteral("clRed"), clBlack), clRed);
    EXPECT_EQ(AttrToColor(QStringLiteral("clbtnface"), clBlack), clBtnFace);
    EXPECT_EQ(AttrToColor(QStringLiteral("$00FF0000"), clBlack), clBlue);
    EXPECT_EQ(AttrToColor(QStringLiteral(" 255"), clBlack), clRed);
    EXPECT_EQ(AttrToColor(QStringLiteral("reddish"), clWhite), clWhite);
    EXPECT_EQ(AttrToColor(QString(), clWhite), clWhite);
}
