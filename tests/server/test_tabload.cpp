/*
 * Tests TabLoad, which runs a load routine against a tab's table while the tab is disabled,
 * detached from its table and shows its busy widget. Afterwards it attaches the grid again, sets a
 * "count=title" caption and calls finish. A routine that returns true means the link failed: the
 * table is kept and one connection message is shown. A thrown error is shown as a message once the
 * grid is usable again. Starts during a load merge into one pending reload, and loads never
 * overlap.
 */
#include "ui/tabload.h"

#include "common/localtable.h"
#include "common/recordingservices.h"
#include "dbx/serverreader.h"
#include "server/callshapes.h"
#include "ui/busyindicator.h"
#include "ui/gridmodel.h"
#include "ui/gridview.h"

#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <QSemaphore>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace velkor;

namespace {

// A tab: its grid (a plain widget stands in), busy animation and table, with a record of the
// detach/attach calls.
struct Tab
{
    LocalTable table{QStringLiteral("stok")};
    QWidget grid;
    QWidget busy;
    // Flipped only by the detach and attach callbacks in target(), so the routine can see which
    // state it runs in.
    bool attached = true;
    QStringList steps;
    QString caption;
    // One entry per finish call, holding the flag it was called with.
    QList<bool> finishes;

    TabLoad::Target target()
    {
        // The detach and attach callbacks record their calls, so the tests can check the order of
        // steps around finish.
        return {&table, &grid, &busy, [this] { attached = false; steps << "detach"; },
                [this] { attached = true; steps << "attach"; }};
    }
    void wire(TabLoad &load)
    {
        load.setCaption = [this](const QString &c) { caption = c; };
        // Finish must already see the grid enabled and the busy widget hidden, which proves the
        // tab is restored before finish runs.
        load.finish = [this](bool hata) {
            steps << QStringLiteral("finish");
            finishes << hata;
            EXPECT_TRUE(grid.isEnabled());
            EXPECT_FALSE(busy.isVisible());
        };
    }
};

void fill(LocalTable &t, int rows)
{
    // Three columns of different types let the display-format check tell Double apart from Int32
    // and Currency.
    t.reset({{QStringLiteral("STOKNO"), dbx::Type::Int32}, {QStringLiteral("FIYAT"), dbx::Type::Double},
             {QStringLiteral("TUTAR"), dbx::Type::Currency}});
    // Row i holds STOKNO i, FIYAT i*1.5 and TUTAR 2.0, so a call with 3 fills three rows.
    for (int i = 0; i < rows; ++i)
        t.appendRow({QVariant(qint64(i)), QVariant(i * 1.5), QVariant(2.0)});
}

} // namespace

TEST(TabLoad, LoadsWithTheGridDetachedAndRestoresItAfterwards)
{
    RecordingServices rec;
    Tab tab;
    tab.busy.hide();
    std::atomic<bool> sawDetached{false};
    std::atomic<bool> sawDisabled{false};
    // Atomics hold what the routine saw during the load, so the test can read it once the load is
    // over. Returning false means the load succeeded.
    TabLoad load(tab.target(), [&](LocalTable &t) {
        sawDetached = !tab.attached;
        sawDisabled = !tab.grid.isEnabled();
        EXPECT_TRUE(t.controlsDisabled());
        fill(t, 3);
        return false;
    });
    load.setCaptionTitle(QStringLiteral("Yeni Stoklar"));
    tab.wire(load);

    // Start changes the tab before it returns: loading is set, the grid is disabled and the busy
    // widget is shown.
    load.start();
    EXPECT_TRUE(load.isLoading());
    EXPECT_FALSE(tab.grid.isEnabled());
    EXPECT_FALSE(tab.busy.isHidden());
    // spinUntil runs the event loop, which lets the load's completion steps happen.
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));

    EXPECT_TRUE(sawDetached);
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(tab.steps, (QStringList{"detach", "attach", "finish"}));
    EXPECT_TRUE(tab.grid.isEnabled());
    EXPECT_TRUE(tab.busy.isHidden());
    EXPECT_FALSE(tab.table.controlsDisabled());
    // The three rows filled by the routine give the count in the caption.
    EXPECT_EQ(tab.caption, QStringLiteral("3=Yeni Stoklar"));
    EXPECT_EQ(tab.finishes, QList<bool>{false});
    // Only the exactly-floating column gets the money pattern.
    EXPECT_EQ(tab.table.field(1).displayFormat, QStringLiteral("#,###,##0.00"));
    EXPECT_TRUE(tab.table.field(0).displayFormat.isEmpty());
    EXPECT_TRUE(tab.table.field(2).displayFormat.isEmpty());
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(TabLoad, LinkFailureKeepsTheTableAndShowsTheConnectionMessageOnce)
{
    RecordingServices rec;
    Tab tab;
    // Rows are filled before the load so the test can check that a failed load leaves them
    // untouched.
    fill(tab.table, 2);
    TabLoad load(tab.target(), [](LocalTable &) { return true; });
    load.setCaptionTitle(QStringLiteral("Duyurular"));
    tab.wire(load);

    load.start();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    EXPECT_EQ(tab.table.rowCount(), 2);
    // On a link failure the caption is not set and finish receives true.
    EXPECT_TRUE(tab.caption.isEmpty());
    EXPECT_EQ(tab.finishes, QList<bool>{true});
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(rec.messages[0].type, Msg::Error);
    EXPECT_TRUE(tab.grid.isEnabled());
}

TEST(TabLoad, AnErrorOfTheLoadIsShownAfterTheGridIsUsableAgain)
{
    RecordingServices rec;
    Tab tab;
    bool gridEnabledAtBox = false;
    // The hook records whether the grid was enabled and attached at the moment the message was
    // shown.
    rec.onMessage = [&](const RecordingServices::Message &) { gridEnabledAtBox = tab.grid.isEnabled() && tab.attached; };
    TabLoad load(tab.target(), [](LocalTable &) -> bool { throw std::runtime_error("Remote error: tablo yok"); });
    tab.wire(load);

    load.start();
    ASSERT_TRUE(test::spinUntil([&] { return !rec.messages.isEmpty(); }));
    EXPECT_TRUE(gridEnabledAtBox);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("Remote error: tablo yok"));
    EXPECT_FALSE(tab.table.controlsDisabled());
    // A thrown error is not a link failure, so finish gets false and the exception text is the
    // message.
    EXPECT_EQ(tab.finishes, QList<bool>{false});
}

TEST(TabLoad, RequestsDuringALoadCoalesceIntoOneReloadAndNeverOverlap)
{
    RecordingServices rec;
    Tab tab;
    // The routine blocks on the semaphore, so each load stays running until the test releases it.
    QSemaphore release;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> runs{0};
    TabLoad load(tab.target(), [&](LocalTable &t) {
        const int now = ++running;
        maxRunning = std::max(maxRunning.load(), now);
        release.acquire();
        fill(t, ++runs);
        --running;
        return false;
    });
    load.setCaptionTitle(QStringLiteral("Sepet"));
    tab.wire(load);

    // The first start begins a load. The next three find it running and leave one pending reload
    // between them.
    load.start();
    load.start();
    load.start();
    load.start();
    EXPECT_TRUE(load.hasPendingReload());
    release.release();
    // The first load ends, the remembered one starts at once and waits for its release.
    ASSERT_TRUE(test::spinUntil([&] { return tab.finishes.size() == 1; }));
    EXPECT_TRUE(load.isLoading());
    EXPECT_FALSE(load.hasPendingReload());
    EXPECT_FALSE(tab.grid.isEnabled());
    release.release();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    test::spinFor(50);

    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(maxRunning.load(), 1);
    // The caption comes from the second run, which filled two rows. A single maximum of one
    // running proves the loads never overlapped.
    EXPECT_EQ(tab.caption, QStringLiteral("2=Sepet"));
    EXPECT_EQ(tab.steps, (QStringList{"detach", "attach", "finish", "detach", "attach", "finish"}));
}

// The pattern with a real load routine: a quiet shape-B call on a clone of the shared connection.
TEST(TabLoad, ARealLoadOnACloneFillsTheTableAndSaysOnceWhenTheServerIsGone)
{
    RecordingServices rec;
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    server.serve(QStringLiteral("OncekiSiparisler"), [](dbx::CallContext &ctx) {
        QList<QVariantList> rows;
        for (int i = 0; i < 25; ++i)
            rows << QVariantList{i, 100.0 + i};
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{{QStringLiteral("IDNO"), dbx::Type::Int32}, {QStringLiteral("TUTAR"), dbx::Type::Double}},
            rows));
    });
    DataSnapConnection bagc(server.settings());
    int attempts = 0;
    // Counts the pauses the cloned call takes between its tries.
    const Pause countPauses = [&](int) { ++attempts; };

    Tab tab;
    TabLoad load(tab.target(), [&](LocalTable &t) {
        // ClonedCall's result is negated because the routine must return true on a link failure.
        return !ClonedCall(bagc, LinkMessage::Quiet, [&](TServerMethods1Client &c) { c.OncekiSiparisler(4711, t); },
                           countPauses);
    });
    load.setCaptionTitle(QStringLiteral("Önceki Siparişler"));
    tab.wire(load);

    load.start();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    EXPECT_EQ(tab.table.rowCount(), 25);
    EXPECT_EQ(tab.caption, QStringLiteral("25=Önceki Siparişler"));
    EXPECT_EQ(tab.table.field(1).displayFormat, QStringLiteral("#,###,##0.00"));
    EXPECT_TRUE(rec.messages.isEmpty());
    // The call ran on a clone, so the shared connection itself is left closed.
    EXPECT_FALSE(bagc.isOpen());

    // Now the server is gone: the quiet check stays quiet, the tab says it once.
    ConnectionSettings down = bagc.settings();
    // The port now has no listener, so every try of the next load fails.
    down.port = QString::number(test::unusedLoopbackPort());
    bagc.setSettings(down);
    load.start();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    // The quiet call makes 11 pauses before giving up and shows no message itself. The single
    // message below comes from the tab.
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(tab.table.rowCount(), 25); // the grid shows the table as it was
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    // The first load succeeded and the second failed, so finish got false and then true.
    EXPECT_EQ(tab.finishes, (QList<bool>{false, true}));
}

TEST(TabLoad, OnAGridViewTheWorkerFillsWhileTheViewIsDetachedAndLocked)
{
    RecordingServices rec;
    LocalTable table(QStringLiteral("YENILER"));
    GridView grid;
    GridColumn no;
    no.objectName = QStringLiteral("STOKNO");
    no.field = QStringLiteral("STOKNO");
    grid.setColumns({no});
    grid.setTable(&table);
    BusyIndicator spinner;

    std::atomic<bool> detached{false}, locked{false}, disabled{false}, spinning{false};
    // forGrid builds the target from the grid view and the spinner. The routine records that the
    // grid was detached, updating, disabled and spinning while it ran.
    TabLoad load(TabLoad::forGrid(&grid, &spinner), [&](LocalTable &t) {
        detached = !grid.isAttached();
        locked = grid.isUpdating();
        disabled = !grid.isEnabled();
        spinning = spinner.isRunning();
        fill(t, 7);
        return false;
    });
    load.start();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    EXPECT_TRUE(detached && locked && disabled && spinning);
    EXPECT_TRUE(grid.isAttached());
    EXPECT_FALSE(grid.isUpdating());
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_FALSE(spinner.isRunning());
    // The reattached model shows the seven rows the routine filled.
    EXPECT_EQ(grid.model()->rowCount(), 7);
}
