// The reference server's push reaching the client's push channels: from the server object itself
// and from the command line's path (`velkor-appserver push`, over the admin channel).
#include "appserver/server.h"
#include "server/callbackchannelmanager.h"
#include "server/connection.h"

#include "eventloop.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace velkor;

namespace {

// One client: its shared connection, its push channel and the callback, counting reloads.
struct PushClient
{
    DataSnapConnection bagc;
    TDSClientCallbackChannelManager channel;
    TGeriBildirim callback;
    int reloads = 0;
    bool offUiThread = false;

    explicit PushClient(const ConnectionSettings &s) : bagc(s)
    {
        callback.addReloadHook([this] {
            ++reloads;
            offUiThread |= QThread::currentThread() != qApp->thread();
        });
    }
};

} // namespace

TEST(RemotePush, TheServersPushReachesEveryClientChannel)
{
    appserver::ServerOptions o;
    o.demo = false; // pushes need no data
    o.adminName = QStringLiteral("velkor-itest-push-%1").arg(QCoreApplication::applicationPid());
    appserver::Server server(o);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    QStringList pushed;
    QObject::connect(&server, &appserver::Server::pushed, [&](const QString &m) { pushed << m; });

    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = QString::number(server.dataSnapPort());
    PushClient first(s), second(s);
    for (PushClient *c : {&first, &second}) {
        c->channel.copyFrom(c->bagc);
        ASSERT_TRUE(c->channel.RegisterCallback(&c->callback, &error)) << error.toStdString();
    }
    ASSERT_TRUE(test::spinUntil([&] { return server.pushListeners() == 2; }));

    // From the server object.
    server.push();
    ASSERT_TRUE(test::spinUntil([&] { return first.reloads == 1 && second.reloads == 1; }));

    // From the command line's path: the request waits for the server's answer, so it runs on a
    // thread of its own while this thread serves the admin channel.
    std::atomic<bool> done = false, ok = false;
    QString why;
    QThread *requester = QThread::create([&] {
        ok = appserver::requestPush(o.adminName, QStringLiteral("duyuru"), &why);
        done = true;
    });
    requester->start();
    ASSERT_TRUE(test::spinUntil([&] { return done.load(); }, 15000));
    requester->wait();
    delete requester;
    EXPECT_TRUE(ok) << why.toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return first.reloads == 2 && second.reloads == 2; }));

    test::spinFor(100);
    EXPECT_EQ(first.reloads, 2); // one reload per push, no more
    EXPECT_EQ(second.reloads, 2);
    EXPECT_FALSE(first.offUiThread || second.offUiThread);
    EXPECT_EQ(pushed, (QStringList{QStringLiteral("yenile"), QStringLiteral("duyuru")}));

    // A client that leaves no longer counts; the other still gets the push.
    first.channel.close();
    ASSERT_TRUE(test::spinUntil([&] { return server.pushListeners() == 1; }));
    server.push();
    ASSERT_TRUE(test::spinUntil([&] { return second.reloads == 3; }));
    EXPECT_EQ(first.reloads, 2);
    second.channel.close();
}
