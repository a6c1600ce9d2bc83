/*
 * Sets a German default locale, then checks that UseUSFormatSettings brings back the decimal point
 * and the comma for grouping.
 */
#include "utils/KivStrUtils.h"
#include <QLocale>

#include "support/TestSupport.h"
#include <gtest/gtest.h>

TEST(UseUSFormatSettings, NumbersUseThePointWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UseUSFormatSettings();
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
}
