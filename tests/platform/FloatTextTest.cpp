/*
 * Checks how doubles become text and are read back. FloatToStr rounds to 15 significant digits,
 * FloatToStrExact writes as many as the value needs, and TryStrToFloat reads both. Tables fix the
 * chosen forms, and a pseudo-random run proves the exact form by a round trip.
 */
#include "platform/FloatText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct TextCase {
    double x;
    const char *text;
};

// Every value of the table written by Write gives its text.
template <std::size_t N>
void expectTexts(QString (*Write)(double), const TextCase (&cases)[N])
{
    for (const TextCase &c : cases)
        EXPECT_EQ(Write(c.x), QLatin1String(c.text)) << c.text;
}

} // namespace

TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    // The cases sit on both sides of each switch in notation: 15 digits before the point stay
    // plain while 1e15 takes an exponent, and 0.0001 stays plain while 0.00001 does not.
    const TextCase cases[] = {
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
    expectTexts(FloatToStr, cases);
}

TEST(FloatToStrExact, FewestDigitsThatReadBack)
{
    const TextCase cases[] = {
        {0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {100, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.234567890123456E15"},
        {0.00001, "1E-5"},
        {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E308"},
        {HUGE_VAL, "INF"},
    };
    expectTexts(FloatToStrExact, cases);
}

// A value that needs more than 15 digits comes back as the same double; the
// 15-digit text would not.
TEST(FloatToStrExact, EveryValueReadsBackUnchanged)
{
    // The fixed seed makes each run test the same values. It must not be zero, since the shifts
    // and xors below would then yield zero for ever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    int differentAt15 = 0;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double x;
        // Odd rounds take the bits as a double, reaching extreme exponents; infinities and NaN are
        // skipped. Even rounds give everyday sizes, from -500000 to about 503009.
        if (i % 2) {
            std::memcpy(&x, &state, sizeof x);
            if (!std::isfinite(x))
                continue;
        } else {
            x = double(state % 1000000007) / 997.0 - 500000.0;
        }
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStrExact(x), back)) << FloatToStrExact(x).toStdString();
        ASSERT_EQ(back, x) << FloatToStrExact(x).toStdString();
        double at15 = 0;
        // Rounding to 15 digits can push a value near the largest double out of range, so a text
        // that fails to read is passed over.
        if (TryStrToFloat(FloatToStr(x), at15) && at15 != x)
            ++differentAt15;
    }
    EXPECT_GT(differentAt15, 0) << "the case the exact form is for";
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
        // On failure only the returned flag is checked, not what is left in v.
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QLatin1String(c.text), v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}
