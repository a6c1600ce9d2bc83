// Float pictures as tick labels and readouts use them.
#include "support/TestSupport.h"
#include "utils/FormatFloat.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FormatFloat, Pictures)
{
    struct Case {
        const char *picture;
        double x;
        const char *text;
    };
    // A section picture picks its part by sign: -5 takes "(0)" and gets no minus of its own, and 0
    // takes the quoted text. A value that rounds to zero loses its sign, so -0.001 gives "0".
    // Rounding can carry: 999.999 becomes 1000.00, whose optional zeros are dropped, and 99999
    // becomes 10.00E4, written "1.00E5".
    const Case cases[] = {
        {"##0.##", 2, "2"},
        {"##0.##", 2.5, "2.5"},
        {"##0.##", -10, "-10"},
        {"##0.##", 1.0 / 3, "0.33"},
        {"##0.##", 0, "0"},
        {"##0.##", -0.001, "0"},
        {"##0.##", 1234.567, "1234.57"},
        {"##0.##", 0.005, "0.01"},
        {"##0.##", 999.999, "1000"},
        {"0.00", 3, "3.00"},
        {"0.00", -0.5, "-0.50"},
        {"00", 5, "05"},
        {"#", 0, ""},
        {".##", 0.5, ".5"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 12, "12.00"},
        {"#,##0", -1000, "-1,000"},
        {"$#,##0.00", 5, "$5.00"},
        {"0.0E+00", 12345, "1.2E+04"},
        {"0.0E+00", 0.00012, "1.2E-04"},
        {"0.00E-0", 99999, "1.00E5"},
        {"0;(0);'zero'", 5, "5"},
        {"0;(0);'zero'", -5, "(5)"},
        {"0;(0);'zero'", 0, "zero"},
        {"0 'kg'", 12, "12 kg"},
        {"", 2.5, "2.5"},
        {"", 1e20, "1E20"},
        {"", -1.5e-5, "-1.5E-5"},
    };
    // The failure text adds picture and value, since several rows share a picture and the compared
    // strings alone would not identify the row.
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.x), QString::fromLatin1(c.text))
            << c.picture << " " << c.x;
    // Infinities and NaN have no digits to lay out, so the fixed words replace the picture.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), std::nan("")), QStringLiteral("NAN"));
    // Far more places than a double holds stay bounded.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0000000000000000000000000"), 0.5).size(), 20);
}
