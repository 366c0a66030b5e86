// The reference server's push reaching the client's push channels: from the server object itself
// and from the command line's path (`velkor-appserver push`, over the admin channel).
#include "link/callbackchannelmanager.h"
#include "link/connection.h"

#include "tests/support/eventloop.h"
#include "tests/support/referenceserver.h"

#include "pushclient.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace velkor;
using velkor::test::PushClient;

TEST(RemotePush, TheServersPushReachesEveryClientChannel)
{
    test::ReferenceServer reference(
        test::ReferenceServerOptions()
            .withProducts(0) // pushes need no data
            .withAdminChannel(QStringLiteral("velkor-itest-push-%1").arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    appserver::Server &server = reference.server();
    QStringList pushed;
    QObject::connect(&server, &appserver::Server::pushed, [&](const QString &m) { pushed << m; });

    PushClient first(reference.settings()), second(reference.settings());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(test::spinUntil([&] { return server.pushListeners() == 2; }));

    // From the server object.
    server.push();
    ASSERT_TRUE(test::spinUntil([&] { return first.reloads == 1 && second.reloads == 1; }));

    // From the command line's path: the request waits for the server's answer, so it runs on a
    // thread of its own while this thread serves the admin channel.
    std::atomic<bool> done = false, ok = false;
    QString why;
    QThread *requester = QThread::create([&] {
        ok = appserver::requestPush(reference.options().adminName, QStringLiteral("duyuru"), &why);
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
