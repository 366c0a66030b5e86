/*
 * Tests TableScreen, which is built from its own object name, a table name, a grid name, columns
 * and a title. Each non-null table it is shown emits a caption of the form count=title, a null
 * table changes nothing, and clearRows empties the rows while keeping the columns. setBusy
 * disables the grid and, once an indicator has been set, starts it too.
 */
#include "ui/tablescreen.h"

#include "common/localtable.h"
#include "tests/ui/numberedrows.h"
#include "ui/busyindicator.h"
#include "ui/gridproxymodel.h"
#include "ui/gridview.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(TableScreen, ShowsEachNewTableWithItsCountCaptionAndKeepsItsColumnsWhenEmptied)
{
    TableScreen screen(QStringLiteral("ssepet"), QStringLiteral("sepet"), QStringLiteral("cxGrid2"),
                       {{.objectName = "cxGridDBTableView1STOKNO", .field = "STOKNO"}}, QStringLiteral("Sepet"));
    EXPECT_EQ(screen.objectName(), QStringLiteral("ssepet"));
    EXPECT_EQ(screen.grid()->objectName(), QStringLiteral("cxGrid2"));
    EXPECT_FALSE(screen.table().isOpen());
    QStringList captions;
    QObject::connect(&screen, &TableScreen::captionChanged, [&](const QString &c) { captions << c; });

    screen.showTable(numberedRows(3));
    screen.showTable(nullptr); // nothing to show: the table stays
    screen.showTable(numberedRows(0));
    // Three calls give only two captions, because the nullptr call emits none; an empty table
    // still reports its zero count.
    EXPECT_EQ(captions, (QStringList{"3=Sepet", "0=Sepet"}));

    screen.showTable(numberedRows(2));
    screen.clearRows();
    EXPECT_EQ(screen.table().rowCount(), 0);
    // The one STOKNO column survives clearRows, and the grid's model shows no rows.
    EXPECT_EQ(screen.table().columnCount(), 1);
    EXPECT_EQ(screen.grid()->gridModel()->rowCount(), 0);
}

TEST(TableScreen, WhileBusyTheGridIsDisabledAndTheIndicatorTurns)
{
    TableScreen screen(QStringLiteral("syeniler"), QStringLiteral("YENILER"), QStringLiteral("cxGrid6"), {},
                       QStringLiteral("Yeni Stoklar"));
    BusyIndicator spinner;
    screen.setBusy(true); // no indicator yet: only the grid
    EXPECT_FALSE(screen.grid()->isEnabled());
    screen.setBusy(false);
    screen.setBusyIndicator(&spinner);
    // Once the indicator is set, busy both disables the grid and starts the spinner, and clearing
    // busy reverses both.
    screen.setBusy(true);
    EXPECT_FALSE(screen.grid()->isEnabled());
    EXPECT_TRUE(spinner.isRunning());
    screen.setBusy(false);
    EXPECT_TRUE(screen.grid()->isEnabled());
    EXPECT_FALSE(spinner.isRunning());
}
