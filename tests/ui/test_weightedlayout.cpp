#include "ui/weightedlayout.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(WeightedLayout, SharesWidthByWeights)
{
    struct Case
    {
        int width;
        int keepFree;
        QList<int> weights;
        QList<int> want;
    };
    const Case cases[] = {
        // 690 pixels, 30 kept free, weights summing to 22: each unit is 30 pixels.
        {690, 30, {1, 2, 3, 4, 5, 7}, {30, 60, 90, 120, 150, 210}},
        // The unit is truncated toward zero: (1000 - 30) / 7 = 138.57 -> 138.
        {1000, 30, {1, 2, 4}, {138, 276, 552}},
        // Weight 0 keeps the column's own width.
        {330, 30, {1, 0, 2}, {100, -1, 200}},
        // Nothing to share: every width left alone.
        {500, 30, {0, 0}, {-1, -1}},
        {500, 30, {}, {}},
        // Too narrow: each unit still one pixel, no column vanishes.
        {20, 30, {1, 3}, {1, 3}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(weightedWidths(c.width, c.keepFree, c.weights), c.want) << c.width;
    EXPECT_EQ(weightUnit(690, 30, 22), 30);
    EXPECT_EQ(weightUnit(690, 30, 0), 0);
    EXPECT_FALSE(isWide(1152));
    EXPECT_TRUE(isWide(1153));
}
