// Loads against a server that takes connections and then stops talking (tests/support/
// hangingserver.h). Whatever it leaves unanswered, a load ends in bounded time with one Turkish
// message, closes the connections it made, and the user can stop the wait earlier with "Vazgeç".
// The limits are made short here so the bounds stay small; the program's own limits keep the same
// shape (ConnectionSettings).
#include "tests/support/eventloop.h"
#include "tests/support/hangingserver.h"

#include "common/linkcheck.h"
#include "common/networkerrors.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/waitnotice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

constexpr int kConnectMs = 1000;
constexpr int kGreetingMs = 200;
constexpr int kReplyMs = 800;
constexpr int kPauseMs = 50;
// The link check: 11 attempts, each ending at the greeting limit, with a pause after each failure.
constexpr int kLinkCheckMs = kLinkCheckAttempts * (kGreetingMs + kPauseMs);
// For the rest of the work and a busy machine.
constexpr int kSlackMs = 4000;

ConnectionSettings settingsFor(quint16 port, int replyMs = kReplyMs)
{
    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = QString::number(port);
    s.connectTimeoutMs = kConnectMs;
    s.greetingTimeoutMs = kGreetingMs;
    s.readTimeoutMs = replyMs;
    return s;
}

void sleepingPause(int)
{
    QThread::msleep(kPauseMs);
}

struct Ended
{
    bool finished = false;
    bool delivered = false;
    qint64 ms = 0;
};

Ended countBasket(BackgroundLoad &l, const DataSnapConnection &bagc, int timeoutMs)
{
    Ended e;
    QObject::connect(&l, &BackgroundLoad::finished, [&](bool d) {
        e.finished = true;
        e.delivered = d;
    });
    QElapsedTimer t;
    t.start();
    l.request<int>(
        bagc, [](TServerMethods1Client &c, int &n) { n = c.SepetSayisi(TSonucBilgisi::Create()); }, [](int &) {});
    spinUntil([&] { return e.finished; }, timeoutMs);
    e.ms = t.elapsed();
    return e;
}

TEST(HangingServer, EveryLoadEndsWithOneTurkishMessageWithinItsBound)
{
    struct Case
    {
        const char *what;
        HangingServer::Mode mode;
        QString message;
        int boundMs;
        int connections; // the link check's attempts
    } cases[] = {
        {"accepts but never answers", HangingServer::Silent, kLinkFailedText, kLinkCheckMs, kLinkCheckAttempts},
        {"answers the handshake, never the connect", HangingServer::Handshake, kLinkFailedText, kLinkCheckMs,
         kLinkCheckAttempts},
        {"answers the greeting, then never again", HangingServer::Greeting,
         netFailureText(NetFailure::TimedOut, kReplyMs), kReplyMs, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HangingServer server(c.mode);
        DataSnapConnection bagc(settingsFor(server.port()));
        RecordingServices rec;
        BackgroundLoad l;
        l.setLinkPause(sleepingPause);
        const Ended e = countBasket(l, bagc, c.boundMs + kSlackMs);
        EXPECT_TRUE(e.finished) << "still waiting after " << e.ms << " ms";
        EXPECT_FALSE(e.delivered);
        EXPECT_LT(e.ms, c.boundMs + kSlackMs);
        ASSERT_EQ(rec.messages.size(), 1) << e.ms << " ms";
        EXPECT_EQ(rec.messages[0].type, Msg::Error);
        EXPECT_EQ(rec.messages[0].text, c.message);
        EXPECT_EQ(server.accepted(), c.connections);
        // Nothing is left hanging: every connection the load made is closed.
        EXPECT_TRUE(spinUntil([&] { return server.open() == 0; }, 3000)) << server.open() << " still open";
    }
}

TEST(HangingServer, VazgecShowsHowLongItWaitedAndEndsTheWaitAtOnce)
{
    HangingServer server(HangingServer::Greeting);
    // A reply limit far beyond the test: only "Vazgeç" can end this wait.
    DataSnapConnection bagc(settingsFor(server.port(), 120000));
    RecordingServices rec;
    QWidget window;
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    static const bool following = [] {
        followWaits(LoadWatch::instance());
        return true;
    }();
    ASSERT_TRUE(following);

    BackgroundLoad l;
    l.setLinkPause(sleepingPause);
    l.setWaitNotice(300);
    bool finished = false, delivered = true;
    QObject::connect(&l, &BackgroundLoad::finished, [&](bool d) {
        finished = true;
        delivered = d;
    });
    l.request<int>(
        bagc, [](TServerMethods1Client &c, int &n) { n = c.SepetSayisi(TSonucBilgisi::Create()); }, [](int &) {});
    WaitNotice *notice = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            notice = window.findChild<WaitNotice *>();
            return notice && notice->isVisible() && l.waitedMs() >= 1000;
        },
        10000));
    spinFor(1100); // a second passes on the notice
    EXPECT_TRUE(notice->label()->text().startsWith(QStringLiteral("Sunucudan yanıt bekleniyor... ")));
    EXPECT_NE(notice->label()->text(), WaitNotice::text(0));
    ASSERT_TRUE(notice->cancelButton()->isVisible());
    EXPECT_EQ(notice->cancelButton()->text(), QStringLiteral("Vazgeç"));

    QElapsedTimer t;
    t.start();
    notice->cancelButton()->click();
    EXPECT_TRUE(finished) << "the load ends when the user gives up";
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(l.isLoading());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(LoadWatch::instance().isEmpty());
    // The abandoned call lets its connection go, so its pool thread is free again.
    EXPECT_TRUE(spinUntil([&] { return server.open() == 0; }, 3000)) << t.elapsed() << " ms";
    spinFor(200);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages[0].text.toStdString();
}

} // namespace
