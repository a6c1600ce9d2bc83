// Binary data as text lines: the base64 lines of figure pictures and the
// older uuencode line form.
#include "utils/TextLineCodec.h"

#include <QBuffer>
#include <gtest/gtest.h>

// Three bytes become four characters, so 45 bytes fill a line of 60. 100 bytes make two full lines
// and leave 10 bytes, which take 16 characters, the last two of them padding.
TEST(TextLineCodec, Base64LinesOf45Bytes)
{
    QByteArray bytes;
    // The values wrap past 255, so bytes above 127 are covered too.
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i * 7 + 3));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    QStringList lines;
    StreamToBase64Lines(stream, lines);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 60);
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_EQ(lines[2].size(), 16);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("==")));
    EXPECT_EQ(lines, BytesToBase64Lines(bytes));

    QByteArray back;
    QBuffer out(&back);
    out.open(QIODevice::WriteOnly);
    Base64LinesToStream(lines, out);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(Base64LinesToBytes(lines), bytes);
}

TEST(TextLineCodec, OneLineBothModes)
{
    const QByteArray abc("abc");
    EXPECT_EQ(EncodeTextLine(TTextLineMode::tlBase64, abc), QStringLiteral("YWJj"));
    EXPECT_EQ(EncodeTextLine(TTextLineMode::tlBase64Alt, abc), QStringLiteral("YWJj"));
    // Blanks are skipped, and reading stops at the first =.
    for (const char *line : {"YWJj", "YW Jj", "YWJj====", "YWJj=ignored"})
        EXPECT_EQ(DecodeTextLine(TTextLineMode::tlBase64, QString::fromLatin1(line)), abc) << line;
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlBase64, QStringLiteral("QQ==")), QByteArray("A"));
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlBase64, QString()), QByteArray());

    // The first character is 32 plus the byte count, so # (35) announces 3 bytes. Each further
    // character carries six bits, again with 32 added.
    EXPECT_EQ(EncodeTextLine(TTextLineMode::tlUUEncode, abc), QStringLiteral("#86)C"));
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlUUEncode, QStringLiteral("#86)C")), abc);
    // The ~ lies 94 above the blank, more than six bits can hold, so the line yields nothing.
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlUUEncode, QStringLiteral("~86)C")), QByteArray());
    // A zero value is written as the backquote and read back.
    const QByteArray zeros(4, '\0');
    const QString uu = EncodeTextLine(TTextLineMode::tlUUEncode, zeros);
    EXPECT_FALSE(uu.contains(QLatin1Char(' ')));
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlUUEncode, uu), zeros);
    // A count beyond the characters given reads what is there.
    EXPECT_EQ(DecodeTextLine(TTextLineMode::tlUUEncode, QStringLiteral("M86)C")), abc);
}

// Positions count from 1, and 0 means not found. A negative n counts from the end, and 0 acts like
// 1.
TEST(TextLineCodec, NthNonPadCharPos)
{
    struct Case {
        char pad;
        const char *text;
        int n, pos;
    } cases[] = {{'=', "QQ==", -1, 2}, {' ', "  ab", 1, 3}, {' ', "   ", 1, 0}, {' ', "  ab", 0, 3},
                 {' ', "a b ", -2, 1}, {' ', "ab", 3, 0},   {'=', "", -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(NthNonPadCharPos(QLatin1Char(c.pad), QString::fromLatin1(c.text), c.n), c.pos) << c.text << c.n;
}
