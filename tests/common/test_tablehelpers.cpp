/*
 * Exercises helpers over LocalTable, an in-memory table with typed fields, a current-row cursor,
 * and listeners told of resets and cursor moves. SayiAlanlariniBicimle gives the money pattern to
 * Float fields, overriding any format they already had, and the listener sees one reset.
 * KayitVarmi looks at whether the table is open and has rows, and SeciliVarmi moves the cursor
 * through the SEC column.
 */
#include "common/tablehelpers.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Counts the notifications, so a test can tell a reset from a cursor move.
struct CountingListener : LocalTable::Listener
{
    int resets = 0;
    int moves = 0;
    void tableReset() override { ++resets; }
    void currentChanged(int) override { ++moves; }
};

TEST(TableHelpers, OnlyExactlyFloatingColumnsGetTheMoneyFormat)
{
    LocalTable table;
    table.define({
        {QStringLiteral("FIYAT"), FieldType::Float, 0, {}},
        {QStringLiteral("TUTAR"), FieldType::Currency, 0, {}},
        {QStringLiteral("ADET"), FieldType::Integer, 0, {}},
        {QStringLiteral("BAKIYE"), FieldType::Bcd, 18, {}},
        {QStringLiteral("KDV"), FieldType::Float, 0, QStringLiteral("0.0")},
        {QStringLiteral("ADI"), FieldType::String, 40, {}},
    });
    table.appendRow({1234.5, 10.0, 3, 7.0, 18.0, QStringLiteral("Fren balatası")});
    CountingListener view;
    table.addListener(&view);

    // Currency, Integer and Bcd columns keep an empty format even though they hold numbers; only
    // FieldType::Float gets the pattern, including KDV, whose earlier 0.0 is replaced.
    SayiAlanlariniBicimle(table);

    const QStringList formats = {table.field(0).displayFormat, table.field(1).displayFormat,
                                 table.field(2).displayFormat, table.field(3).displayFormat,
                                 table.field(4).displayFormat, table.field(5).displayFormat};
    EXPECT_EQ(formats, QStringList({QStringLiteral("#,###,##0.00"), {}, {}, {}, QStringLiteral("#,###,##0.00"), {}}));
    // The format is applied with the locale passed in, so 1234.5 reads 1.234,50 in Turkish.
    EXPECT_EQ(table.displayText(0, 0, QLocale(QLocale::Turkish, QLocale::Turkey)), QStringLiteral("1.234,50"));
    EXPECT_EQ(view.resets, 1);
    table.removeListener(&view);
}

// A table that was never defined, or that has been closed, counts as having no records, even if it
// had rows before.
TEST(TableHelpers, KayitVarmiNeedsAnOpenTableWithRows)
{
    LocalTable table;
    EXPECT_FALSE(KayitVarmi(table)); // never loaded
    table.define({{QStringLiteral("SEC"), FieldType::Integer, 0, {}}});
    EXPECT_FALSE(KayitVarmi(table)); // open, empty
    table.appendRow({0});
    EXPECT_TRUE(KayitVarmi(table));
    table.close();
    EXPECT_FALSE(KayitVarmi(table));
}

// The scan starts at the first row whatever the cursor was; every case starts at row 1. With ticks
// at rows 2 and 4 the cursor stops at 2. With no tick it is left on the last row with eof set.
// Only the value 1 counts as a tick.
TEST(TableHelpers, SeciliVarmiLeavesTheCursorOnTheFirstTickedRowOrPastTheLast)
{
    struct Case
    {
        QList<QVariant> sec;
        bool expected;
        int row; // current row afterwards
        bool eof;
    } cases[] = {
        {{0, 0, 1, 0, 1}, true, 2, false},
        {{1, 0}, true, 0, false},
        {{0, 0, 0}, false, 2, true},
        {{0, QVariant(), 2}, false, 2, true}, // null and other values are not ticks
    };
    for (const Case &c : cases) {
        LocalTable table;
        table.define({{QStringLiteral("STOKKODU"), FieldType::String, 20, {}},
                      {QStringLiteral("SEC"), FieldType::Integer, 0, {}}});
        for (const QVariant &v : c.sec)
            table.appendRow({QStringLiteral("K"), v});
        table.setCurrentRow(1);
        EXPECT_EQ(SeciliVarmi(table), c.expected);
        EXPECT_EQ(table.currentRow(), c.row);
        EXPECT_EQ(table.eof(), c.eof);
    }

    // Without rows nothing moves and nobody is told.
    LocalTable empty;
    empty.define({{QStringLiteral("SEC"), FieldType::Integer, 0, {}}});
    CountingListener view;
    empty.addListener(&view);
    // An empty table gives false without moving the cursor, so currentChanged never reaches the
    // listener. A table that was never opened also gives false.
    EXPECT_FALSE(SeciliVarmi(empty));
    EXPECT_EQ(view.moves, 0);
    empty.removeListener(&view);
    LocalTable closed;
    EXPECT_FALSE(SeciliVarmi(closed));

    // A table without the column has no ticked row.
    LocalTable noSec;
    noSec.define({{QStringLiteral("ADET"), FieldType::Integer, 0, {}}});
    noSec.appendRow({1});
    // Even with a row present, a table that lacks SEC gives false.
    EXPECT_FALSE(SeciliVarmi(noSec));
}

} // namespace
} // namespace velkor
