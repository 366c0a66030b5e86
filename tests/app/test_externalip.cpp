#include "app/login/externalip.h"
#include "app/startup/serviceconfig.h"

#include "tests/app/test_externalip_responder.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace velkor;
using velkor::test::IpResponder;
using B = IpResponder::Behaviour;

namespace {

// Runs the lookup on a thread of its own while this thread serves the responder.
QString lookUp(const DisIpAyarlari &a, const IptalBayragi &iptal, std::atomic<int> *attempts = nullptr,
               int waitMs = 20000)
{
    std::promise<QString> result;
    std::future<QString> done = result.get_future();
    std::thread worker([&] {
        result.set_value(DisIpAl(a, iptal, [attempts](int n) {
            if (attempts)
                *attempts = n;
        }));
    });
    QElapsedTimer clock;
    clock.start();
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < waitMs)
        QTest::qWait(10);
    worker.join();
    return done.get();
}

DisIpAyarlari fast(const QUrl &url)
{
    DisIpAyarlari a;
    a.url = url;
    a.readTimeoutMs = 300;
    a.connectTimeoutMs = 2000;
    a.retryPauseMs = 50;
    return a;
}

} // namespace

TEST(ExternalIp, ConfiguredFromTheIpLookupHostWithTheFixedTimeouts)
{
    ServiceConfig saved = serviceConfig();
    ServiceConfig c = saved;
    c.ipLookupHost = QStringLiteral("ipservis.example.test:8081");
    setServiceConfig(c);
    const DisIpAyarlari a = disIpAyarlari();
    setServiceConfig(saved);
    EXPECT_EQ(a.url, QUrl(QStringLiteral("http://ipservis.example.test:8081/ip.php")));
    EXPECT_EQ(a.readTimeoutMs, 1500);
    EXPECT_EQ(a.connectTimeoutMs, 15000);
    EXPECT_EQ(a.retryPauseMs, 1000);
    EXPECT_EQ(a.giveUpAfterMs, 30000);
}

TEST(ExternalIp, FailedAttemptsAreRetriedUntilTheServiceAnswers)
{
    // An HTTP error and silence past the read timeout each cost one attempt.
    {
        IpResponder responder({B::ServerError, B::Silent, B::ServerError, B::Answer});
        IptalBayragi iptal;
        std::atomic<int> attempts{0};
        EXPECT_EQ(lookUp(fast(responder.url()), iptal, &attempts), QStringLiteral("85.105.12.34"));
        EXPECT_EQ(attempts.load(), 4);
        EXPECT_EQ(responder.requests(), 4);
        EXPECT_EQ(responder.lastPath(), QByteArray("/ip.php"));
    }
    // Dropped connections (the HTTP client may resend once on its own before it reports one).
    {
        IpResponder responder({B::Close, B::Close, B::Close, B::Close, B::Close, B::Answer});
        IptalBayragi iptal;
        std::atomic<int> attempts{0};
        EXPECT_EQ(lookUp(fast(responder.url()), iptal, &attempts), QStringLiteral("85.105.12.34"));
        EXPECT_GE(attempts.load(), 3);
        EXPECT_EQ(responder.requests(), 6);
    }
}

TEST(ExternalIp, AnUnreachableServiceIsRetriedWithoutLimit)
{
    // Nothing listens on the port: every attempt fails at once, and the lookup keeps going
    // (paced by the retry pause) until it is cancelled or its time is up.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/ip.php").arg(closed.serverPort()));
    closed.close();

    IptalBayragi iptal;
    std::atomic<int> attempts{0};
    DisIpAyarlari a = fast(url);
    a.retryPauseMs = 100;
    // Cancelled once the fifth attempt has been made, however busy the machine is.
    QElapsedTimer clock;
    clock.start();
    qint64 atFifth = -1;
    std::thread canceller([&] {
        while (attempts.load() < 5 && clock.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        atFifth = clock.elapsed();
        iptal.cancel();
    });
    EXPECT_EQ(lookUp(a, iptal, &attempts), QString());
    canceller.join();
    EXPECT_GE(attempts.load(), 5) << "the lookup gave up by itself";
    // One attempt per pause, not a busy loop: four pauses lie between the first and the fifth.
    EXPECT_GE(atFifth, 4 * 100);
}

// A service that never answers, or cannot be reached, holds the lookup only so long: then it ends
// empty, as a failed lookup does, and the login says it could not connect.
TEST(ExternalIp, TheLookupEndsEmptyWhenItsTimeIsUp)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/ip.php").arg(closed.serverPort()));
    closed.close();
    IpResponder silent({B::Silent});
    struct Case
    {
        const char *what;
        QUrl url;
    };
    for (const Case &c :
         {Case{"a service that never answers", silent.url()}, Case{"one that cannot be reached", unreachable}}) {
        SCOPED_TRACE(c.what);
        DisIpAyarlari a = fast(c.url);
        a.readTimeoutMs = 60000; // one attempt alone would wait a minute
        a.giveUpAfterMs = 500;
        IptalBayragi iptal; // nobody cancels
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(lookUp(a, iptal, nullptr, 30000), QString());
        EXPECT_LT(clock.elapsed(), 15000);
    }
}

TEST(ExternalIp, CancellingEndsAWaitingLookupAtOnce)
{
    IpResponder responder({B::Silent});
    IptalBayragi iptal;
    DisIpAyarlari a = fast(responder.url());
    a.readTimeoutMs = 60000; // without the cancel the attempt would wait a minute
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        iptal.cancel();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(lookUp(a, iptal), QString());
    canceller.join();
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ExternalIp, AnEmptyAnswerIsReturnedForTheCallerToJudge)
{
    IpResponder responder({B::Answer}, " \r\n");
    IptalBayragi iptal;
    EXPECT_EQ(lookUp(fast(responder.url()), iptal), QString());
    EXPECT_EQ(responder.requests(), 1);
}
