// The push channel end to end: the server's hub and the client's channel manager on loopback,
// plus the frame JSON both sides share.

#include "test_server_fixture.h"

#include "dbx/callbackchannel.h"
#include "dbx/callbackframe.h"
#include "dbx/callbackhub.h"
#include "dbx/rowcodec.h"
#include "dbx/servercallcontext.h"

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>
#include <thread>

using namespace dbx;
using dbxtest::RawClient;
using dbxtest::waitUntil;

namespace {

// Name of the channel the clients join. registerCallback calls also use it as the callback id.
const QString kChannel = QStringLiteral("Kandrel");
// Manager id under which notifyCallback finds a client's callbacks and RegisterClientCallback
// checks ownership.
const QString kManager = QStringLiteral("KandrelId");

TEST(CallbackFrame, WritesAndReadsBothPayloadShapes)
{
    EXPECT_EQ(broadcastFrame(kChannel, QJsonObject{{QStringLiteral("a"), 1}}),
              QByteArray("[5,1,{\"broadcast\":[{\"a\":1},1],\"channel\":\"Kandrel\"}]"));
    EXPECT_EQ(invokeFrame(QStringLiteral("cb"), QStringLiteral("Çağ/1")),
              QByteArray("[5,1,{\"invoke\":[\"cb\",\"\\u00C7a\\u011F\\/1\",1]}]"));

    const auto b = parseCallbackFrame(broadcastFrame(kChannel, 42));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind, CallbackMessage::Broadcast);
    EXPECT_EQ(b->channel, kChannel);
    EXPECT_EQ(b->data, QJsonValue(42));
    const auto i = parseCallbackFrame(invokeFrame(QStringLiteral("cb"), QStringLiteral("Çağ/1")));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->kind, CallbackMessage::Invoke);
    EXPECT_EQ(i->callbackId, QStringLiteral("cb"));
    EXPECT_EQ(i->data, QJsonValue(QStringLiteral("Çağ/1")));

    // Refused inputs: empty text, a non-array, an array without its object, an object with neither
    // key, a one-element broadcast, truncated JSON, and a bare object.
    for (const char *bad : {"", "true", "[5,1]", "[5,1,{\"other\":1}]", "[5,1,{\"broadcast\":[1]}]", "[5,1,{", "{}"})
        EXPECT_FALSE(parseCallbackFrame(bad)) << bad;
    // parseJsonText accepts a lone scalar but refuses text that follows the first value.
    EXPECT_EQ(parseJsonText("true"), QJsonValue(true));
    EXPECT_FALSE(parseJsonText("true false"));
}

// Records what one client's callback received and on which thread.
struct Inbox
{
    // Handlers run on channel threads while the test reads from its own, so every touch of got and
    // threads goes through this mutex.
    std::mutex lock;
    QList<QJsonValue> got;
    QList<std::thread::id> threads;
    // The handler returns answer for every callback, and that is what broadcastToChannel collects
    // or notifyCallback returns.
    CallbackChannel::Handler handler(QJsonValue answer = true)
    {
        return [this, answer](const QJsonValue &v) {
            std::lock_guard g(lock);
            got << v;
            threads << std::this_thread::get_id();
            return answer;
        };
    }
    qsizetype count()
    {
        std::lock_guard g(lock);
        return got.size();
    }
};

// Each test gets a new server with the hub's channel methods and a plain T.Ping installed, and
// clients connect to the port the server reports.
class CallbackChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub.install(server.methods());
        server.registerMethod(QStringLiteral("T.Ping"), {returnParam(Type::Int32)},
                              [](CallContext &c) { c.setReturn(1); });
        ASSERT_TRUE(server.start());
    }

    std::unique_ptr<CallbackChannel> channel(const QString &name = kChannel)
    {
        CallbackChannel::Settings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.channelName = name;
        s.managerId = kManager;
        // A five-second reply limit keeps a stalled exchange from hanging the test.
        s.replyTimeoutMs = 5000;
        return std::make_unique<CallbackChannel>(s);
    }

    // A client that opens a channel by hand and then does whatever the test wants with the socket.
    std::unique_ptr<RawClient> rawChannel(const QString &channelNames = {})
    {
        auto raw = std::make_unique<RawClient>(server.port());
        // Speaks the protocol by hand, first connecting and then preparing
        // DSAdmin.ConnectClientChannel, which the execute below addresses as handle 1.
        raw->write("{\"method\":\"connect\",\"params\":[{}]}");
        // Each reply is read up to its closing brackets and then discarded with take(), so that
        // the next read starts clean.
        raw->read([](const QByteArray &in) { return in.endsWith("]}"); });
        raw->take();
        raw->write(
            "{\"method\":\"prepare\",\"params\":[-1,false,\"DataSnap.ServerMethod\",\"DSAdmin.ConnectClientChannel\"]}");
        raw->read([](const QByteArray &in) { return in.endsWith("]}]}"); });
        raw->take();
        QByteArray row;
        // The row holds channel name, manager id, callback id, channel names and the token "raw",
        // followed by a callback value and a null.
        for (const QString &s : {kChannel, kManager, kChannel, channelNames, QStringLiteral("raw")})
            writeWideString(row, s);
        writeCallback(row);
        writeNull(row);
        // The execute reply is not read here: the channel call stays open, and the socket is left
        // to the test.
        raw->write("{\"method\":\"execute\",\"params\":[{\"handle\":[1]},{\"data\":[" + QByteArray::number(row.size()) +
                   "," + row + "]}]}");
        return raw;
    }

    // 1.5 s is how long the hub waits for a client's answer; the silent-client test finishes its
    // broadcast on it.
    CallbackHub hub{std::chrono::milliseconds(1500)};
    Server server;
};

TEST_F(CallbackChannelTest, BroadcastReachesEveryClientOfTheChannelOnItsOwnThread)
{
    Inbox a, b, other;
    auto ca = channel();
    auto cb = channel();
    auto co = channel(QStringLiteral("Baska"));
    QString error;
    ASSERT_TRUE(ca->registerCallback(kChannel, a.handler(), &error)) << error.toStdString();
    ASSERT_TRUE(cb->registerCallback(kChannel, b.handler()));
    ASSERT_TRUE(co->registerCallback(kChannel, other.handler()));
    // Two channels use kChannel and one uses Baska; the count per name is 2, while the overall
    // count is 3.
    ASSERT_TRUE(waitUntil([&] { return hub.channelCount(kChannel) == 2 && hub.channelCount() == 3; }));

    // Pending channel calls hold no one up.
    auto plain = dbxtest::openClient(server.port());
    // An ordinary call on a separate client completes while the channel calls are still pending.
    Command ping = plain->prepare(QStringLiteral("T.Ping"));
    EXPECT_EQ(plain->execute(ping, {}).values[0], qint64(1));

    for (const QJsonValue &payload : {QJsonValue(QJsonObject{{QStringLiteral("duyuru"), 3}}),
                                      QJsonValue(QStringLiteral("yenile")), QJsonValue(7)}) {
        // A broadcast reaches only the clients of that channel and returns one answer per client.
        const QList<QJsonValue> answers = hub.broadcastToChannel(kChannel, payload);
        EXPECT_EQ(answers, (QList<QJsonValue>{true, true}));
    }
    ASSERT_EQ(a.count(), 3);
    ASSERT_EQ(b.count(), 3);
    EXPECT_EQ(other.count(), 0);
    EXPECT_EQ(a.got[0], QJsonValue(QJsonObject{{QStringLiteral("duyuru"), 3}}));
    EXPECT_EQ(b.got[1], QJsonValue(QStringLiteral("yenile")));
    // Callbacks run neither on the broadcasting thread nor on one shared thread.
    EXPECT_NE(a.threads[0], std::this_thread::get_id());
    EXPECT_NE(a.threads[0], b.threads[0]);
}

TEST_F(CallbackChannelTest, InvokeReachesOneCallbackAndBringsItsAnswerBack)
{
    Inbox first, second;
    auto c = channel();
    ASSERT_TRUE(c->registerCallback(QStringLiteral("ilk"), first.handler(QStringLiteral("ilk cevap"))));
    ASSERT_TRUE(waitUntil([&] { return hub.channelCount() == 1; }));
    ASSERT_TRUE(
        c->registerCallback(QStringLiteral("ikinci"), second.handler(QJsonObject{{QStringLiteral("ok"), true}})));

    // notifyCallback finds a single callback by manager id and callback id, and returns that
    // handler's answer.
    EXPECT_EQ(hub.notifyCallback(kManager, QStringLiteral("ikinci"), 5),
              QJsonValue(QJsonObject{{QStringLiteral("ok"), true}}));
    EXPECT_EQ(hub.notifyCallback(kManager, QStringLiteral("ilk"), 6), QJsonValue(QStringLiteral("ilk cevap")));
    EXPECT_EQ(second.got, QList<QJsonValue>{5});
    EXPECT_EQ(first.got, QList<QJsonValue>{6});

    // An unknown id, or one that has been unregistered, gives a false result.
    EXPECT_FALSE(hub.notifyCallback(kManager, QStringLiteral("yok"), 1));
    EXPECT_TRUE(c->unregisterCallback(QStringLiteral("ikinci")));
    EXPECT_FALSE(hub.notifyCallback(kManager, QStringLiteral("ikinci"), 1));
    // Another manager's token cannot add callbacks to this channel.
    auto stranger = dbxtest::openClient(server.port());
    Command reg = stranger->prepare(QStringLiteral("DSAdmin.RegisterClientCallback"));
    // RegisterClientCallback with the wrong token answers false in its last value, so a stranger
    // cannot attach a callback under this manager id.
    EXPECT_EQ(
        stranger->execute(reg, {kManager, QStringLiteral("x"), QString(), QStringLiteral("wrong token"), QVariant()})
            .values.last(),
        false);
}

TEST_F(CallbackChannelTest, VanishedOrSilentClientsDoNotDisturbTheOthers)
{
    Inbox good;
    auto c = channel();
    ASSERT_TRUE(c->registerCallback(kChannel, good.handler()));
    // A client whose socket closes leaves the channel. One that never answers costs only the hub's
    // answer wait.
    auto silent = rawChannel(); // never answers a callback
    {
        auto vanished = rawChannel();
        ASSERT_TRUE(waitUntil([&] { return hub.channelCount(kChannel) == 3; }));
    } // its socket closes here
    // The count drops from 3 to 2 once the hub notices the closed socket.
    ASSERT_TRUE(waitUntil([&] { return hub.channelCount(kChannel) == 2; }));

    const QList<QJsonValue> answers = hub.broadcastToChannel(kChannel, 1);
    // The answers hold only the replies that arrived, so the silent client adds nothing.
    EXPECT_EQ(answers, QList<QJsonValue>{true}); // the silent one timed out
    // The silent client still received the frame, with its payload in [1,1] form, inside a
    // callback message.
    EXPECT_TRUE(silent->read([](const QByteArray &in) { return in.contains("{\"callback\":["); })
                    .contains("\"broadcast\":[1,1]"));
    EXPECT_EQ(good.count(), 1);
    // After one timeout, later broadcasts still reach the good client.
    EXPECT_EQ(hub.broadcastToChannel(kChannel, 2).size(), 1);
    EXPECT_EQ(good.count(), 2);
}

// A channel's list of names is capped: a longer list is refused at once with a message, a list
// within the cap (repeats counted once) opens the channel.
TEST_F(CallbackChannelTest, ChannelNamesAreCappedAndCountedOnce)
{
    QStringList many; // short enough to come in the parameter row itself
    for (int i = 0; i < 1500; ++i)
        many << QStringLiteral("k%1").arg(i);
    QElapsedTimer timer;
    timer.start();
    // 1500 names exceed the cap. The refusal must come as an error reply that mentions "at most",
    // within 5 s, and no channel is counted.
    auto refused = rawChannel(many.join(u','));
    const QByteArray reply = refused->read([](const QByteArray &in) { return in.contains('}'); }, 10000);
    EXPECT_TRUE(reply.contains("\"error\"")) << reply.left(200).constData();
    EXPECT_TRUE(reply.contains("at most")) << reply.left(200).constData();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(hub.channelCount(), 0);

    QStringList within;
    // Each name appears twice, once padded with blanks, giving 2×(kMaxChannelNames−1) entries.
    // Trimmed and with repeats counted once, they leave kMaxChannelNames−1 distinct names, so the
    // channel opens.
    for (int i = 0; i < CallbackHub::kMaxChannelNames - 1; ++i)
        within << QStringLiteral("k%1").arg(i) << QStringLiteral(" k%1 ").arg(i);
    auto accepted = rawChannel(within.join(u','));
    ASSERT_TRUE(waitUntil([&] { return hub.channelCount() == 1; }));
    // The last name in the list, k(kMaxChannelNames−2), is known to the hub, and a post to k0
    // reaches the one client.
    EXPECT_EQ(hub.channelCount(QStringLiteral("k%1").arg(CallbackHub::kMaxChannelNames - 2)), 1);
    EXPECT_EQ(hub.postToChannel(QStringLiteral("k0"), 1), 1);
}

// A pending channel has nothing to send but short answers to callback frames: whatever else comes
// is not kept piling up unread; past a small amount the channel's connection is closed. A channel
// that keeps quiet goes on listening.
TEST_F(CallbackChannelTest, APendingChannelThatSendsMoreThanAnswersIsClosed)
{
    // A 1 MiB flood, far beyond what a pending channel may send.
    const qsizetype flood = 1 << 20;
    const QByteArray connect("{\"method\":\"connect\",\"params\":[{}]}");
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Garbage bytes; a data block announcing 16000000 bytes that never ends; a stream of complete
    // connect messages; and one complete 70000-byte message that is over the limit on its own.
    const QList<Case> cases{
        {"bytes that are no message", QByteArray(flood, 'x')},
        {"a block that never ends", "{\"data\":[16000000," + QByteArray(flood, 'y')},
        {"whole messages one after another", connect.repeated(flood / connect.size())},
        {"one small message more than the limit", "{\"data\":[70000," + QByteArray(70000, 'z') + "]}"},
    };
    // Opened first, this quiet channel must outlive every flood and still receive the final post.
    auto quiet = rawChannel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto raw = rawChannel();
        ASSERT_TRUE(waitUntil([&] { return hub.channelCount() == 2; }));
        raw->write(c.bytes);
        // The server closes the flooding socket, and the hub count falls back to the quiet channel
        // alone.
        EXPECT_TRUE(raw->closedByPeer(5000));
        EXPECT_TRUE(waitUntil([&] { return hub.channelCount() == 1; }));
    }
    EXPECT_EQ(hub.postToChannel(kChannel, 1), 1);
    EXPECT_TRUE(quiet->read([](const QByteArray &in) { return in.contains("\"broadcast\":[1,1]"); })
                    .contains("\"broadcast\":[1,1]"));
}

// close() ends a channel without calling its closed handler. Stopping the server ends the other
// channel and calls its handler with a non-empty reason.
TEST_F(CallbackChannelTest, CloseEndsTheChannelAndServerShutdownIsReported)
{
    Inbox in;
    auto quiet = channel();
    std::atomic<int> closedQuietly{0};
    quiet->setClosedHandler([&](const QString &) { ++closedQuietly; });
    ASSERT_TRUE(quiet->registerCallback(kChannel, in.handler()));
    auto loud = channel();
    std::mutex lock;
    QString reason;
    // The handler may run on a channel thread, so reason is written under the same mutex the test
    // reads it with.
    loud->setClosedHandler([&](const QString &why) {
        std::lock_guard g(lock);
        reason = why;
    });
    ASSERT_TRUE(loud->registerCallback(kChannel, in.handler()));
    ASSERT_TRUE(waitUntil([&] { return hub.channelCount() == 2; }));

    quiet->close();
    EXPECT_FALSE(quiet->isListening());
    EXPECT_TRUE(waitUntil([&] { return hub.channelCount() == 1; }));
    EXPECT_EQ(closedQuietly, 0);

    server.stop(); // must not wait for the pending channel call forever
    EXPECT_TRUE(waitUntil([&] { return !loud->isListening(); }));
    std::lock_guard g(lock);
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(CallbackChannelTest, RegistrationFailsCleanlyWithoutAServer)
{
    CallbackChannel::Settings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.channelName = kChannel;
    s.managerId = kManager;
    s.connectTimeoutMs = 2000;
    // Stopped before the channel exists: registration must return false, fill in the error text,
    // and leave the channel not listening.
    server.stop();
    CallbackChannel c(s);
    QString error;
    EXPECT_FALSE(c.registerCallback(
        kChannel, [](const QJsonValue &) { return QJsonValue(true); }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(c.isListening());
}

} // namespace

namespace {

// Here the server's own channel call lasts until the server stops or the peer goes, and its close
// always answers false. close() must still return within 3 s and drop the connection.
TEST(CallbackChannelClose, DropsTheChannelWhenTheServerDoesNotEndIt)
{
    // A server whose channel call never ends and whose close does nothing.
    Server server;
    const auto str = [](const char *n) { return inParam(QString::fromLatin1(n), Type::WideString); };
    server.registerMethod(QStringLiteral("DSAdmin.ConnectClientChannel"),
                          {str("ChannelName"), str("ManagerId"), str("CallbackId"), str("ChannelNames"),
                           str("SecurityToken"), inParam(QStringLiteral("callback"), Type::Callback),
                           returnParam(Type::Boolean)},
                          [](CallContext &c) {
                              // Waits up to 60 s and ends when the tunnel stops or the peer drops,
                              // so dropping the connection is what ends this call.
                              waitUntil([&] { return c.tunnel().stopping() || !c.tunnel().peerAlive(); }, 60000);
                              c.setReturn(true);
                          });
    server.registerMethod(QStringLiteral("DSAdmin.CloseClientChannel"),
                          {str("ManagerId"), str("SecurityToken"), returnParam(Type::Boolean)},
                          [](CallContext &c) { c.setReturn(false); });
    ASSERT_TRUE(server.start());
    CallbackChannel::Settings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.channelName = kChannel;
    s.managerId = kManager;
    s.replyTimeoutMs = 500;
    CallbackChannel c(s);
    ASSERT_TRUE(c.registerCallback(kChannel, [](const QJsonValue &) { return QJsonValue(true); }));
    ASSERT_TRUE(waitUntil([&] { return c.isListening() && server.connectionCount() == 1; }));
    QElapsedTimer t;
    t.start();
    c.close();
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(c.isListening());
    EXPECT_TRUE(waitUntil([&] { return server.connectionCount() == 0; })) << "the server saw the channel go";
}

} // namespace
