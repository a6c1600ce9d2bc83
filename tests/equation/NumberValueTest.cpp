#include "equation/KivEqTextParser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(NumberValues, ShortNumbersConvertLikeTheGeneralConversion)
{
    // Rows convert numbers of up to 15 digits on a fast path; it must give
    // exactly the double the general conversion gives.
    const char *texts[] = {
        "0", "7", "0.1", "0.3", "1.", "12.345", "999999999999999", "0.000000000000001", "123456789.012345",
        "9007199254740993", "1234567890123456.5", "00000000000000012", "3.14159265358979",
    };
    for (const char *t : texts) {
        const QString text = QString::fromLatin1(t);
        double value = -1;
        ASSERT_TRUE(TryParseEqNumber(text, value, ecDollar, 0)) << t;
        EXPECT_EQ(value, text.toDouble()) << t;
    }
}
