// The server against clients that misbehave: handshake or none, wrong parameter rows, bytes that
// are not the protocol, clients that vanish mid-message, many clients at once.

#include "test_server_fixture.h"

#include "dbx/errors.h"
#include "dbx/servercallcontext.h"
#include "dbx/serversession.h"

#include <atomic>
#include <latch>
#include <thread>

using namespace dbx;
using dbxtest::openClient;
using dbxtest::RawClient;

namespace {

bool hasReply(const QByteArray &in)
{
    return in.contains('}');
}

QByteArray request(const QByteArray &method, const QByteArray &params)
{
    return "{\"method\":\"" + method + "\",\"params\":" + params + "}";
}

QByteArray executeRow(int handle, const QByteArray &row)
{
    return request("execute",
                   "[{\"handle\":[" + QByteArray::number(handle) + "]},{\"data\":[" + QByteArray::number(row.size()) +
                       "," + row + "]}]");
}

class ServerRobustness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.registerMethod(QStringLiteral("T.Add"),
                              {inParam(QStringLiteral("a"), Type::Int32), inParam(QStringLiteral("b"), Type::Int32),
                               returnParam(Type::Int32)},
                              [](CallContext &c) { c.setReturn(c.toInt(0) + c.toInt(1)); });
        ASSERT_TRUE(server.start());
    }

    // A client session that must keep working whatever the others do.
    void expectServerServes()
    {
        auto s = openClient(server.port());
        Command c = s->prepare(QStringLiteral("T.Add"));
        EXPECT_EQ(s->execute(c, {2, 3}).values[2], qint64(5));
    }

    // Connects raw, prepares T.Add (handle 1) and leaves the reply read.
    std::unique_ptr<RawClient> rawPrepared()
    {
        auto raw = std::make_unique<RawClient>(server.port());
        raw->write(request("connect", "[{}]"));
        raw->read(hasReply);
        raw->take();
        raw->write(request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Add\"]"));
        const QByteArray prepared = raw->read([](const QByteArray &in) { return in.endsWith("]}]}"); });
        EXPECT_TRUE(prepared.startsWith("{\"result\":[{\"handle\":[1]}")) << prepared.constData();
        raw->take();
        return raw;
    }

    Server server;
};

TEST_F(ServerRobustness, AnswersTheHandshakeAndAcceptsAClientThatSkipsIt)
{
    RawClient polite(server.port());
    polite.write(QByteArray(5, '\x05'));
    EXPECT_EQ(polite.read([](const QByteArray &in) { return in.size() >= 5; }), QByteArray("\x06\x00\x00\x00\x00", 5));
    polite.take();
    polite.write(request("connect", "[{\"Filters\":\"{}\"}]"));
    EXPECT_TRUE(polite.read(hasReply).startsWith("{\"result\":["));
    EXPECT_TRUE(polite.take().endsWith(",\"DataSnap\",2]}"));

    RawClient direct(server.port());
    direct.write(request("connect", "[{}]"));
    EXPECT_TRUE(direct.read(hasReply).startsWith("{\"result\":[")) << "no handshake, straight to connect";
}

TEST_F(ServerRobustness, WrongParameterRowsAreAnsweredWithErrorsAndTheConnectionGoesOn)
{
    auto raw = rawPrepared();
    struct Case
    {
        const char *what;
        QByteArray row;
    };
    const QList<Case> bad{
        {"too few values", QByteArray("\x61\x05", 2)},
        {"too many values", QByteArray("\x61\x05\x61\x01\xC0\x61\x02", 7)},
        {"a JSON block for an integer", QByteArray("\x40\x00\x00\x00\x02{}\x61\x01\xC0", 10)},
        {"a field cut short", QByteArray("\x61\x05\x62\x01", 4)},
        {"an empty row", QByteArray()},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.what);
        raw->write(executeRow(1, c.row));
        const QByteArray reply = raw->read(hasReply);
        EXPECT_TRUE(reply.startsWith("{\"error\":{\"name\":")) << reply.constData();
        EXPECT_TRUE(reply.contains("\"code\":5")) << reply.constData();
        raw->take();
    }
    // An unknown command handle and an unknown method name are errors too.
    raw->write(executeRow(9, QByteArray("\x61\x05\x61\x01\xC0", 5)));
    EXPECT_TRUE(raw->read(hasReply).startsWith("{\"error\":"));
    raw->take();
    raw->write(request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Nope\"]"));
    EXPECT_TRUE(raw->read(hasReply).contains("T.Nope"));
    raw->take();
    // The connection still works: 5 + 1.
    raw->write(executeRow(1, QByteArray("\x61\x05\x61\x01\xC0", 5)));
    const QByteArray good = raw->read([](const QByteArray &in) { return in.endsWith("]}]}"); });
    EXPECT_EQ(good,
              QByteArray("{\"result\":[{\"rows\":[0]},{\"data\":[4,") + QByteArray("\xC0\xC0\x61\x06", 4) + "]}]}");
}

TEST_F(ServerRobustness, ReaderReplyCarriesMetadataThenTheFirstBlockAsItsOwnObject)
{
    server.registerMethod(QStringLiteral("T.Two"), {returnParam(Type::Table)}, [](CallContext &c) {
        c.setReturnReader(std::make_shared<ListReader>(
            QList<ColumnDesc>{{QStringLiteral("NO"), Type::Int32}, {QStringLiteral("AD"), Type::WideString}},
            QList<QVariantList>{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}));
    });
    RawClient raw(server.port());
    raw.write(request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Two\"]"));
    raw.read([](const QByteArray &in) { return in.endsWith("]}]}"); });
    raw.take();
    raw.write(executeRow(1, QByteArray("\xC0", 1)));
    const QByteArray expected = QByteArray("{\"result\":[{\"rows\":[0]},{\"data\":[1,\x60]},"
                                           "{\"table\":[{\"fields\":[1,false,1,0,true]},"
                                           "{\"columns\":[2,[\"NO\",6,0,0,0,0,0,0],[\"AD\",26,0,0,0,0,0,0]]}]}]}"
                                           "{\"data\":[-8,") +
        QByteArray("\x61\x01\x21\x61\x61\x02\x21\x62", 8) + "]}";
    EXPECT_EQ(raw.read([&](const QByteArray &in) { return in.size() >= expected.size(); }), expected);
    raw.take();
    // Asked again after the last block, the reader answers an empty last block.
    raw.write(request("next", "[1,2,1]"));
    EXPECT_EQ(raw.read([](const QByteArray &in) { return in.endsWith("]}"); }), QByteArray("{\"data\":[0,]}"));
}

TEST_F(ServerRobustness, TheLastBlobChunkIsMarkedLastEvenWhenItIsFull)
{
    // With the return value alone in the row, 30717 bytes go inline and one full chunk remains.
    const qsizetype inlinePart = ServerLimits::kRowBuffer - 3;
    server.registerMethod(QStringLiteral("T.Full"), {returnParam(Type::BinaryBlob)},
                          [&](CallContext &c) { c.setReturn(QByteArray(inlinePart + ServerLimits::kBlobChunk, 'x')); });
    RawClient raw(server.port());
    raw.write(request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Full\"]"));
    raw.read([](const QByteArray &in) { return in.endsWith("]}]}"); });
    raw.take();
    raw.write(executeRow(1, QByteArray("\xC0", 1)));
    const QByteArray reply = raw.read([&](const QByteArray &in) { return in.endsWith("]}]}"); });
    EXPECT_TRUE(reply.contains(QByteArray("\x50\x77\xFD", 3))) << "the field's first part is 0x77FD bytes";
    raw.take();
    raw.write(request("more_blob", "[1,1,0,0,true,0]"));
    const QByteArray chunk = raw.read([&](const QByteArray &in) { return in.endsWith("]}]}"); });
    EXPECT_TRUE(chunk.startsWith("{\"result\":[{\"data\":[-32736   ,xxx")) << chunk.left(40).constData();
    EXPECT_EQ(chunk.size(), 34 + ServerLimits::kBlobChunk);
}

TEST_F(ServerRobustness, GarbageClosesOnlyItsOwnConnection)
{
    auto bystander = openClient(server.port());
    Command c = bystander->prepare(QStringLiteral("T.Add"));
    const QList<QByteArray> garbage{
        QByteArray("\x01\x02hello\xff", 8),
        "]]]}}}",
        "{\"method\":\"execute\",\"params\":[{\"data\":[999999999,",
        "[1,2,3]",
        "{\"method\" \"connect\"}",
        QByteArray(70000, '['),
    };
    for (const QByteArray &g : garbage) {
        SCOPED_TRACE(g.left(30).toStdString());
        RawClient raw(server.port());
        raw.write(g);
        EXPECT_TRUE(raw.closedByPeer()) << "a broken stream is dropped";
        EXPECT_EQ(bystander->execute(c, {40, 2}).values[2], qint64(42));
    }
    // Half a message, then gone.
    {
        RawClient raw(server.port());
        raw.write("{\"method\":\"prepare\",\"params\":[-1,fal");
    }
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == 1; }));
    EXPECT_EQ(bystander->execute(c, {1, 1}).values[2], qint64(2));
}

TEST_F(ServerRobustness, HoldsTwoHundredConcurrentConnectionsAndABlockedHandlerBlocksNoOne)
{
    std::atomic<bool> release{false};
    server.registerMethod(QStringLiteral("T.Wait"), {returnParam(Type::Boolean)}, [&](CallContext &c) {
        dbxtest::waitUntil([&] { return release.load() || c.tunnel().stopping(); }, 60000);
        c.setReturn(true);
    });
    std::thread blocked([&] {
        auto s = openClient(server.port(), 60000);
        Command w = s->prepare(QStringLiteral("T.Wait"));
        EXPECT_EQ(s->execute(w, {}).values[0], true);
    });

    constexpr int kClients = 200;
    std::latch allOpen(kClients + 1);
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            try {
                auto s = openClient(server.port(), 30000);
                Command c = s->prepare(QStringLiteral("T.Add"));
                if (s->execute(c, {i, 1000}).values[2] == qint64(i + 1000))
                    ++answered;
                allOpen.arrive_and_wait(); // every session stays open until all have answered
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
                allOpen.count_down();
            }
        });
    }
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == kClients + 1; }, 60000))
        << server.connectionCount();
    allOpen.arrive_and_wait();
    for (std::thread &t : clients)
        t.join();
    EXPECT_EQ(answered, kClients);
    release = true;
    blocked.join();
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == 0; }));
}

} // namespace

namespace {

void registerAdd(Server &server)
{
    server.registerMethod(QStringLiteral("T.Add"),
                          {inParam(QStringLiteral("a"), Type::Int32), inParam(QStringLiteral("b"), Type::Int32),
                           returnParam(Type::Int32)},
                          [](CallContext &c) { c.setReturn(c.toInt(0) + c.toInt(1)); });
}

// A connection that never says anything, or trickles its first message, is closed after the
// handshake time; a client that connected properly keeps its connection between calls.
TEST(ServerConnectionLimits, SilentConnectionsCloseAndARealClientStaysBetweenCalls)
{
    ServerOptions options;
    options.handshakeTimeoutMs = 300;
    options.idleTimeoutMs = 5000;
    Server server(options);
    registerAdd(server);
    ASSERT_TRUE(server.start());

    auto client = openClient(server.port());
    Command add = client->prepare(QStringLiteral("T.Add"));
    EXPECT_EQ(client->execute(add, {1, 2}).values[2], qint64(3));

    RawClient silent(server.port());
    RawClient trickle(server.port());
    ASSERT_TRUE(silent.connected());
    ASSERT_TRUE(trickle.connected());
    const QByteArray connect = request("connect", "[{}]");
    for (qsizetype i = 0; i + 1 < connect.size() && i < 12; ++i) {
        trickle.write(connect.mid(i, 1));
        QThread::msleep(50);
    }
    EXPECT_TRUE(silent.closedByPeer(3000));
    EXPECT_TRUE(trickle.closedByPeer(3000));

    // Well past the handshake time, the first client's connection still serves.
    EXPECT_EQ(client->execute(add, {20, 22}).values[2], qint64(42));
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == 1; })) << server.connectionCount();
}

// A raw connection that has said connect and then sits idle between calls.
std::unique_ptr<RawClient> idleConnection(quint16 port)
{
    auto raw = std::make_unique<RawClient>(port);
    raw->write(request("connect", "[{}]"));
    raw->read(hasReply);
    raw->take();
    return raw;
}

TEST(ServerConnectionLimits, AddressesCountByTheirNetwork)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool same;
    };
    const QList<Case> cases{
        {"192.168.1.7", "192.168.1.200", true},
        {"192.168.1.7", "192.168.2.7", false},
        {"127.0.0.1", "127.0.0.11", true},
        {"::ffff:10.1.2.3", "10.1.2.99", true},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"::1", "127.0.0.1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addressNetwork(QHostAddress(QString::fromLatin1(c.a))) ==
                      addressNetwork(QHostAddress(QString::fromLatin1(c.b))),
                  c.same)
            << c.a << " and " << c.b;
}

// When one network has its fill, a newcomer from it takes the place of the connection idle longest
// between calls; those in a call stay, and with every connection in a call the newcomer is refused.
TEST(ServerConnectionLimits, ConnectionsFromOneAddressAreCapped)
{
    ServerOptions options;
    options.maxConnectionsPerAddress = 3;
    Server server(options);
    registerAdd(server);
    std::atomic<bool> release{false};
    std::atomic<int> waiting{0};
    server.registerMethod(QStringLiteral("T.Wait"), {returnParam(Type::Boolean)}, [&](CallContext &c) {
        ++waiting;
        dbxtest::waitUntil([&] { return release.load() || c.tunnel().stopping(); }, 60000);
        c.setReturn(true);
    });
    ASSERT_TRUE(server.start());

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(idleConnection(server.port()));
    auto newcomer = openClient(server.port());
    Command add = newcomer->prepare(QStringLiteral("T.Add"));
    EXPECT_EQ(newcomer->execute(add, {2, 2}).values[2], qint64(4));
    EXPECT_TRUE(idle[0]->closedByPeer(3000)) << "the idlest made room";
    EXPECT_FALSE(idle[1]->closedByPeer(300));
    EXPECT_FALSE(idle[2]->closedByPeer(300));
    idle.clear();
    newcomer->close();
    ASSERT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == 0; })) << server.connectionCount();

    // Three connections inside a call (as a listening push channel is): the fourth is refused.
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i)
        callers.emplace_back([&] {
            auto s = openClient(server.port(), 60000);
            Command w = s->prepare(QStringLiteral("T.Wait"));
            EXPECT_EQ(s->execute(w, {}).values[0], true);
        });
    EXPECT_TRUE(dbxtest::waitUntil([&] { return waiting.load() == 3; }, 30000));
    RawClient fourth(server.port());
    EXPECT_TRUE(fourth.closedByPeer(3000));
    release = true;
    for (std::thread &t : callers)
        t.join();
}

// The same when the server as a whole is full.
TEST(ServerConnectionLimits, ANewcomerTakesThePlaceOfTheConnectionIdleLongest)
{
    ServerOptions options;
    options.maxConnections = 3;
    Server server(options);
    registerAdd(server);
    ASSERT_TRUE(server.start());

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(idleConnection(server.port()));
    // The second one makes a call: now the first and the third are idle longer.
    idle[1]->write(request("connect", "[{}]"));
    idle[1]->read(hasReply);
    std::vector<std::unique_ptr<ClientSession>> newcomers; // each stays, having called last
    for (int round = 0; round < 2; ++round) {
        newcomers.push_back(openClient(server.port()));
        Command add = newcomers.back()->prepare(QStringLiteral("T.Add"));
        EXPECT_EQ(newcomers.back()->execute(add, {40, 2}).values[2], qint64(42));
    }
    EXPECT_TRUE(idle[0]->closedByPeer(3000));
    EXPECT_TRUE(idle[2]->closedByPeer(3000));
    EXPECT_FALSE(idle[1]->closedByPeer(300)) << "the one that called last stays";
}

// A message that has started must be whole in time, however its bytes trickle in and whatever the
// idle time allows.
TEST(ServerConnectionLimits, AStartedMessageMustBeWholeInTime)
{
    ServerOptions options;
    options.idleTimeoutMs = 60000;
    options.messageDeadlineMs = 300;
    Server server(options);
    registerAdd(server);
    ASSERT_TRUE(server.start());

    auto client = openClient(server.port());
    Command add = client->prepare(QStringLiteral("T.Add"));
    auto trickle = idleConnection(server.port());
    const QByteArray message = request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Add\"]");
    bool closed = false;
    for (qsizetype i = 0; i + 1 < message.size() && !closed; ++i) {
        trickle->write(message.mid(i, 1));
        closed = trickle->closedByPeer(100);
    }
    EXPECT_TRUE(closed) << "the whole message but its last byte went in";
    // A client that sends whole messages keeps its connection however long it waits between them.
    QThread::msleep(500);
    EXPECT_EQ(client->execute(add, {20, 22}).values[2], qint64(42));
}

// Unfinished input of all connections together has a budget: beyond it the connection holding the
// most is closed, the others go on.
TEST(ServerConnectionLimits, UnfinishedInputOfAllConnectionsHasABudget)
{
    ServerOptions options;
    options.maxUnfinishedInputBytes = 1 << 20;
    Server server(options);
    registerAdd(server);
    ASSERT_TRUE(server.start());

    const auto startMessage = [&](qsizetype bytes) {
        auto raw = idleConnection(server.port());
        raw->write("{\"method\":\"execute\",\"params\":[{\"handle\":[1]},{\"data\":[16000000," +
                   QByteArray(bytes, 'x'));
        return raw;
    };
    auto largest = startMessage(600 << 10);
    auto small = startMessage(300 << 10);
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.unfinishedInputBytes() > (900 << 10); }));
    auto third = startMessage(300 << 10);
    EXPECT_TRUE(largest->closedByPeer(3000));
    EXPECT_FALSE(small->closedByPeer(300));
    EXPECT_FALSE(third->closedByPeer(300));
    EXPECT_LE(server.unfinishedInputBytes(), options.maxUnfinishedInputBytes);
    auto client = openClient(server.port());
    Command add = client->prepare(QStringLiteral("T.Add"));
    EXPECT_EQ(client->execute(add, {1, 1}).values[2], qint64(2));
}

} // namespace

namespace {

// The inputs of one call together have a cap: beyond it the call is refused with a message that
// says so, and a call within it goes through.
TEST(ServerConnectionLimits, InputsOfOneCallAreCappedInAll)
{
    ServerOptions options;
    options.maxCallInputBytes = 200 * 1024;
    Server server(options);
    server.registerMethod(
        QStringLiteral("T.Sizes"),
        {inParam(QStringLiteral("a"), Type::BinaryBlob), inParam(QStringLiteral("b"), Type::BinaryBlob),
         returnParam(Type::Int64)},
        [](CallContext &c) { c.setReturn(qint64(c.value(0).toByteArray().size() + c.value(1).toByteArray().size())); });
    ASSERT_TRUE(server.start());

    auto within = openClient(server.port());
    Command sizes = within->prepare(QStringLiteral("T.Sizes"));
    const QByteArray part(90 * 1024, 'x');
    EXPECT_EQ(within->execute(sizes, {part, part}).values[2], qint64(2 * part.size()));

    auto beyond = openClient(server.port());
    Command big = beyond->prepare(QStringLiteral("T.Sizes"));
    const QByteArray large(150 * 1024, 'y');
    try {
        beyond->execute(big, {large, large});
        ADD_FAILURE() << "a call beyond the cap went through";
    } catch (const RemoteError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("inputs of one call"))) << e.message().toStdString();
    } catch (const Error &) {
        // The server closes the connection after its answer; either is a refusal.
    }
    EXPECT_EQ(within->execute(sizes, {part, QByteArray("z")}).values[2], qint64(part.size() + 1));
}

// Results left unfetched on one connection have a cap: an execute that would pass it is refused
// with a clear message and holds nothing; closing earlier commands makes room again.
TEST(ServerConnectionLimits, UnfetchedResultsOfOneConnectionAreCapped)
{
    ServerOptions options;
    options.maxPendingResultBytes = 200 * 1024; // one result of these rows holds about 140 KB unfetched
    Server server(options);
    QList<ColumnDesc> columns(1);
    columns[0].name = QStringLiteral("AD");
    columns[0].type = Type::WideString;
    columns[0].size = 1000;
    server.registerMethod(QStringLiteral("T.Rows"), {returnParam(Type::Table)}, [columns](CallContext &c) {
        QList<QVariantList> rows;
        for (int i = 0; i < 100; ++i)
            rows.append({QString(1000, QLatin1Char(char('a' + i % 26)))});
        c.setReturnReader(std::make_shared<ListReader>(columns, rows));
    });
    ASSERT_TRUE(server.start());

    auto s = openClient(server.port());
    Command first = s->prepare(QStringLiteral("T.Rows"));
    Command second = s->prepare(QStringLiteral("T.Rows"));
    s->execute(first, {});
    try {
        s->execute(second, {});
        ADD_FAILURE() << "a second unfetched result went past the cap";
    } catch (const RemoteError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not yet fetched"))) << e.message().toStdString();
    }
    s->closeCommand(first);
    EXPECT_EQ(s->execute(second, {}).readers.size(), 1);
}

} // namespace
