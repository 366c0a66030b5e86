// Many calls a few at a time: never more on the wire than there are workers, every item reported
// once on the UI thread, a cancel that lets nothing new start, and a link that cannot be opened.

#include "link/pooledcalls.h"

#include "common/recordingservices.h"
#include "common/uithread.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

using namespace velkor;

namespace {

// Answers DepartmanlariVer slowly, counting how many calls are on the wire at once.
struct SlowServer
{
    // Number of DepartmanlariVer calls running in the handler right now.
    test::ScriptedServer server;
    std::atomic<int> running{0};
    // Highest value running has reached.
    std::atomic<int> most{0};
    SlowServer()
    {
        server.serve(QStringLiteral("DepartmanlariVer"), [this](dbx::CallContext &ctx) {
            const int now = ++running;
            int seen = most;
            // Raises most to now unless it is already higher; on failure compare_exchange_weak
            // reloads seen, so the loop also ends when another thread stores a larger value.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            // The 20 ms keep calls overlapping long enough for the pool's limit to be observed.
            QThread::msleep(20);
            --running;
            ctx.setReturn(QStringLiteral("A|B"));
        });
    }
};

// Collects what one run reports: item indices, whether each report came on the UI thread, how many
// carried an exception, and the completed flag of each finished signal.
struct Reports
{
    QList<int> reported;
    QList<bool> onUiThread;
    int errors = 0;
    QList<bool> finished;
    void watch(PooledCalls &p)
    {
        // Adds one entry per finished signal; the tests expect exactly one per run.
        QObject::connect(&p, &PooledCalls::finished, [this](bool completed) { finished << completed; });
    }
    PooledCalls::ItemDone itemDone()
    {
        // e is null for an item that ran without throwing.
        return [this](int i, std::exception_ptr e) {
            reported << i;
            onUiThread << velkor::onUiThread();
            errors += e ? 1 : 0;
        };
    }
};

TEST(PooledCalls, AFewAtATimeEveryItemReportedOnce)
{
    SlowServer s;
    ASSERT_TRUE(s.server.started());
    DataSnapConnection bagc(s.server.settings());
    PooledCalls pool;
    pool.setWorkerCount(3);
    Reports run;
    run.watch(pool);
    constexpr int kItems = 30;
    // Held by shared_ptr so the copy inside the lambda keeps the list alive for the workers; it
    // has 30 slots filled by index.
    auto answers = std::make_shared<QList<QString>>(QList<QString>(kItems));
    ASSERT_TRUE(pool.start(
        bagc, kItems, [answers](TServerMethods1Client &c, int i) { (*answers)[i] = c.DepartmanlariVer(); },
        run.itemDone()));
    EXPECT_TRUE(pool.isRunning());
    // A second run waits for the first.
    EXPECT_FALSE(pool.start(bagc, 1, [](TServerMethods1Client &, int) {}, {}));
    ASSERT_TRUE(test::spinUntil([&] { return !run.finished.isEmpty(); }, 20000));

    EXPECT_EQ(run.finished, QList<bool>{true});
    // With 3 workers and 20 ms calls, at most three and at least two calls overlap.
    EXPECT_LE(s.most.load(), 3);
    EXPECT_GE(s.most.load(), 2);
    std::sort(run.reported.begin(), run.reported.end());
    QList<int> all(kItems);
    std::iota(all.begin(), all.end(), 0);
    // After sorting, the reports are exactly 0 to 29, so every item was reported once and none
    // twice.
    EXPECT_EQ(run.reported, all);
    EXPECT_FALSE(run.onUiThread.contains(false));
    for (const QString &a : *answers)
        EXPECT_EQ(a, QStringLiteral("A|B"));
    EXPECT_FALSE(bagc.isOpen()); // the shared connection itself is never used
}

TEST(PooledCalls, CancelLetsNoNewCallStartAndReportsWhatRan)
{
    SlowServer s;
    DataSnapConnection bagc(s.server.settings());
    PooledCalls pool;
    pool.setWorkerCount(2);
    Reports run;
    run.watch(pool);
    pool.start(
        bagc, 200, [](TServerMethods1Client &c, int) { c.DepartmanlariVer(); }, run.itemDone());
    // Waits for the first report, so cancel comes in the middle of the run.
    ASSERT_TRUE(test::spinUntil([&] { return !run.reported.isEmpty(); }, 20000));
    pool.cancel();
    ASSERT_TRUE(test::spinUntil([&] { return !run.finished.isEmpty(); }, 20000));
    // false means the run did not complete; linkFailed below shows the link was not the cause.
    EXPECT_EQ(run.finished, QList<bool>{false});
    EXPECT_FALSE(pool.linkFailed());
    EXPECT_LT(run.reported.size(), 200);
    // Each call that reached the server was reported, so the report count equals the server's
    // execute count.
    EXPECT_EQ(run.reported.size(), s.server.executes.load());
    EXPECT_FALSE(pool.isRunning());
}

TEST(PooledCalls, ErrorsAreReportedPerItemAndALinkThatFailsStopsTheRun)
{
    SlowServer s;
    DataSnapConnection bagc(s.server.settings());
    PooledCalls pool;
    // No pause between link attempts, so the failing run below ends quickly.
    pool.setLinkPause(test::noPause);
    Reports run;
    run.watch(pool);
    pool.start(
        bagc, 5,
        [](TServerMethods1Client &c, int i) {
            // Item 2 throws in the client before calling the server, and its exception is passed
            // to itemDone.
            if (i == 2)
                throw std::runtime_error("bozuk satır");
            c.DepartmanlariVer();
        },
        run.itemDone());
    ASSERT_TRUE(test::spinUntil([&] { return !run.finished.isEmpty(); }, 20000));
    EXPECT_EQ(run.finished, QList<bool>{true}); // every item ran; one of them threw
    EXPECT_EQ(run.errors, 1);
    EXPECT_EQ(run.reported.size(), 5);

    RecordingServices rec; // the pool shows nothing itself
    ConnectionSettings down = bagc.settings();
    down.port = QString::number(test::unusedLoopbackPort());
    // The same pool, now pointed at a port where nothing listens.
    bagc.setSettings(down);
    Reports failed;
    failed.watch(pool);
    ASSERT_TRUE(pool.start(
        bagc, 5, [](TServerMethods1Client &c, int) { c.DepartmanlariVer(); }, failed.itemDone()));
    ASSERT_TRUE(test::spinUntil([&] { return !failed.finished.isEmpty(); }, 20000));
    // The link could not be opened: finished is false, linkFailed is true and no item is reported.
    EXPECT_EQ(failed.finished, QList<bool>{false});
    EXPECT_TRUE(pool.linkFailed());
    EXPECT_TRUE(failed.reported.isEmpty());
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(PooledCalls, DeletedWhileRunningDropsTheReports)
{
    SlowServer s;
    DataSnapConnection bagc(s.server.settings());
    int reported = 0;
    {
        // The pool is destroyed at the end of this block while its 20 items are still running.
        PooledCalls pool;
        pool.start(
            bagc, 20, [](TServerMethods1Client &c, int) { c.DepartmanlariVer(); },
            [&reported](int, std::exception_ptr) { ++reported; });
    }
    // Gives any pending reports 300 ms to arrive; none may reach the callback after the pool is
    // gone.
    test::spinFor(300);
    EXPECT_EQ(reported, 0);
}

} // namespace
