/*
 * Checks three small editors in one test: the busy indicator counts overlapping loads, the money
 * box formats Turkish amounts to two decimals, and the quantity box clamps at 1.
 */
#include "ui/busyindicator.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(SmallEditors, BusyMoneyAndQuantity)
{
    QWidget host;
    auto *busy = new BusyIndicator(&host);
    host.show();
    EXPECT_FALSE(busy->isVisible()); // hidden until a load starts
    busy->start();
    busy->start(); // two overlapping loads
    EXPECT_TRUE(busy->isVisible());
    // One stop of two leaves it shown: each start needs its own stop.
    busy->stop();
    EXPECT_TRUE(busy->isVisible());
    busy->stop();
    EXPECT_FALSE(busy->isVisible());
    busy->stop(); // unbalanced stop is harmless
    EXPECT_FALSE(busy->isRunning());

    MoneyBox money;
    money.setNumberLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    money.setValue(1234567.891);
    EXPECT_EQ(money.text(), QStringLiteral("1.234.567,89"));
    // -0.005 rounds away from zero to -0,01, keeping its sign.
    money.setValue(-0.005);
    EXPECT_EQ(money.text(), QStringLiteral("-0,01"));
    EXPECT_TRUE(money.isReadOnly());
    EXPECT_TRUE(money.alignment() & Qt::AlignRight);

    QuantitySpinBox qty;
    EXPECT_EQ(qty.value(), 1);
    qty.setValue(0);
    EXPECT_EQ(qty.value(), 1); // a quantity is at least 1
    // Shown without grouping, unlike the money box.
    qty.setValue(12500);
    EXPECT_EQ(qty.text(), QStringLiteral("12500"));
}
