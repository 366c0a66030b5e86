// Execute round trips against methods registered on an in-process server, through the client
// session: every value kind, out/in-out/return slots, more_blob in both directions, reader paging.

#include "test_server_fixture.h"

#include "dbx/errors.h"
#include "dbx/servercallcontext.h"
#include "dbx/servererror.h"
#include "dbx/serversession.h"

#include "tests/support/rowcollector.h"

#include <QDate>
#include <QJsonDocument>
#include <QDateTime>
#include <QTime>

using namespace dbx;
using dbxtest::openClient;
using velkor::test::RowCollector;

namespace {

// Fills n bytes with (i*7 + i/251) & 0xFF, so the data is the same on every run. The i/251 term
// shifts the sequence every 251 bytes, so a chunk put at an offset that is a multiple of 256 does
// not compare equal by chance. For example, i=1 gives 7, i=37 gives 259 & 0xFF = 3, and i=251
// gives 1758 & 0xFF = 222.
QByteArray pattern(qsizetype n)
{
    // Leaving the buffer uninitialized is fine because the loop writes every byte; n=0 gives an
    // empty array.
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

class ServerRoundTrip : public ::testing::Test
{
protected:
    // All methods are registered before the server starts, and the client opens only after start
    // succeeds. If start fails, ASSERT_TRUE leaves SetUp early, client stays null and the test
    // body does not run.
    void SetUp() override
    {
        // Echo(x) returns x, for every kind in the table below.
        for (const auto &[type, sub] : kinds())
            server.registerMethod(QStringLiteral("T.Echo%1_%2").arg(type).arg(sub),
                                  {inParam(QStringLiteral("x"), type, sub), returnParam(type, sub)},
                                  [](CallContext &c) { c.setReturn(c.value(0)); });
        // Shape(a in, b in/out, c out): Int64 — every direction in one call.
        server.registerMethod(QStringLiteral("T.Shape"),
                              {inParam(QStringLiteral("a"), Type::Int32),
                               inOutParam(QStringLiteral("b"), Type::WideString),
                               outParam(QStringLiteral("c"), Type::Double), returnParam(Type::Int64)},
                              [](CallContext &c) {
                                  // Slot 1 is the in/out string, so the client gets back its own
                                  // text with "!" appended; for example, "kargo" becomes "kargo!".
                                  c.set(1, c.toString(1) + QStringLiteral("!"));
                                  // The out slot is a divided by 4.0; for a=10 that is 2.5, and
                                  // for a=4 it is 1.0.
                                  c.set(2, c.toInt(0) / 4.0);
                                  // The multiplication is done in long long, so a=10 gives
                                  // 10000000000, which no Int32 can hold, and the test checks that
                                  // the Int64 return keeps all 64 bits.
                                  c.setReturn(c.toInt(0) * 1000000000LL);
                              });
        server.registerMethod(QStringLiteral("T.Blob"),
                              {inParam(QStringLiteral("n"), Type::Int32), outParam(QStringLiteral("size"), Type::Int64),
                               returnParam(Type::BinaryBlob)},
                              [](CallContext &c) {
                                  // The out slot carries the length separately, so a wrong size
                                  // and wrong content show up as different failures.
                                  const QByteArray b = pattern(c.toInt(0));
                                  c.set(1, qint64(b.size()));
                                  c.setReturn(b);
                              });
        server.registerMethod(QStringLiteral("T.Rows"),
                              {inParam(QStringLiteral("n"), Type::Int32), returnParam(Type::Table)},
                              [](CallContext &c) {
                                  const qint64 n = c.toInt(0);
                                  // The counter lives in a shared_ptr that the row function
                                  // captures by value, so every call to that function advances the
                                  // same count.
                                  auto i = std::make_shared<qint64>(0);
                                  c.setReturnReader(std::make_shared<FunctionReader>(
                                      QList<ColumnDesc>{{QStringLiteral("NO"), Type::Int32},
                                                        {QStringLiteral("ADI"), Type::WideString},
                                                        {QStringLiteral("FIYAT"), Type::Double}},
                                      [n, i](QVariantList &row) {
                                          // Returning false ends the reader; with n=0 this happens
                                          // on the first call and the result has no rows.
                                          if (*i >= n)
                                              return false;
                                          // Row k holds k, "Parça k" and k*0.5; for example, row 3
                                          // is {3, "Parça 3", 1.5}.
                                          row = {*i, QStringLiteral("Parça %1").arg(*i), *i * 0.5};
                                          ++*i;
                                          return true;
                                      }));
                              });
        // The three blobs are 40000, 60000 and 80000 bytes. Each is larger than
        // ServerLimits::kRowBuffer, so they have to arrive through more_blob.
        server.registerMethod(QStringLiteral("T.BlobRows"), {returnParam(Type::Table)}, [](CallContext &c) {
            QList<QVariantList> rows;
            for (int i = 0; i < 3; ++i)
                rows.append({i, pattern(40000 + i * 20000)});
            c.setReturnReader(std::make_shared<ListReader>(
                QList<ColumnDesc>{{QStringLiteral("NO"), Type::Int32}, {QStringLiteral("RESIM"), Type::Blob}}, rows));
        });
        server.registerMethod(
            QStringLiteral("T.Fail"), {inParam(QStringLiteral("x"), Type::Int32), returnParam(Type::Int32)},
            [](CallContext &c) {
                // Only x==1 throws ServerError with a class name; any other value throws a plain
                // std::runtime_error, and the test expects both to reach the client as
                // RemoteError.
                if (c.toInt(0) == 1)
                    throw ServerError(QStringLiteral("stok bulunamadı"), QStringLiteral("EDatabaseError"));
                throw std::runtime_error("plain failure");
            });
        ASSERT_TRUE(server.start());
        client = openClient(server.port());
    }

    // Each pair gives one Echo method named from type and subtype, so JsonValue is registered
    // twice under different names. TimeStamp has no row in the cases table and is checked on its
    // own at the end of that test.
    static QList<std::pair<int, int>> kinds()
    {
        return {{Type::Int32, 0},      {Type::Int64, 0},     {Type::Int16, 0},
                {Type::Double, 0},     {Type::Boolean, 0},   {Type::WideString, 0},
                {Type::AnsiString, 0}, {Type::JsonValue, 0}, {Type::JsonValue, SubType::User},
                {Type::Date, 0},       {Type::Time, 0},      {Type::TimeStamp, 0},
                {Type::BinaryBlob, 0}, {Type::Variant, 0}};
    }

    // For the Echo methods, slot 0 is the input and slot 1 is the return. values.value(1) yields
    // an invalid QVariant if the reply has fewer slots. The command is closed after each call, so
    // repeated calls do not pile up open commands.
    QVariant call1(const QString &method, const QVariant &in)
    {
        Command c = client->prepare(method);
        ExecuteResult r = client->execute(c, {in});
        client->closeCommand(c);
        return r.values.value(1);
    }

    Server server;
    std::unique_ptr<ClientSession> client;
};

TEST_F(ServerRoundTrip, EchoesEveryValueKind)
{
    const QString json =
        QStringLiteral("{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{\"FAdi\":\"Ömer/Çağ\"}}");
    struct Case
    {
        int type;
        int sub;
        QVariant in;
        QVariant expected;
    };
    const QList<Case> cases{
        {Type::Int32, 0, 300, qint64(300)},
        {Type::Int32, 0, -1, qint64(-1)},
        {Type::Int64, 0, qint64(1) << 40, qint64(1) << 40},
        {Type::Int16, 0, -32768, qint64(-32768)},
        {Type::Double, 0, -2.5, -2.5},
        {Type::Double, 0, 0.0, 0.0},
        {Type::Boolean, 0, true, true},
        {Type::Boolean, 0, false, false},
        {Type::WideString, 0, QStringLiteral("Şanzıman dişlisi ĞÜ"), QStringLiteral("Şanzıman dişlisi ĞÜ")},
        {Type::WideString, 0, QString(), QString()},
        {Type::AnsiString, 0, QStringLiteral("abc"), QStringLiteral("abc")},
        {Type::JsonValue, 0, json, json},
        {Type::JsonValue, SubType::User, QStringLiteral("null"), QStringLiteral("null")},
        {Type::Date, 0, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {Type::Time, 0, QTime(23, 59, 58, 7), QTime(23, 59, 58, 7)},
        {Type::BinaryBlob, 0, QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3)},
        {Type::Variant, 0, QByteArray("\x01", 1), QByteArray("\x01", 1)},
        {Type::Int32, 0, QVariant(), QVariant()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 value %2").arg(k.type).arg(k.in.toString()).toStdString());
        const QVariant out = call1(QStringLiteral("T.Echo%1_%2").arg(k.type).arg(k.sub), k.in);
        // The JSON sent and the JSON returned are parsed and compared as documents rather than as
        // text.
        if (k.type == Type::JsonValue) // JSON comes back as equivalent text (escaped to ASCII)
            EXPECT_EQ(QJsonDocument::fromJson(out.toString().toUtf8()),
                      QJsonDocument::fromJson(k.expected.toString().toUtf8()));
        else
            EXPECT_EQ(out, k.expected);
    }
    const QDateTime ts(QDate(2023, 10, 29), QTime(3, 4, 5, 678));
    EXPECT_EQ(call1(QStringLiteral("T.Echo%1_0").arg(Type::TimeStamp), ts).toDateTime().toMSecsSinceEpoch() % 86400000,
              QTime(3, 4, 5, 678).msecsSinceStartOfDay());
}

TEST_F(ServerRoundTrip, OutInOutAndReturnSlotsComeBackInPlace)
{
    Command c = client->prepare(QStringLiteral("T.Shape"));
    // The four slots are a, b, c and the return, in declaration order; the return slot is named
    // "ReturnParameter".
    ASSERT_EQ(c.params.size(), 4);
    EXPECT_EQ(c.params[1].direction, Direction::InOut);
    EXPECT_EQ(c.params[3].name, QStringLiteral("ReturnParameter"));
    EXPECT_EQ(c.params[3].direction, Direction::Return);
    // Only a and b are passed; the slots for c and the return are still filled in the result.
    const ExecuteResult r = client->execute(c, {10, QStringLiteral("kargo")});
    EXPECT_TRUE(r.values[0].isNull()); // in-only slots come back null
    EXPECT_EQ(r.values[1], QStringLiteral("kargo!"));
    EXPECT_EQ(r.values[2], 2.5);
    EXPECT_EQ(r.values[3], qint64(10000000000LL));
    // The same prepared command runs again with new values.
    EXPECT_EQ(client->execute(c, {4, QString()}).values[2], 1.0);
}

TEST_F(ServerRoundTrip, LargeStreamsAndStringsTravelInChunksBothWays)
{
    // The sizes are: empty, small, just under and exactly kRowBuffer, kRowBuffer plus three
    // chunks, 5 MiB, and a case where what remains after the inline part is exactly one full
    // chunk.
    for (const qsizetype n : {qsizetype(0), qsizetype(100), ServerLimits::kRowBuffer - 40, ServerLimits::kRowBuffer,
                              ServerLimits::kRowBuffer + ServerLimits::kBlobChunk * 3, qsizetype(5 << 20),
                              // 30713 bytes fit inline after the first two slots; the rest is one full chunk.
                              ServerLimits::kRowBuffer - 7 + ServerLimits::kBlobChunk}) {
        SCOPED_TRACE(n);
        Command c = client->prepare(QStringLiteral("T.Blob"));
        const ExecuteResult r = client->execute(c, {int(n)});
        EXPECT_EQ(r.values[1], qint64(n));
        // The result is compared with == inside EXPECT_TRUE, so a mismatch does not print a
        // multi-megabyte array.
        EXPECT_TRUE(r.values[2].toByteArray() == pattern(n));
    }
    // A long string with characters above FE goes up by upload and comes back by more_blob.
    QString big;
    // The string is far larger than kRowBuffer and contains "ğ", so the echo checks that non-ASCII
    // text survives the upload and the return trip through more_blob.
    for (int i = 0; i < 40000; ++i)
        big += QStringLiteral("ğ%1;").arg(i);
    EXPECT_EQ(call1(QStringLiteral("T.Echo%1_0").arg(Type::WideString), big), big);
    const QByteArray blob = pattern(300000);
    EXPECT_EQ(call1(QStringLiteral("T.Echo%1_0").arg(Type::BinaryBlob), blob), blob);
}

TEST_F(ServerRoundTrip, ReadersPageThroughEveryRow)
{
    // For n=100000 the last row checked is {99999, "Parça 99999", 49999.5}.
    for (const int n : {0, 1, 100000}) {
        SCOPED_TRACE(n);
        Command c = client->prepare(QStringLiteral("T.Rows"));
        ExecuteResult r = client->execute(c, {n});
        ASSERT_EQ(r.readers.size(), 1);
        RowCollector sink;
        // readRows returns the number of rows it delivered, which must equal n even when n is 0.
        EXPECT_EQ(client->readRows(r.readers[0], sink), n);
        ASSERT_EQ(sink.columns.size(), 3);
        EXPECT_EQ(sink.columns[1].name, QStringLiteral("ADI"));
        EXPECT_EQ(sink.columns[1].type, Type::WideString);
        ASSERT_EQ(sink.rows.size(), n);
        if (n) {
            EXPECT_EQ(sink.rows.last()[0], qint64(n - 1));
            EXPECT_EQ(sink.rows.last()[1], QStringLiteral("Parça %1").arg(n - 1));
            EXPECT_EQ(sink.rows.last()[2], (n - 1) * 0.5);
        }
        // Each round closes its reader and command before the next round prepares a new command.
        client->closeReader(r.readers[0]);
        client->closeCommand(c);
    }
    // Blob columns larger than a row buffer come by more_blob per row.
    Command c = client->prepare(QStringLiteral("T.BlobRows"));
    ExecuteResult r = client->execute(c, {});
    RowCollector sink;
    ASSERT_EQ(client->readRows(r.readers[0], sink), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sink.rows[i][1].toByteArray() == pattern(40000 + i * 20000)) << i;
}

TEST_F(ServerRoundTrip, HandlerErrorsAndUnknownMethodsAnswerErrorsAndTheLinkStaysUsable)
{
    Command c = client->prepare(QStringLiteral("T.Fail"));
    try {
        client->execute(c, {1});
        FAIL() << "no error";
    } catch (const RemoteError &e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
        // The message as received has "Remote error: " in front of the text the handler threw.
        EXPECT_EQ(e.message(), QStringLiteral("Remote error: stok bulunamadı"));
    }
    // The same prepared command is run again after an error, and the plain runtime_error also
    // comes back as RemoteError.
    EXPECT_THROW(client->execute(c, {2}), RemoteError);
    // An unknown method name already fails at prepare, before any execute.
    EXPECT_THROW(client->prepare(QStringLiteral("TServerMethods1.Yok")), RemoteError);
    EXPECT_EQ(call1(QStringLiteral("T.Echo%1_0").arg(Type::Int32), 7), qint64(7));
}

TEST_F(ServerRoundTrip, AnArgumentThatCannotBeEncodedFailsThatCallOnly)
{
    Command c = client->prepare(QStringLiteral("T.Echo%1_0").arg(Type::Int32));
    // A non-numeric string and the fraction 2.5 cannot be encoded as Int32, so they fail as
    // ProtocolError.
    EXPECT_THROW(client->execute(c, {QStringLiteral("on iki")}), ProtocolError);
    EXPECT_THROW(client->execute(c, {2.5}), ProtocolError);
    // The failed encodings leave the session open, and the same command then succeeds with a valid
    // value.
    ASSERT_TRUE(client->isOpen());
    EXPECT_EQ(client->execute(c, {12}).values.value(1), qint64(12));
}

TEST(ServerLifecycle, PicksAFreePortAndStopClosesEveryConnection)
{
    Server server;
    server.registerMethod(QStringLiteral("T.One"), {returnParam(Type::Int32)}, [](CallContext &c) { c.setReturn(1); });
    // start() without an address or port picks a free port, which is why port() is nonzero.
    ASSERT_TRUE(server.start());
    EXPECT_NE(server.port(), 0);
    Server second;
    QString error;
    // Binding a second server to a port already in use fails and writes a reason into error.
    EXPECT_FALSE(second.start(QHostAddress::LocalHost, server.port(), &error));
    EXPECT_FALSE(error.isEmpty());

    auto a = openClient(server.port());
    auto b = openClient(server.port());
    Command c = a->prepare(QStringLiteral("T.One"));
    EXPECT_EQ(a->execute(c, {}).values[0], qint64(1));
    EXPECT_TRUE(dbxtest::waitUntil([&] { return server.connectionCount() == 2; }));
    server.stop();
    // The count is checked right after stop() with no wait, so stop() has dropped every connection
    // by the time it returns.
    EXPECT_EQ(server.connectionCount(), 0);
    // Both the client that had executed and the one that had only connected fail on their next
    // request.
    EXPECT_THROW(a->execute(c, {}), Error);
    EXPECT_THROW(b->prepare(QStringLiteral("T.One")), Error);
    // It starts again afterwards.
    ASSERT_TRUE(server.start());
    auto d = openClient(server.port());
    Command c2 = d->prepare(QStringLiteral("T.One"));
    EXPECT_EQ(d->execute(c2, {}).values[0], qint64(1));
}

} // namespace
