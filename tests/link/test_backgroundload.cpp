/*
 * Tests BackgroundLoad against a ScriptedServer and the shared DataSnapConnection. A load fills a
 * fresh LocalTable or value off the UI thread and hands it to the screen's deliver callback,
 * reporting through busyChanged and finished. It reports a link failure or an error once, after
 * the screen is idle, unless the caller takes the outcome itself. Requests made during a load
 * collapse to the newest one. Deleting or cancelling the load drops its result. Screen records
 * each signal in order so the tests can compare whole sequences.
 */
#include "link/backgroundload.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/recordingservices.h"
#include "dbx/serverreader.h"
#include "tests/support/eventloop.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "tests/support/scriptedserver.h"

#include <QSemaphore>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace velkor;

namespace {

// Resets the columns to STOKNO, FIYAT and TUTAR, then appends `rows` rows where row i holds i, i ×
// 1.5 and 2.0. The row count alone therefore tells which request's table was shown.
void fill(LocalTable &t, int rows)
{
    t.reset({{QStringLiteral("STOKNO"), dbx::Type::Int32},
             {QStringLiteral("FIYAT"), dbx::Type::Double},
             {QStringLiteral("TUTAR"), dbx::Type::Currency}});
    for (int i = 0; i < rows; ++i)
        t.appendRow({QVariant(qint64(i)), QVariant(i * 1.5), QVariant(2.0)});
}

// What a screen sees of its load.
struct Screen
{
    explicit Screen(BackgroundLoad &load)
    {
        QObject::connect(&load, &BackgroundLoad::busyChanged, [this](bool b) { busy << b; });
        QObject::connect(&load, &BackgroundLoad::finished, [this](bool d) { finished << d; });
    }
    QList<bool> busy;
    QList<bool> finished;
    std::shared_ptr<LocalTable> shown;
    int deliveries = 0;

    BackgroundLoad::TableDeliver deliver()
    {
        // Counts each delivery and keeps the latest table. `shown` keeps the same pointer when a
        // load delivers nothing, which the server-gone check compares against.
        return [this](std::shared_ptr<LocalTable> t) {
            ++deliveries;
            shown = std::move(t);
        };
    }
};

QString deadPort()
{
    // Listening on port 0 picks a free local port; the QTcpServer closes it when destroyed at
    // return, so a connection to that port finds no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QString::number(probe.serverPort());
}

// A server for the link check (and what a test scripts), the shared connection, the message seam.
class BackgroundLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripted server must be listening before its settings point the shared connection at
        // it.
        ASSERT_TRUE(server.started());
        bagc.setSettings(server.settings());
    }
    RecordingServices rec;
    test::ScriptedServer server;
    DataSnapConnection bagc;
};

} // namespace

TEST_F(BackgroundLoadTest, FillsAFreshTableOnACloneAndSaysOnceWhenTheServerIsGone)
{
    server.serve(QStringLiteral("OncekiSiparisler"), [](dbx::CallContext &ctx) {
        QList<QVariantList> rows;
        for (int i = 0; i < 25; ++i)
            rows << QVariantList{i, 100.0 + i};
        ctx.setReturnReader(
            std::make_shared<dbx::ListReader>(QList<dbx::ColumnDesc>{{QStringLiteral("IDNO"), dbx::Type::Int32},
                                                                     {QStringLiteral("TUTAR"), dbx::Type::Double}},
                                              rows));
    });
    int attempts = 0;
    BackgroundLoad load;
    // Counts each call to the link pause instead of waiting, so the retries after a link failure
    // can be counted and run without delay.
    load.setLinkPause([&](int) { ++attempts; });
    Screen screen(load);
    const auto fetch = [](TServerMethods1Client &c, LocalTable &t) { c.OncekiSiparisler(4711, t); };

    load.requestTable(bagc, QStringLiteral("ONCEKILER"), fetch, screen.deliver());
    EXPECT_TRUE(load.isLoading());
    ASSERT_TRUE(test::spinUntil([&] { return !screen.finished.isEmpty(); }));
    ASSERT_TRUE(screen.shown);
    EXPECT_EQ(screen.shown->name(), QStringLiteral("ONCEKILER"));
    EXPECT_EQ(screen.shown->rowCount(), 25);
    // The Double column gets this display format while the Int32 column gets none.
    EXPECT_EQ(screen.shown->field(1).displayFormat, QStringLiteral("#,###,##0.00"));
    EXPECT_TRUE(screen.shown->field(0).displayFormat.isEmpty());
    EXPECT_EQ(screen.busy, (QList<bool>{true, false}));
    EXPECT_EQ(screen.finished, QList<bool>{true});
    EXPECT_TRUE(rec.messages.isEmpty());
    // The load works on its own connection built from bagc's settings, so the shared connection
    // stays closed.
    EXPECT_FALSE(bagc.isOpen()) << "the shared connection is never opened by a load";

    // The server is gone: the screen keeps its table, the box comes once, after the load.
    ConnectionSettings down = bagc.settings();
    down.port = deadPort();
    bagc.setSettings(down);
    const std::shared_ptr<LocalTable> before = screen.shown;
    load.requestTable(bagc, QStringLiteral("ONCEKILER"), fetch, screen.deliver());
    ASSERT_TRUE(test::spinUntil([&] { return screen.finished.size() == 2; }));
    // With nothing listening, the link pause is called 11 times before the load gives up and ends
    // undelivered.
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(screen.shown, before);
    EXPECT_EQ(screen.finished, (QList<bool>{true, false}));
    EXPECT_EQ(screen.busy, (QList<bool>{true, false, true, false}));
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].text, kLinkFailedText);
    EXPECT_EQ(rec.messages[0].type, Msg::Error);

    // A silent load leaves the telling to its caller.
    load.setLinkFailure(LinkFailure::Silent);
    LoadOutcome told;
    load.requestTable(bagc, QStringLiteral("ONCEKILER"), fetch, screen.deliver(),
                      [&](const LoadOutcome &o) { told = o; });
    ASSERT_TRUE(test::spinUntil([&] { return screen.finished.size() == 3; }));
    EXPECT_TRUE(told.linkFailed);
    EXPECT_FALSE(told.delivered);
    EXPECT_EQ(rec.messages.size(), 1);
}

TEST_F(BackgroundLoadTest, AnErrorOfTheCallIsShownAfterTheScreenIsUsableAgain)
{
    BackgroundLoad load;
    Screen screen(load);
    bool idleAtBox = false;
    rec.onMessage = [&](const RecordingServices::Message &) {
        // True only if, when the message arrives, the last busy value is already false and
        // finished holds one false, that is, the screen is usable before the box.
        idleAtBox = !screen.busy.isEmpty() && !screen.busy.last() && screen.finished == QList<bool>{false};
    };

    load.requestTable(
        bagc, QStringLiteral("stok"),
        [](TServerMethods1Client &, LocalTable &t) {
            // The table is filled before the throw, so zero deliveries shows that a partly filled
            // table is dropped.
            fill(t, 3);
            throw std::runtime_error("Remote error: tablo yok");
        },
        screen.deliver());
    ASSERT_TRUE(test::spinUntil([&] { return !rec.messages.isEmpty(); }));
    EXPECT_TRUE(idleAtBox);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("Remote error: tablo yok"));
    EXPECT_EQ(screen.deliveries, 0) << "a half-filled table is never shown";

    // A caller that chains loads gets the error instead of the box.
    std::exception_ptr handed;
    // With an outcome callback the error reaches o.error instead of a message box; spinFor(30)
    // gives a stray message time to appear before the count is checked.
    load.request<int>(
        bagc, [](TServerMethods1Client &, int &) { throw std::runtime_error("ikinci"); }, {},
        [&](const LoadOutcome &o) { handed = o.error; });
    ASSERT_TRUE(test::spinUntil([&] { return bool(handed); }));
    test::spinFor(30);
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(errorMessage(handed), QStringLiteral("ikinci"));
}

TEST_F(BackgroundLoadTest, RequestsDuringALoadRunOnceAfterItAndTheNewestWins)
{
    BackgroundLoad load;
    Screen screen(load);
    QSemaphore release;
    std::atomic<int> running{0}, maxRunning{0}, runs{0};
    // Request n fills n rows, once released.
    const auto request = [&](int n) {
        load.requestTable(
            bagc, QStringLiteral("CARILER"),
            [&, n](TServerMethods1Client &, LocalTable &t) {
                // Tracks how many fetches run at once; each then blocks on the semaphore until the
                // test releases it, so maxRunning 1 shows that loads never overlap.
                const int now = ++running;
                maxRunning = std::max(maxRunning.load(), now);
                release.acquire();
                ++runs;
                fill(t, n);
                --running;
            },
            screen.deliver());
    };

    // Request 1 starts; 2, 3 and 4 arrive while it runs and only the newest, 4, is remembered. So
    // two runs happen in all, and the shown table has 4 rows.
    request(1);
    request(2);
    request(3);
    request(4);
    EXPECT_TRUE(load.hasPendingRequest());
    release.release();
    // The first load's rows are out of date: the remembered newest request starts at once.
    ASSERT_TRUE(test::spinUntil([&] { return runs == 1 && !load.hasPendingRequest(); }));
    EXPECT_TRUE(load.isLoading());
    // The first run's result is dropped because a newer request was waiting; busy stays true
    // across both runs, which is why busy ends as {true, false}.
    EXPECT_EQ(screen.deliveries, 0);
    release.release();
    ASSERT_TRUE(test::spinUntil([&] { return !load.isLoading(); }));
    test::spinFor(50);

    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_EQ(screen.deliveries, 1);
    ASSERT_TRUE(screen.shown);
    EXPECT_EQ(screen.shown->rowCount(), 4);
    EXPECT_EQ(screen.busy, (QList<bool>{true, false}));
    EXPECT_EQ(screen.finished, QList<bool>{true});
}

TEST_F(BackgroundLoadTest, AScreenClosedDuringItsLoadDropsTheResult)
{
    QSemaphore release;
    std::atomic<bool> ended{false};
    int deliveries = 0;
    // On the heap so it can be deleted while its work is blocked on the semaphore; the work still
    // finishes, but neither the deliver callback nor a message follows.
    auto *load = new BackgroundLoad;
    load->request<int>(
        bagc,
        [&](TServerMethods1Client &, int &n) {
            release.acquire();
            n = 1;
            ended = true;
        },
        [&](int &) { ++deliveries; });
    delete load;
    release.release();
    ASSERT_TRUE(test::spinUntil([&] { return ended.load(); }));
    test::spinFor(50);
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST_F(BackgroundLoadTest, CancelEndsTheRunningLoadAtOnceAndDropsItsResultAndTheRememberedOne)
{
    QSemaphore held;
    std::atomic<int> calls = 0;
    server.serve(QStringLiteral("SepetSayisi"), [&](dbx::CallContext &ctx) {
        ++calls;
        // Holds the server's reply until the test releases the semaphore, or 10 s; cancel must end
        // the load without waiting for it.
        held.tryAcquire(1, 10000); // the server takes its time
        ctx.setReturn(7);
    });
    BackgroundLoad load;
    Screen screen(load);
    QList<LoadOutcome> outcomes;
    int delivered = 0;
    const auto request = [&] {
        load.request<int>(
            bagc, [](TServerMethods1Client &c, int &n) { n = c.SepetSayisi(TSonucBilgisi::Create()); },
            [&](int &) { ++delivered; }, [&](const LoadOutcome &o) { outcomes << o; });
    };
    // With no load running, cancel emits no busyChanged.
    load.cancel(); // nothing runs: nothing happens
    EXPECT_TRUE(screen.busy.isEmpty());

    request();
    ASSERT_TRUE(test::spinUntil([&] { return calls == 1; }));
    request(); // remembered behind the running one
    EXPECT_TRUE(load.hasPendingRequest());
    // Ends the running load at once: busy goes false, finished reports false, the outcome says
    // cancelled, and the remembered request is dropped.
    load.cancel();
    EXPECT_FALSE(load.isLoading());
    EXPECT_FALSE(load.hasPendingRequest());
    EXPECT_EQ(screen.busy, (QList<bool>{true, false}));
    EXPECT_EQ(screen.finished, QList<bool>{false});
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].cancelled);
    EXPECT_FALSE(outcomes[0].delivered);

    // The server answers after all: nobody hears of it, and nothing more is asked.
    held.release();
    // The cancelled call's reply now comes back; after 300 ms there is still no delivery and no
    // second outcome, and calls staying 1 shows the dropped request never ran.
    test::spinFor(300);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(outcomes.size(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rec.messages.isEmpty());

    // The next load runs as usual.
    held.release();
    request();
    ASSERT_TRUE(test::spinUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(outcomes[1].cancelled);
}
