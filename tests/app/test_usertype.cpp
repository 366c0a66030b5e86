/*
 * Tests that adaptToUserType shapes the main window for the customer type set in the session
 * record. Types 1 and 2 show the stock-figure columns, musteritus and R1. Type 3 hides the
 * basket's status column, R1 and musteritus. Type 4 hides the campaign tab and the campaign
 * columns of two grids. Any other type changes nothing. Each test builds its own TForm1 and
 * reaches its widgets through MainWindowParts, and a last test checks that every column an
 * adjustment names is declared in its grid.
 */
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindowparts.h"
#include "app/mainwindow/usertype.h"

#include "basket/basket.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "catalogue/stocklist.h"
#include "ui/gridview.h"

#include <QAction>
#include <QMenu>
#include <memory>
#include <QPushButton>
#include "ui/counttabwidget.h"
#include <gtest/gtest.h>

using namespace velkor;

namespace {

// A column can be hidden from view yet still listed in the chooser, so the tests check both halves
// separately.
struct ColumnState
{
    bool shown;
    bool offered;
};

// What the user sees: whether the view shows the column, and whether the header's column
// chooser lists it.
ColumnState state(GridView *grid, const char *field)
{
    // A field missing from the grid fails the test and counts as neither shown nor offered.
    const int index = grid->columnIndex(QLatin1String(field));
    EXPECT_GE(index, 0) << field;
    if (index < 0)
        return {false, false};
    const QString header = grid->gridColumns().at(index).headerText();
    // A fresh chooser is built and owned here; a column counts as offered when some action's text
    // equals its header text.
    std::unique_ptr<QMenu> chooser(grid->createColumnChooserMenu(nullptr));
    bool listed = false;
    for (QAction *a : chooser->actions())
        listed = listed || a->text() == header;
    // Shown needs both the grid's own shown flag and the view not hiding the column's index.
    return {grid->isColumnShown(QLatin1String(field)) && !grid->isColumnHidden(index), listed};
}

bool campaignTabVisible(const TForm1 &w)
{
    const test::MainWindowParts ui(w);
    return ui.sPageControl1->isPageVisible(ui.skampanyali);
}

} // namespace

TEST(UserType, RepresentativesSeeStockFiguresAndReports)
{
    // Types 1 and 2 must give the same result, each on a new window.
    for (int type : {1, 2}) {
        TForm1 w;
        const test::MainWindowParts ui(w);
        w.session().record().setMusteriTipi(type);
        w.adaptToUserType();

        EXPECT_FALSE(ui.musteritus->isHidden()) << type;
        EXPECT_TRUE(ui.R1->isVisible()) << type;
        EXPECT_TRUE(campaignTabVisible(w));
        // KALAN must be visible and offered in all four grids, the basket included.
        for (GridView *g : {ui.sstoklistesi->grid(), ui.ssepet->grid(), ui.syeniler->grid(), ui.skampanyali->grid()}) {
            const ColumnState kalan = state(g, "KALAN");
            EXPECT_TRUE(kalan.shown && kalan.offered) << g->objectName().toStdString();
        }
        for (GridView *g : {ui.sstoklistesi->grid(), ui.syeniler->grid(), ui.skampanyali->grid()})
            for (const char *field : {"ALINANSIPARIS", "VERILENSIPARIS"}) {
                const ColumnState s = state(g, field);
                EXPECT_TRUE(s.shown && s.offered) << g->objectName().toStdString() << ' ' << field;
            }
        // Columns of other types stay as declared.
        EXPECT_TRUE(state(ui.ssepet->grid(), "DURUM").shown);
        EXPECT_TRUE(state(ui.sstoklistesi->grid(), "KAMPFIYAT").offered);
    }
}

TEST(UserType, TypeThreeLosesBasketStatusAndReports)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    ui.R1->setVisible(true); // whatever it was, type 3 hides it
    w.session().record().setMusteriTipi(3);
    w.adaptToUserType();

    const ColumnState durum = state(ui.ssepet->grid(), "DURUM");
    EXPECT_FALSE(durum.shown);
    EXPECT_FALSE(durum.offered);
    EXPECT_FALSE(ui.R1->isVisible());
    EXPECT_TRUE(ui.musteritus->isHidden());
    // Only the basket's status column goes.
    EXPECT_TRUE(state(ui.skampanyali->grid(), "DURUM").shown);
    EXPECT_TRUE(state(ui.sstoklistesi->grid(), "DURUM").offered);
    EXPECT_FALSE(state(ui.sstoklistesi->grid(), "KALAN").shown);
    EXPECT_TRUE(campaignTabVisible(w));
}

TEST(UserType, TypeFourNeverSeesCampaigns)
{
    TForm1 w;
    const test::MainWindowParts ui(w);
    ui.R1->setVisible(true);
    // The campaign tab is made current first, so the test can check that the window moves off it
    // when the tab goes.
    ui.sPageControl1->setCurrentWidget(ui.skampanyali);
    w.session().record().setMusteriTipi(4);
    w.adaptToUserType();

    EXPECT_FALSE(campaignTabVisible(w));
    EXPECT_NE(ui.sPageControl1->currentWidget(), ui.skampanyali);
    EXPECT_FALSE(ui.R1->isVisible());
    for (GridView *g : {ui.sstoklistesi->grid(), ui.syeniler->grid()})
        for (const char *field : {"KAMPFIYAT", "K"}) {
            const ColumnState s = state(g, field);
            EXPECT_FALSE(s.shown || s.offered) << g->objectName().toStdString() << ' ' << field;
        }
    EXPECT_TRUE(state(ui.skampanyali->grid(), "K").shown); // its tab is gone; the grid itself is left alone
    EXPECT_TRUE(state(ui.ssepet->grid(), "DURUM").shown);
}

TEST(UserType, OtherTypesChangeNothing)
{
    // 0, 5, -1 and 99 cover zero, the first value past 4, a negative value and a large one; each
    // has an empty adjustment.
    for (int type : {0, 5, -1, 99}) {
        EXPECT_TRUE(userTypeAdjustment(type).isEmpty()) << type;
        TForm1 w;
        const test::MainWindowParts ui(w);
        ui.R1->setVisible(true);
        w.session().record().setMusteriTipi(type);
        w.adaptToUserType();
        EXPECT_TRUE(ui.R1->isVisible()) << type;
        EXPECT_TRUE(ui.musteritus->isHidden()) << type;
        EXPECT_TRUE(campaignTabVisible(w)) << type;
        // The defaults stay: KALAN is hidden, K is shown, and R1 keeps the visibility set above.
        EXPECT_FALSE(state(ui.sstoklistesi->grid(), "KALAN").shown) << type;
        EXPECT_TRUE(state(ui.sstoklistesi->grid(), "K").shown) << type;
    }
}

// Every column the adjustment names must exist in its grid, or the change silently does nothing.
TEST(UserType, EveryAdjustedColumnIsDeclared)
{
    // Checks against mainGridColumns, the declaration itself, rather than a built grid.
    for (int type : {1, 2, 3, 4})
        for (const ColumnChange &c : userTypeAdjustment(type).columns) {
            bool found = false;
            for (const GridColumn &col : mainGridColumns(c.grid))
                found = found || col.field == c.field;
            EXPECT_TRUE(found) << type << ' ' << mainGridObjectName(c.grid).toStdString() << ' '
                               << c.field.toStdString();
        }
}
