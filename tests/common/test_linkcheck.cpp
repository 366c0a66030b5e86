/*
 * Runs BaglantiKontrol against a fake link that is closed first and then fails to open a set
 * number of times. The pause is passed in, so the tests record the delays instead of sleeping.
 * Messages go to RecordingServices, which also lets a test see on which thread a message was
 * shown.
 */
#include "common/linkcheck.h"
#include "common/recordingservices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace velkor {
namespace {

// A link that refuses to open a given number of times, logging every call.
struct FakeLink : Openable
{
    int failuresLeft = 0;
    bool open_ = true; // starts open: the check must close it first
    QStringList calls;

    void close() override
    {
        calls << QStringLiteral("close");
        open_ = false;
    }
    void open() override
    {
        calls << QStringLiteral("open");
        if (failuresLeft > 0) {
            --failuresLeft;
            // Failures alternate between a std::runtime_error and a thrown int, so the check has
            // to catch anything. Trace with failuresLeft 2: it drops to 1, which is odd, so
            // runtime_error; next it drops to 0, so the int.
            if (failuresLeft % 2)
                throw std::runtime_error("connection refused");
            throw 42; // not every failure is a std::exception
        }
        open_ = true;
    }
    bool isOpen() const override { return open_; }
};

TEST(BaglantiKontrol, RetriesElevenTimesAndReportsOnlyWhenAsked)
{
    struct Case
    {
        int failures;
        int showMessage;
        bool expected;
        int attempts;
        int messages;
    } cases[] = {
        {1000, 1, false, 11, 1}, {1000, 0, false, 11, 0}, {2, 1, true, 3, 0}, {10, 1, true, 11, 0}, {0, 1, true, 1, 0},
    };
    for (const Case &c : cases) {
        RecordingServices seam;
        FakeLink link;
        link.failuresLeft = c.failures;
        QList<int> pauses;
        const bool result = BaglantiKontrol(link, c.showMessage, [&](int ms) { pauses << ms; });

        EXPECT_EQ(result, c.expected) << c.failures;
        EXPECT_EQ(link.calls.count(QStringLiteral("open")), c.attempts) << c.failures;
        EXPECT_EQ(link.calls.value(0), QStringLiteral("close"));
        // A pause follows every failed open, the last one included: 10 failures give ten 500 ms
        // pauses, and 1000 give 11.
        EXPECT_EQ(pauses, QList<int>(qMin(c.failures, 11), 500)) << c.failures; // one pause after each failure
        ASSERT_EQ(seam.messages.size(), c.messages) << c.failures;
        if (c.messages) {
            EXPECT_EQ(seam.messages[0].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            EXPECT_EQ(seam.messages[0].type, Msg::Error);
            EXPECT_EQ(seam.messages[0].buttons, Msg::set(Msg::Ok));
            EXPECT_EQ(seam.messages[0].focused, Msg::Ok);
        }
    }
}

TEST(BaglantiKontrol, OnAWorkerTheMessageIsShownOnTheUiThreadWhileTheWorkerWaits)
{
    RecordingServices seam;
    QThread *shownOn = nullptr;
    std::atomic<bool> workerDone{false};
    // Runs on whichever thread shows the message. workerDone still being false here means the
    // worker is still waiting inside BaglantiKontrol while the message is shown.
    seam.onMessage = [&](const RecordingServices::Message &) {
        shownOn = QThread::currentThread();
        EXPECT_FALSE(workerDone.load());
    };
    bool result = true;
    std::thread worker([&] {
        FakeLink link;
        link.failuresLeft = 1000;
        result = BaglantiKontrol(link, 1, [](int) {});
        workerDone = true;
    });
    // Keeps the main thread's events flowing so the message raised from the worker can be shown on
    // this thread, as the last check expects.
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();

    EXPECT_FALSE(result);
    EXPECT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
}

TEST(BaglantiKontrol, DefaultPauseWaitsAboutHalfASecond)
{
    QElapsedTimer t;
    t.start();
    defaultPause(kLinkCheckPauseMs);
    // Allows a little under the expected half second for timer coarseness, and up to 2 s for a
    // loaded machine.
    EXPECT_GE(t.elapsed(), 490);
    EXPECT_LT(t.elapsed(), 2000);
}

} // namespace
} // namespace velkor
