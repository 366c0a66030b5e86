/*
 * Tests the client's push channel. One test checks the channel settings copied from a shared
 * connection. Another has a scripted server's callback hub broadcast to two registered clients and
 * checks that each answers true and reloads once per push on the UI thread. A third checks that
 * registering against a port with no listener fails with a reason.
 */
#include "server/callbackchannelmanager.h"
#include "server/connection.h"

#include "dbx/callbackhub.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include "pushclient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::PushClient;

// Only the host name is set here, so the port, protocol, channel name and manager id checked below
// are the values the manager ends up with when the settings leave them unset.
TEST(PushChannel, TakesHostAndPortFromTheSharedConnection)
{
    ConnectionSettings s;
    s.hostName = QStringLiteral("b2b.example");
    DataSnapConnection bagc(s);
    TDSClientCallbackChannelManager m;
    m.copyFrom(bagc);
    EXPECT_EQ(m.DSHostname, QStringLiteral("b2b.example"));
    EXPECT_EQ(m.DSPort, QStringLiteral("9090"));
    EXPECT_EQ(m.CommunicationProtocol, QStringLiteral("tcp/ip"));
    EXPECT_EQ(m.ChannelName, QStringLiteral("Kandrel"));
    EXPECT_EQ(m.ManagerId, QStringLiteral("KandrelId"));
    // The callback's name must equal the manager's channel name, since the hub counts and
    // broadcasts by that name.
    TGeriBildirim cb;
    EXPECT_EQ(cb.name(), QStringLiteral("Kandrel"));
}

TEST(PushChannel, APushReachesEveryClientAndReloadsOnTheUiThread)
{
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    dbx::CallbackHub hub;
    hub.install(server.engine().methods());

    PushClient first(server.settings()), second(server.settings());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    // Broadcasting before both registrations reach the hub could miss a client, so the test waits
    // for the count of two first.
    ASSERT_TRUE(test::spinUntil([&] { return hub.channelCount(QStringLiteral("Kandrel")) == 2; }));

    // Whatever the argument, the answer is true and the same reload follows.
    const QJsonValue arguments[] = {QJsonObject{{"duyuru", 3}}, QJsonValue(QStringLiteral("yenile")), QJsonValue(42)};
    int pushes = 0;
    // After each push the test waits for both reload counts to reach the push count, so every push
    // is matched to exactly one reload per client.
    for (const QJsonValue &argument : arguments) {
        const QList<QJsonValue> answers = hub.broadcastToChannel(QStringLiteral("Kandrel"), argument);
        ++pushes;
        ASSERT_EQ(answers.size(), 2);
        for (const QJsonValue &a : answers)
            EXPECT_EQ(a, QJsonValue(true));
        ASSERT_TRUE(test::spinUntil([&] { return first.reloads == pushes && second.reloads == pushes; }));
    }
    // Gives any extra, late reload time to arrive before the final counts are checked.
    test::spinFor(50);
    EXPECT_EQ(first.reloads, 3);
    EXPECT_EQ(second.reloads, 3);
    EXPECT_EQ(first.signals_, 3);
    EXPECT_FALSE(first.offUiThread);
    EXPECT_FALSE(second.offUiThread);

    first.channel.close();
    second.channel.close();
    EXPECT_FALSE(first.channel.isListening());
}

TEST(PushChannel, ServerDownRegistrationFailsWithAReason)
{
    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    // The channel is copied from a connection aimed at a loopback port with no listener, so
    // registration fails, fills the reason and leaves the channel not listening.
    s.port = QString::number(test::unusedLoopbackPort());
    PushClient c(s);
    c.channel.copyFrom(c.bagc);
    QString error;
    EXPECT_FALSE(c.channel.RegisterCallback(&c.callback, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(c.channel.isListening());
}
