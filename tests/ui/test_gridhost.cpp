/*
 * Exercises GridHost, which keeps the table shown in its GridView, joins background loads into one
 * busy state, reports page shows and can size columns by weight. Each host gets a page widget as
 * its last constructor argument and is never deleted by the test, so destroying the page is what
 * ends the host and its grid; the first test relies on that to check the order in which grid and
 * table go. Loads run off the UI thread. The tests wait for them by spinning the event loop with
 * test::spinUntil, and semaphores hold each worker callback until the test releases it.
 */
#include "ui/gridhost.h"

#include "common/localtable.h"
#include "tests/ui/numberedrows.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "tests/support/eventloop.h"
#include "tests/support/scriptedserver.h"
#include "ui/busyindicator.h"
#include "ui/gridview.h"

#include <QApplication>
#include <QSemaphore>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using namespace velkor;

namespace {

// A single column binding one grid column object to the STOKNO field, shared by the tests that do
// not look at column widths.
const GridColumns kColumns{{.objectName = "cxGridDBTableView1STOKNO", .field = "STOKNO"}};

} // namespace

TEST(GridHost, SwapsTablesSoTheGridNeverOutlivesTheTableItShows)
{
    auto page = std::make_unique<QWidget>();
    // A raw pointer with no delete: the page owns the host, and resetting the page at the end
    // destroys it.
    auto *host = new GridHost(QStringLiteral("sepet"), QStringLiteral("cxGrid2"), kColumns, page.get());
    int shownTables = 0;
    // The test expects three emissions, one for each non-null table shown before the count is
    // checked; the nullptr call adds none.
    QObject::connect(host, &GridHost::tableShown, [&] { ++shownTables; });
    EXPECT_EQ(host->table().name(), QStringLiteral("sepet"));
    // Before any showTable the host already holds an unopened table named after the first
    // constructor argument.
    EXPECT_FALSE(host->table().isOpen());

    std::weak_ptr<LocalTable> first = numberedRows(3);
    {
        // Created in an inner scope so that, once the block ends, only the host's reference keeps
        // this table alive; the lock below relies on that.
        auto t = numberedRows(3);
        first = t;
        host->showTable(std::move(t));
    }
    host->showTable(nullptr); // nothing to show: the table stays
    // The grid still points at the first table, which the weak pointer can still lock, so the null
    // call kept it in place.
    EXPECT_EQ(host->grid()->table(), first.lock().get());

    // The replaced table goes once the grid shows the new one; a big one on a pool thread.
    auto big = numberedRows(10000);
    // A weak pointer watches the big table without extending its life, so its expiry shows when
    // the host released it.
    std::weak_ptr<LocalTable> bigSeen = big;
    host->showTable(std::move(big));
    // Showing the big table releases the previous one at once, before this call returns.
    EXPECT_TRUE(first.expired());
    host->showTable(numberedRows(1));
    // The replaced big table goes away later on another thread, so the test spins the event loop
    // until the weak pointer expires instead of checking right away.
    EXPECT_TRUE(test::spinUntil([&] { return bigSeen.expired(); }));
    EXPECT_EQ(shownTables, 3);

    // Whichever goes first, the grid is gone before its table is dropped.
    std::weak_ptr<LocalTable> last;
    {
        auto t = numberedRows(2);
        last = t;
        host->showTable(std::move(t));
    }
    // The destroyed handler runs while the grid is being torn down, so it records whether the
    // table was still alive at that moment.
    bool tableAliveWhenGridWent = false;
    QObject::connect(host->grid(), &QObject::destroyed, [&] { tableAliveWhenGridWent = !last.expired(); });
    // Destroying the page cascades to the host and the grid; the test expects the grid to go first
    // and the table to be gone once the reset returns.
    page.reset();
    EXPECT_TRUE(tableAliveWhenGridWent);
    EXPECT_TRUE(last.expired());
}

// The host's own load and a separate BackgroundLoad added to its busy group share one connection.
// The host should count as busy from the first start until the last finish, emitting
// busyChanged(true) once and busyChanged(false) once.
TEST(GridHost, ShowsOneBusyStateWhileAnyLoadOfItsGroupRunsAndLoadsUnderItsOwnTableName)
{
    test::ScriptedServer server;
    // Every load goes through this server, so the test stops if it did not start.
    ASSERT_TRUE(server.started());
    DataSnapConnection bagc;
    bagc.setSettings(server.settings());

    QWidget page;
    auto *host = new GridHost(QStringLiteral("ONCEKILER"), QStringLiteral("cxGrid3"), kColumns, &page);
    BusyIndicator spinner;
    host->setBusyIndicator(&spinner);
    BackgroundLoad detail;
    host->addToBusyGroup(&detail);
    QList<bool> changes;
    QObject::connect(host, &GridHost::busyChanged, [&](bool b) { changes << b; });

    // Each load's worker callback blocks on its semaphore, so the test decides when each load
    // finishes and can check the state in between.
    QSemaphore listGo, detailGo;
    // The callback fills the LocalTable it is handed with one column and one row holding 7; the
    // host then shows that table under its own name.
    host->load(bagc, [&](TServerMethods1Client &, LocalTable &t) {
        listGo.acquire();
        t.reset({{QStringLiteral("STOKNO"), dbx::Type::Int32}});
        t.appendRow({QVariant(qint64(7))});
    });
    // The fetch lambda runs on a worker; the comma operator first waits on detailGo and then sets
    // the result to 1. The result callback does nothing.
    detail.request<int>(
        bagc, [&](TServerMethods1Client &, int &v) { detailGo.acquire(), v = 1; }, [](int &) {});
    // Busy is already set when the loads start, before either worker callback has run.
    EXPECT_TRUE(host->isBusy());
    EXPECT_FALSE(host->grid()->isEnabled());
    EXPECT_TRUE(spinner.isRunning());

    // The list arrives; the detail still runs, so the host stays busy.
    listGo.release();
    // The list load has finished once the host's table has the single row the callback appended.
    ASSERT_TRUE(test::spinUntil([&] { return host->table().rowCount() == 1; }));
    EXPECT_EQ(host->table().name(), QStringLiteral("ONCEKILER"));
    EXPECT_TRUE(host->isBusy());
    EXPECT_FALSE(host->grid()->isEnabled());

    detailGo.release();
    ASSERT_TRUE(test::spinUntil([&] { return !host->isBusy(); }));
    EXPECT_TRUE(host->grid()->isEnabled());
    EXPECT_FALSE(spinner.isRunning());
    // Two overlapping loads still produce exactly one true and one false, because the group state
    // changes only at the first start and the last end.
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // A table the screen turns down (say, of a customer no longer served) is not shown.
    host->load(
        bagc,
        [](TServerMethods1Client &, LocalTable &t) {
            t.reset({{QStringLiteral("STOKNO"), dbx::Type::Int32}});
        },
        [](LocalTable &) { return false; });
    ASSERT_TRUE(test::spinUntil([&] { return !host->isBusy(); }));
    EXPECT_EQ(host->table().rowCount(), 1);

    // Where every focused row fetches something, the grid may stay usable while busy.
    host->setGridDisabledWhileBusy(false);
    detail.request<int>(
        bagc, [&](TServerMethods1Client &, int &v) { detailGo.acquire(), v = 1; }, [](int &) {});
    EXPECT_TRUE(host->grid()->isEnabled());
    EXPECT_TRUE(spinner.isRunning());
    detailGo.release();
    ASSERT_TRUE(test::spinUntil([&] { return !host->isBusy(); }));
}

// The shown signal should fire for shows the application makes, such as the first show or a hide
// followed by a show, and not for a show event the window system delivers.
TEST(GridHost, ReportsEachShowOfItsPageButNotAWindowGivenBackByTheWindowSystem)
{
    QWidget page;
    auto *host = new GridHost(QStringLiteral("duyuru"), QStringLiteral("cxGridduyuru"), kColumns, &page);
    int shows = 0;
    QObject::connect(host, &GridHost::shown, [&] { ++shows; });

    page.show(); // the first show, or a tab change
    EXPECT_EQ(shows, 1);
    QShowEvent restored; // the window comes back from the task bar
    // The Qt test helper sets the spontaneous flag on any event, not just key events, so this show
    // event looks as if it came from the window system.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    qApp->notify(&page, &restored); // as the window system delivers it (sendEvent would clear the mark)
    EXPECT_EQ(shows, 1);
    page.hide();
    // A hide followed by a show counts again, taking the count to two.
    page.show();
    EXPECT_EQ(shows, 2);
}

// Two columns with weights 1 and 3 should get equal widths until weighted layout is switched on.
TEST(GridHost, SharesTheWidthByWeightOnlyWhenAsked)
{
    QWidget page;
    auto *host = new GridHost(
        QStringLiteral("sepet"), QStringLiteral("cxGrid2"),
        {{.objectName = "a", .field = "STOKNO", .weight = 1}, {.objectName = "b", .field = "STOKNO", .weight = 3}},
        &page);
    (new QVBoxLayout(&page))->addWidget(host->grid());
    page.resize(600, 300);
    page.show();
    host->showTable(numberedRows(1));
    const int plainA = host->grid()->columnWidth(0);
    const int plainB = host->grid()->columnWidth(1);
    EXPECT_EQ(plainA, plainB) << "no weights without asking";

    // With weights 1 and 3 the second column is expected to end up more than twice as wide as the
    // first once the next table is shown.
    host->setWeightedLayout(true);
    host->showTable(numberedRows(1));
    EXPECT_GT(host->grid()->columnWidth(1), 2 * host->grid()->columnWidth(0));
    // The resize is only delivered by processing events. At 900 pixels the weighted second column
    // should be more than twice its unweighted width at 600.
    page.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(host->grid()->columnWidth(1), 2 * plainB) << "a resize shares the new width";
}
