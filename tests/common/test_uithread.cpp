/*
 * Checks runOnUiThread when it is called from a std::thread worker. The call runs on the
 * application's own thread, and the worker goes on only after it has finished. When the posted
 * call is thrown away unrun, the worker is still released.
 */
#include "common/uithread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace velkor {
namespace {

// Spins the UI thread's events, or drops the posted calls unrun, until the worker is done.
template <typename Turn>
bool turnUntil(const std::atomic<bool> &done, Turn turn)
{
    // A ten-second cap, so a worker that hangs fails the test instead of blocking it.
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        turn();
    return done;
}

TEST(RunOnUiThread, AWorkersCallRunsOnTheUiThreadAndItsResultIsBackWhenItReturns)
{
    QThread *uiThread = nullptr;
    int result = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        runOnUiThread([&] {
            uiThread = QThread::currentThread();
            result = 42;
        });
        EXPECT_EQ(result, 42);
        done = true;
    });
    // The worker's call can run only while this thread is processing events, so the events are
    // pumped until the worker signals done.
    EXPECT_TRUE(turnUntil(done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }));
    worker.join();
    EXPECT_EQ(uiThread, QCoreApplication::instance()->thread());
}

TEST(RunOnUiThread, ACallTheApplicationDropsUnrunDoesNotLeaveTheWorkerWaiting)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        runOnUiThread([&] { ran = true; });
        done = true;
    });
    EXPECT_TRUE(turnUntil(done, [] {
        // Removing the MetaCall events posted to the application object discards the queued call.
        // The worker must still return, and ran stays false.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::msleep(5);
    }));
    worker.join();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace velkor
