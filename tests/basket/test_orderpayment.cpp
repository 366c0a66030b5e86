/*
 * Checks that IndirimliTutar takes a positive percentage off the amount, even a negative amount,
 * and returns it unchanged when the percentage is zero or negative; it also fixes the payment
 * constants' values.
 */
#include "basket/orderpayment.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(IndirimliTutar, SubtractsAPositivePercentageOnly)
{
    struct Case
    {
        double amount, percentage, expected;
    } cases[] = {
        {200, 10, 180}, {200, 0, 200}, {200, -5, 200}, {200, 100, 0}, {99.9, 2.5, 97.4025}, {-200, 10, -180},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(IndirimliTutar(c.amount, c.percentage), c.expected) << c.amount << " " << c.percentage;
    EXPECT_EQ(sNormal, 0);
    EXPECT_EQ(sTekCEkim, 1);
    EXPECT_EQ(sNakit, 2);
}

} // namespace
} // namespace velkor
