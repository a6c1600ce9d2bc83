#include "platform/FloatText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    const struct {
        double x;
        const char *text;
    } cases[] = {
        {0, "0"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.5, "-2.5"},
        {100, "100"},
        {1234.5, "1234.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
        {2.675, "2.675"},
        {HUGE_VAL, "INF"},
        {-HUGE_VAL, "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.x), QLatin1String(c.text)) << c.text;
}

TEST(TryStrToFloat, AcceptsDecimalNumbersOnly)
{
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {" 1.5 ", true, 1.5}, {"1e3", true, 1000}, {".5", true, 0.5}, {"5.", true, 5},
        {"-2", true, -2}, {"+2", true, 2}, {"-.25E-1", true, -0.025},
        {"", false, 0}, {".", false, 0}, {"e5", false, 0}, {"1,000", false, 0}, {"abc", false, 0},
        {"inf", false, 0}, {"nan", false, 0}, {"1e999", false, 0}, {"1e", false, 0}, {"0x10", false, 0},
    };
    for (const auto &c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QLatin1String(c.text), v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}
