/*
 * Pins down two-decimal rounding and picture-pattern formatting under Turkish and English locales.
 * Rounding works on the double as stored and takes halves away from zero, so literals stored
 * slightly below a half round down. formatNumber rounds the same way before it inserts the
 * locale's group and decimal separators, and it names non-finite values instead of formatting
 * digits.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

// Turkish groups with '.' and marks decimals with ',', while English does the reverse, so every
// case checks both placements.
const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(Numbers, TwoDecimalRoundingTakesHalvesAwayFromZeroOnTheStoredValue)
{
    struct Case
    {
        double value, expected;
    } cases[] = {
        // 2.675, 1.005 and 9.995 are stored just below the half; 0.125 and 0.005 exactly on it
        // or above it.
        {1.005, 1.0},
        {2.675, 2.67},
        {-2.675, -2.67},
        {-1.005, -1.0},
        {0.125, 0.13},
        {-0.125, -0.13},
        {1.0049999, 1.0},
        {9.995, 9.99},
        {0.1 + 0.2, 0.3},
        {-0.004, 0.0},
        {0.0, 0.0},
        {180.0, 180.0},
        {1234567.885, 1234567.89},
        {0.005, 0.01},
        {0.0049, 0.0},
        {123456789012.345, 123456789012.35},
        {1e300, 1e300},
    };
    // setprecision(17) prints the stored value, so a failing case shows which side of the half it
    // sits on.
    for (const Case &c : cases)
        EXPECT_EQ(IkiHaneYuvarla(c.value), c.expected) << std::setprecision(17) << c.value;

    EXPECT_FALSE(std::signbit(IkiHaneYuvarla(-0.004))); // no negative zero reaches a total
    EXPECT_TRUE(std::isnan(IkiHaneYuvarla(std::numeric_limits<double>::quiet_NaN())));
    // The second argument is the number of decimals. With 0, halves go away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    EXPECT_EQ(roundDecimal(2.5, 0), 3.0);
    EXPECT_EQ(roundDecimal(-2.5, 0), -3.0);
    EXPECT_EQ(roundDecimal(1.23456, 4), 1.2346);
}

// '#' is an optional digit and '0' a forced one. So 5 under #,###,##00.00 gets a leading zero
// (05,00), and a pattern with no '0' before the point drops the integer zero (,50). Values that
// round to zero lose their sign, as -0.001 gives 0,00, while -0.005 rounds to -0.01 and keeps its
// sign.
TEST(Numbers, PicturePatternsInTurkishAndEnglish)
{
    const QString money = QString::fromLatin1(kMoneyPattern);              // #,###,##0.00
    const QString twoDigits = QString::fromLatin1(kMoneyPatternTwoDigits); // #,###,##00.00
    struct Case
    {
        double value;
        QString pattern;
        const char *turkish;
        const char *english;
    } cases[] = {
        {1234.5, money, "1.234,50", "1,234.50"},
        {0.0, money, "0,00", "0.00"},
        {0.0, twoDigits, "00,00", "00.00"},
        {5.0, money, "5,00", "5.00"},
        {5.0, twoDigits, "05,00", "05.00"},
        {1234.0, twoDigits, "1.234,00", "1,234.00"},
        {0.5, money, "0,50", "0.50"},
        {1.005, money, "1,00", "1.00"},
        {2.675, money, "2,67", "2.67"},
        {0.125, money, "0,13", "0.13"},
        {999.995, money, "1.000,00", "1,000.00"},
        {-1234567.891, money, "-1.234.567,89", "-1,234,567.89"},
        {-0.001, money, "0,00", "0.00"},
        {-0.005, money, "-0,01", "-0.01"},
        {123.0, QStringLiteral("0"), "123", "123"},
        {1234567.0, QStringLiteral("0.00"), "1234567,00", "1234567.00"},
        {12.3, QStringLiteral("#,##0.###"), "12,3", "12.3"},
        {0.5, QStringLiteral("#,###,##.00"), ",50", ".50"},
        {98765432109.875, money, "98.765.432.109,88", "98,765,432,109.88"},
        {1e15, money, "1.000.000.000.000.000,00", "1,000,000,000,000,000.00"},
        {1.5e20, money, "150.000.000.000.000.000.000,00", "150,000,000,000,000,000,000.00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.pattern, kTurkish), QString::fromUtf8(c.turkish))
            << c.value << " " << c.pattern.toStdString();
        EXPECT_EQ(formatNumber(c.value, c.pattern, kEnglish), QString::fromUtf8(c.english))
            << c.value << " " << c.pattern.toStdString();
    }
}

TEST(Numbers, NonFiniteValuesAreNamedNotCrashed)
{
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), QString::fromLatin1(kMoneyPattern), kEnglish),
              QStringLiteral("NAN"));
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), QString::fromLatin1(kMoneyPattern), kEnglish),
              QStringLiteral("-INF"));
    // DBL_MAX has 309 integer digits. Grouped in threes, they add 102 separators; the point and
    // two decimals add 3 more, giving 414 characters.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::max(), QString::fromLatin1(kMoneyPattern), kEnglish).size(),
              309 + 102 + 3);
}

} // namespace
} // namespace velkor
