/*
 * Checks RunAsync and its Await continuation. The work runs on a worker thread, and the
 * continuation runs back on the calling thread once the event loop is spun. An exception from the
 * work becomes one error message through RecordingServices, shown only after the continuation ran.
 * Two tasks can run at the same time.
 */
#include "common/async.h"
#include "common/recordingservices.h"
#include "tests/support/eventloop.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace velkor;

TEST(RunAsync, WorkOnWorkerThenContinuationOnCallingThread)
{
    QThread *ui = QThread::currentThread();
    // Atomic because the worker writes it while the calling thread reads it; continuationThread is
    // written only on the calling thread.
    std::atomic<QThread *> workThread{nullptr};
    QThread *continuationThread = nullptr;
    bool workDoneBeforeContinuation = false;
    std::atomic<bool> workDone{false};
    bool finished = false;

    RunAsync([&] {
        workThread = QThread::currentThread();
        workDone = true;
    })->Await([&] {
        continuationThread = QThread::currentThread();
        workDoneBeforeContinuation = workDone;
        finished = true;
    });
    // Await returns at once; the continuation waits for the event loop.
    EXPECT_FALSE(finished);

    ASSERT_TRUE(test::spinUntil([&] { return finished; }));
    EXPECT_NE(workThread.load(), ui);
    EXPECT_EQ(continuationThread, ui);
    EXPECT_TRUE(workDoneBeforeContinuation);
}

TEST(RunAsync, ErrorOfTheWorkIsShownAfterTheContinuation)
{
    RecordingServices rec;
    bool continued = false;
    bool continuedBeforeBox = false;
    // Runs when the message is recorded, so copying `continued` here shows whether the
    // continuation had already run at that moment.
    rec.onMessage = [&](const RecordingServices::Message &) { continuedBeforeBox = continued; };

    RunAsync([] { throw std::runtime_error("Sunucu hatası: stok yok"); })->Await([&] { continued = true; });

    ASSERT_TRUE(test::spinUntil([&] { return !rec.messages.isEmpty(); }));
    EXPECT_TRUE(continuedBeforeBox);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("Sunucu hatası: stok yok"));
    EXPECT_EQ(rec.messages[0].type, Msg::Error);
    EXPECT_EQ(rec.messages[0].buttons, Msg::set(Msg::Ok));
    EXPECT_EQ(rec.messages[0].focused, Msg::Ok);
}

TEST(RunAsync, TasksRunSideBySide)
{
    // Two loads wait for each other: they only finish when both run at the same time.
    std::atomic<int> arrived{0};
    int finished = 0;
    auto work = [&] {
        ++arrived;
        // Each task waits up to 500 × 5 ms = 2.5 s for the other to arrive. If the tasks were run
        // one after the other, the first would time out and throw, and the resulting error message
        // would fail the final check.
        for (int i = 0; i < 500 && arrived < 2; ++i)
            QThread::msleep(5);
        if (arrived < 2)
            throw std::runtime_error("tasks were serialised");
    };
    RecordingServices rec;
    RunAsync(work)->Await([&] { ++finished; });
    RunAsync(work)->Await([&] { ++finished; });
    ASSERT_TRUE(test::spinUntil([&] { return finished == 2; }));
    // Gives a late error message from either task time to arrive after both continuations have
    // run.
    test::spinFor(20);
    EXPECT_TRUE(rec.messages.isEmpty());
}
