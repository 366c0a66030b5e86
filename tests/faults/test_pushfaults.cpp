// The push channel when its server goes away: the channel ends (it does not hang the client or
// its shutdown), and once the server is back a new registration listens and pushes arrive again.
#include "tests/link/pushclient.h"
#include "tests/support/eventloop.h"
#include "tests/support/faultproxy.h"
#include "tests/support/referenceserver.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

TEST(PushFaults, AChannelWhoseServerDiesEndsAndListensAgainOnceTheServerIsBack)
{
    ReferenceServer reference(ReferenceServerOptions().withProducts(0));
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    FaultProxy proxy(reference.server().dataSnapPort());
    ConnectionSettings s = reference.settings();
    s.port = QString::number(proxy.port());

    PushClient client(s);
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(spinUntil([&] { return reference.server().pushListeners() == 1; }));
    reference.server().push();
    ASSERT_TRUE(spinUntil([&] { return client.reloads == 1; }));

    QElapsedTimer t;
    t.start();
    reference.stop();
    ASSERT_TRUE(spinUntil([&] { return !client.channel.isListening(); }, 5000));
    EXPECT_EQ(client.reloads, 1); // the end of the channel is no push

    // While the server is down a registration fails and says why.
    QString why;
    EXPECT_FALSE(client.channel.RegisterCallback(&client.callback, &why));
    EXPECT_FALSE(why.isEmpty());

    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    proxy.setTarget(reference.server().dataSnapPort());
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(spinUntil([&] { return reference.server().pushListeners() == 1; }));
    reference.server().push();
    ASSERT_TRUE(spinUntil([&] { return client.reloads == 2; }));

    // A link that drops under a listening channel ends it the same way, and closing it is quick.
    proxy.dropAll();
    ASSERT_TRUE(spinUntil([&] { return !client.channel.isListening(); }, 5000));
    t.restart();
    client.channel.close();
    EXPECT_LT(t.elapsed(), 3000);
}
