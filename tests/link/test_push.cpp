/*
 * Checks the push channel. TDSClientCallbackChannelManager takes its host and port from a
 * DataSnapConnection, registers the TGeriBildirim callback with a server, and reopens the channel
 * when the server ends it. Pushes are sent through a dbx::CallbackHub installed on a
 * ScriptedServer's methods. PushClient counts reloads and signals and notes whether any of them
 * ran off the UI thread. The tests expect every listening client to answer each push with true, a
 * failed first registration to give a reason and keep retrying, and a channel the client closed to
 * stay closed.
 */
#include "link/callbackchannelmanager.h"
#include "link/connection.h"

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

TEST(PushChannel, TakesHostAndPortFromTheSharedConnection)
{
    ConnectionSettings s;
    // Only the host is set; the port 9090 and the tcp/ip protocol checked below come from the
    // defaults.
    s.hostName = QStringLiteral("b2b.example");
    DataSnapConnection bagc(s);
    TDSClientCallbackChannelManager m;
    m.copyFrom(bagc);
    EXPECT_EQ(m.DSHostname, QStringLiteral("b2b.example"));
    EXPECT_EQ(m.DSPort, QStringLiteral("9090"));
    EXPECT_EQ(m.CommunicationProtocol, QStringLiteral("tcp/ip"));
    // The channel and manager identifiers are fixed values, and the callback's name must match
    // ChannelName.
    EXPECT_EQ(m.ChannelName, QStringLiteral("Kandrel"));
    EXPECT_EQ(m.ManagerId, QStringLiteral("KandrelId"));
    TGeriBildirim cb;
    EXPECT_EQ(cb.name(), QStringLiteral("Kandrel"));
}

TEST(PushChannel, APushReachesEveryClientAndReloadsOnTheUiThread)
{
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    // The hub is installed before the clients start, so their registrations reach it.
    dbx::CallbackHub hub;
    hub.install(server.engine().methods());

    PushClient first(server.settings()), second(server.settings());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    // Both clients must be registered on the channel before the first push.
    ASSERT_TRUE(test::spinUntil([&] { return hub.channelCount(QStringLiteral("Kandrel")) == 2; }));

    // Whatever the argument, the answer is true and the same reload follows.
    const QJsonValue arguments[] = {QJsonObject{{"duyuru", 3}}, QJsonValue(QStringLiteral("yenile")), QJsonValue(42)};
    int pushes = 0;
    for (const QJsonValue &argument : arguments) {
        // Returns one answer per registered client.
        const QList<QJsonValue> answers = hub.broadcastToChannel(QStringLiteral("Kandrel"), argument);
        ++pushes;
        ASSERT_EQ(answers.size(), 2);
        for (const QJsonValue &a : answers)
            EXPECT_EQ(a, QJsonValue(true));
        // Waits until each client has reloaded once per push so far, so a reload from one push is
        // not counted for the next.
        ASSERT_TRUE(test::spinUntil([&] { return first.reloads == pushes && second.reloads == pushes; }));
    }
    // A short extra wait, so any late or duplicate reload would be counted.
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
    s.port = QString::number(test::unusedLoopbackPort());
    PushClient c(s);
    c.channel.copyFrom(c.bagc);
    QString error;
    // RegisterCallback returns false and fills error when nothing listens on the port.
    EXPECT_FALSE(c.channel.RegisterCallback(&c.callback, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(c.channel.isListening());
}

TEST(PushChannel, AChannelThatEndsIsOpenedAgainAndPushesArriveAgain)
{
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    dbx::CallbackHub hub;
    hub.install(server.engine().methods());

    PushClient c(server.settings());
    // Short retry pauses, so reopening happens well inside spinUntil's wait.
    c.channel.setRetryPauses(std::chrono::milliseconds(20), std::chrono::milliseconds(200));
    ASSERT_TRUE(c.start());
    ASSERT_TRUE(test::spinUntil([&] { return hub.channelCount(QStringLiteral("Kandrel")) == 1; }));

    // Twice the server ends every channel (as when it restarts); twice the client comes back.
    for (int round = 1; round <= 2; ++round) {
        // Ends every open channel from the server side.
        hub.closeAll();
        // reopenings counts successful reopens, so round n expects n.
        ASSERT_TRUE(test::spinUntil([&] { return c.channel.reopenings() == round; })) << "round " << round;
        ASSERT_TRUE(test::spinUntil([&] { return hub.channelCount(QStringLiteral("Kandrel")) == 1; }));
        EXPECT_TRUE(c.channel.isListening());
        const QList<QJsonValue> answers = hub.broadcastToChannel(QStringLiteral("Kandrel"), QJsonValue(round));
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.first(), QJsonValue(true));
        ASSERT_TRUE(test::spinUntil([&] { return c.reloads == round; }));
    }
    EXPECT_FALSE(c.offUiThread);

    // Closed by the client: it stays closed.
    c.channel.close();
    // reopenAttempts counts tries whether or not they succeed; it must not grow after a close by
    // the client.
    const int attempts = c.channel.reopenAttempts();
    test::spinFor(300);
    EXPECT_EQ(c.channel.reopenAttempts(), attempts);
    EXPECT_FALSE(c.channel.isListening());
}

TEST(PushChannel, AServerDownAtTheStartIsTriedAgainUntilItListens)
{
    // The server's port is known but nobody listens there yet.
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    const ConnectionSettings settings = server.settings();
    // Saves the port, so the server can be started again on the same port the settings point at.
    const quint16 port = server.engine().port();
    server.engine().stop();

    PushClient c(settings);
    c.channel.setRetryPauses(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
    c.channel.copyFrom(c.bagc);
    QString error;
    EXPECT_FALSE(c.channel.RegisterCallback(&c.callback, &error));
    EXPECT_FALSE(error.isEmpty());
    // Failed attempts keep going while nothing listens, but none of them counts as a reopening.
    ASSERT_TRUE(test::spinUntil([&] { return c.channel.reopenAttempts() >= 3; }));
    EXPECT_EQ(c.channel.reopenings(), 0);

    dbx::CallbackHub hub;
    // The hub is installed before the restart, so the retried registration finds it.
    hub.install(server.engine().methods());
    ASSERT_TRUE(server.engine().start(QHostAddress::LocalHost, port, &error)) << error.toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return hub.channelCount(QStringLiteral("Kandrel")) == 1; }));
    ASSERT_TRUE(test::spinUntil([&] { return c.channel.reopenings() == 1; }));
    hub.broadcastToChannel(QStringLiteral("Kandrel"), QJsonValue(true));
    ASSERT_TRUE(test::spinUntil([&] { return c.reloads == 1; }));
    c.channel.close();
}
