// The server engine's bytes around long fields: the upload request it sends and the endings it
// accepts, more_blob served by row handle and ordinal alone, and row blocks that end at a long field.

#include "test_server_fixture.h"

#include "dbx/envelopereader.h"
#include "dbx/errors.h"
#include "dbx/rowcodec.h"
#include "dbx/servercallcontext.h"
#include "dbx/serverreader.h"

using namespace dbx;
using dbxtest::RawClient;

namespace {

QByteArray pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 253) & 0xFF);
    return b;
}

QByteArray request(const QByteArray &method, const QByteArray &params)
{
    return "{\"method\":\"" + method + "\",\"params\":" + params + "}";
}

// Enough bytes for `count` whole messages (or bytes that are no message at all).
std::function<bool(const QByteArray &)> messages(int count)
{
    return [count](const QByteArray &in) {
        EnvelopeReader r;
        r.feed(in);
        try {
            for (int i = 0; i < count; ++i)
                if (!r.take())
                    return false;
        } catch (const ProtocolError &) {}
        return true;
    };
}

class ServerStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes a stream and says how long it was and whether it came whole.
        server.registerMethod(QStringLiteral("T.Take"),
                              {inParam(QStringLiteral("b"), Type::BinaryBlob),
                               outParam(QStringLiteral("ok"), Type::Boolean), returnParam(Type::Int32)},
                              [](CallContext &c) {
                                  const QByteArray b = c.toBytes(0);
                                  c.set(1, b == pattern(b.size()));
                                  c.setReturn(int(b.size()));
                              });
        server.registerMethod(QStringLiteral("T.Give"),
                              {outParam(QStringLiteral("a"), Type::BinaryBlob), returnParam(Type::BinaryBlob)},
                              [](CallContext &c) {
                                  c.set(0, pattern(40000));
                                  c.setReturn(pattern(50000));
                              });
        server.registerMethod(QStringLiteral("T.Files"), {returnParam(Type::Table)}, [](CallContext &c) {
            c.setReturnReader(std::make_shared<ListReader>(
                QList<ColumnDesc>{{QStringLiteral("NO"), Type::Int32}, {QStringLiteral("DOSYA"), Type::BinaryBlob}},
                QList<QVariantList>{{1, QByteArray("abc")}, {2, pattern(40000)}, {3, pattern(100)}}));
        });
        ASSERT_TRUE(server.start());
    }

    // A raw connection with `method` prepared as command 1.
    std::unique_ptr<RawClient> prepared(const QByteArray &method)
    {
        auto raw = std::make_unique<RawClient>(server.port());
        raw->write(request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"" + method + "\"]"));
        EXPECT_TRUE(raw->read(messages(1)).startsWith("{\"result\":[{\"handle\":[1]}"));
        raw->take();
        return raw;
    }

    static QByteArray reply(RawClient &raw, int count = 1)
    {
        raw.read(messages(count));
        return raw.take();
    }

    Server server;
};

TEST_F(ServerStreams, AsksForUploadsWithFiveNumbersAndTakesEitherEnding)
{
    // 30,717 bytes inline, then one full chunk of 32,747.
    const QByteArray stream = pattern(30717 + 32747);
    QByteArray row;
    const QByteArray rest = writeBytes(row, stream);
    ASSERT_EQ(rest.size(), 32747);
    writeNull(row);
    writeNull(row);
    const QByteArray execute =
        request("execute", "[{\"handle\":[1]},{\"data\":[" + QByteArray::number(row.size()) + "," + row + "]}]");
    const QByteArray ask = "{\"more_blob\":[1,1,0,0,0]}";
    // ok = true (60), length 63464 (62 F7 E8).
    const QByteArray done = QByteArray("{\"result\":[{\"rows\":[0]},{\"data\":[5,\xC0\x60\x62\xF7\xE8]}]}", 44);

    SCOPED_TRACE("the full last chunk marked negative");
    auto raw = prepared("T.Take");
    raw->write(execute);
    EXPECT_EQ(reply(*raw), ask);
    raw->write("{\"data\":[-32747   ," + rest + "]}");
    EXPECT_EQ(reply(*raw), done);

    SCOPED_TRACE("a full positive chunk, then an empty one");
    raw->write(execute);
    EXPECT_EQ(reply(*raw), ask);
    raw->write("{\"data\":[32747    ," + rest + "]}");
    EXPECT_EQ(reply(*raw), ask);
    raw->write("{\"data\":[0        ,]}");
    EXPECT_EQ(reply(*raw), done);
}

TEST_F(ServerStreams, MoreBlobGoesByRowHandleAndOrdinalAlone)
{
    auto raw = prepared("T.Give");
    raw->write(request("execute", "[{\"handle\":[1]},{\"data\":[2,\xC0\xC0]}]"));
    const QByteArray result = reply(*raw);
    // The out value starts the row: 30,717 bytes inline. The return value starts past 29.7 KB: 1,024.
    ASSERT_TRUE(result.startsWith("{\"result\":[{\"rows\":[0]},{\"data\":[31747,\x50\x77\xFD"))
        << result.left(40).constData();
    const qsizetype second = result.indexOf("[31747,") + 7 + 3 + 30717;
    EXPECT_EQ(result.mid(second, 3), QByteArray("\x50\x04\x00", 3));
    EXPECT_EQ(result.mid(second + 3, 1024), pattern(50000).left(1024));

    // Row handle 0 is the parameter row, whatever the blob id, row and boolean say.
    raw->write(request("more_blob", "[1,77,999,1,false,0]"));
    EXPECT_EQ(reply(*raw), "{\"result\":[{\"data\":[32736    ," + pattern(50000).mid(1024, 32736) + "]}]}");
    raw->write(request("more_blob", "[1,1,0,0,true,0]"));
    EXPECT_EQ(reply(*raw), "{\"result\":[{\"data\":[-9283    ," + pattern(40000).mid(30717) + "]}]}");
    raw->write(request("more_blob", "[1,5,-3,1,true,0]"));
    EXPECT_EQ(reply(*raw), "{\"result\":[{\"data\":[-16240   ," + pattern(50000).mid(1024 + 32736) + "]}]}");
    // Nothing is left of either.
    raw->write(request("more_blob", "[1,1,0,1,true,0]"));
    EXPECT_TRUE(reply(*raw).startsWith("{\"error\":"));
}

TEST_F(ServerStreams, ARowWithALongFieldEndsItsBlock)
{
    auto raw = prepared("T.Files");
    raw->write(request("execute", "[{\"handle\":[1]},{\"data\":[1,\xC0]}]"));
    const QByteArray both = reply(*raw, 2);
    const qsizetype block = both.indexOf("]}]}{\"data\":[") + 4;
    ASSERT_GT(block, 4);
    // Row 1 takes 8 bytes, row 2's number 2 more: its stream starts at byte 10 of the block, so
    // 30,707 bytes go inline and the block, now full, ends with that row.
    const QByteArray first = both.mid(block);
    ASSERT_TRUE(first.startsWith(QByteArray("{\"data\":[30720,\x61\x01\x10\x00\x03"
                                            "abc\x61\x02\x50\x77\xF3",
                                            28)))
        << first.left(30).toHex(' ').constData();
    EXPECT_EQ(first.size(), 15 + 30720 + 2);

    // The reader's row handle and the ordinal name the field; the row element is not looked at.
    raw->write(request("more_blob", "[1,9,12345,1,false,1]"));
    EXPECT_EQ(reply(*raw), "{\"result\":[{\"data\":[-9293    ," + pattern(40000).mid(30707) + "]}]}");
    raw->write(request("more_blob", "[1,1,1,1,false,7]"));
    EXPECT_TRUE(reply(*raw).startsWith("{\"error\":")) << "no reader 7";

    raw->write(request("next", "[1,2,1]"));
    EXPECT_EQ(reply(*raw), QByteArray("{\"data\":[-105,\x61\x03\x10\x00\x64", 19) + pattern(100) + "]}");

    // And through the client: every row whole.
    auto client = dbxtest::openClient(server.port());
    Command c = client->prepare(QStringLiteral("T.Files"));
    ExecuteResult r = client->execute(c, {});
    struct Keep : RowSink
    {
        QList<QVariantList> rows;
        void reset(const QList<ColumnDesc> &) override { rows.clear(); }
        void appendRow(const QVariant *v, qsizetype n) override { rows.append(QVariantList(v, v + n)); }
    } sink;
    ASSERT_EQ(client->readRows(r.readers[0], sink), 3);
    EXPECT_EQ(sink.rows[0][1], QByteArray("abc"));
    EXPECT_TRUE(sink.rows[1][1].toByteArray() == pattern(40000));
    EXPECT_TRUE(sink.rows[2][1].toByteArray() == pattern(100));
}

} // namespace
