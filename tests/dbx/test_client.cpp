/*
 * Runs ClientSession against a FakePeer, which serves a scripted server on a local port and calls
 * the test's handler with the link and each decoded request. Handlers reply with messages built by
 * the helpers below, or with literal bytes when the exact wire form matters. The client side
 * opens, prepares, executes, reads rows and closes. Each test then checks the values returned and,
 * after joining the peer, what the peer recorded. The cases cover scalar parameters, streamed
 * fields fetched with more_blob, paged readers, uploads the server asks for, error replies, link
 * failures, callback pushes and interrupt.
 */
#include "test_client_peer.h"

#include "dbx/clientsession.h"
#include "dbx/errors.h"
#include "dbx/rowcodec.h"

#include "tests/support/rowcollector.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

using namespace dbx;
using dbx::test::FakePeer;
using dbx::test::PeerLink;
using velkor::test::RowCollector;

namespace {

// Passed to every open; the first test checks that connect sends these in this order, each value
// as a string.
const QList<ConnectionProperty> kProps = {
    {"DriverName", "DataSnap"}, {"CommunicationProtocol", "tcp/ip"}, {"Port", "9090"}, {"Filters", "{}"}};

// Builds one parameter description in the order prepareReply lists them: type, subtype, direction,
// two zeros, the name at index 5, then three more zeros.
Node desc(int type, int direction, const char *name, int subType = 0)
{
    return Node::array({Node::integer(type), Node::integer(subType), Node::integer(direction), Node::integer(0),
                        Node::integer(0), Node::string(name), Node::integer(0), Node::integer(0), Node::integer(0)});
}

// Result of a prepare: a handle item, a fields item, then the parameter descriptions prefixed by
// their count, so two descriptions become [2, d0, d1].
Node prepareReply(qint64 handle, std::vector<Node> params)
{
    std::vector<Node> list{Node::integer(qint64(params.size()))};
    for (Node &p : params)
        list.push_back(std::move(p));
    return resultMessage({Node::object({{"handle", Node::array({Node::integer(handle)})}}),
                          Node::object({{"fields", Node::array({Node::integer(0), Node::boolean(false)})}}),
                          Node::object({{"parameters", Node::array(std::move(list))}})});
}

// The rows item that comes before the data item in every execute reply here.
Node rowsItem()
{
    return Node::object({{"rows", Node::array({Node::integer(0)})}});
}

// Wraps one encoded row as a block whose count is the row's byte length; a 5-byte row gives count
// 5 followed by those bytes.
Node dataItem(const QByteArray &row)
{
    return Node::object({{"data", Node::blockWithCount(row.size(), row)}});
}

QString method(const Node &request)
{
    return request.member("method").toString();
}

// For a prepare, index 3 is the method name, as the recorded prepare request in the first test
// shows.
const Node &param(const Node &request, int i)
{
    return request.member("params").at(i);
}

// Describes a reader. The fields array holds the command handle, false, the row handle, 0 and
// true, and the columns are count-prefixed like prepareReply's parameters. The row handle is the
// value later next and more_blob requests carry.
Node tableItem(qint64 handle, qint64 rowHandle, std::vector<Node> columns)
{
    std::vector<Node> list{Node::integer(qint64(columns.size()))};
    for (Node &c : columns)
        list.push_back(std::move(c));
    return Node::object(
        {{"table",
          Node::array({Node::object({{"fields",
                                      Node::array({Node::integer(handle), Node::boolean(false),
                                                   Node::integer(rowHandle), Node::integer(0), Node::boolean(true)})}}),
                       Node::object({{"columns", Node::array(std::move(list))}})})}});
}

// One column: name, type, subtype, then fixed values. The 1 at index 6 is read back as the
// column's flags in the paging test.
Node column(const char *name, int type, int subType = 0)
{
    return Node::array({Node::string(name), Node::integer(type), Node::integer(subType), Node::integer(0),
                        Node::integer(0), Node::integer(0), Node::integer(1), Node::integer(0)});
}

} // namespace

TEST(ClientSession, ExecutesWithScalarResults)
{
    // Handles one prepare for F (handle 11) and any other prepare as G (handle 12), then tells the
    // two executes apart by the handle they carry.
    FakePeer peer([](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare" && param(req, 3).toString() == "TServerMethods1.F") {
            link.send(prepareReply(
                11,
                {desc(Type::Int32, Direction::In, "x"), desc(Type::WideString, Direction::Return, "ReturnParameter")}));
        } else if (m == "prepare") {
            // G covers every direction: an In text, two Out numbers, an InOut Boolean and a JSON
            // Return with the User subtype.
            link.send(prepareReply(12,
                                   {desc(Type::WideString, Direction::In, "s"), desc(Type::Int64, Direction::Out, "n"),
                                    desc(Type::Double, Direction::Out, "d"), desc(Type::Boolean, Direction::InOut, "b"),
                                    desc(Type::JsonValue, Direction::Return, "ReturnParameter", SubType::User)}));
        } else if (m == "execute" && param(req, 0).member("handle").at(0).toInt() == 11) {
            // The reply exactly as a server writes it.
            link.send(QByteArray("{\"result\":[{\"rows\":[0]},{\"data\":[5,\xC0\x23\x61\x62\x63]}]}", 44));
        } else if (m == "execute") {
            // Echo the in/out Boolean negated and the text's length as n.
            RowReader in(param(req, 1).member("data").blockBytes());
            // The request row has one field per parameter in declaration order. Here that is s,
            // nulls for the two Out parameters, b, and a null for the Return.
            const QString s = decodeValue(Type::WideString, 0, in.next()).toString();
            EXPECT_TRUE(in.next().isNull());
            EXPECT_TRUE(in.next().isNull());
            const bool b = decodeBoolean(in.next());
            EXPECT_TRUE(in.next().isNull());
            // The reply row also has one field per parameter. Position 0 belongs to the In
            // parameter and goes back as null, which the client turns into an invalid QVariant.
            QByteArray row;
            writeNull(row);
            // s.size() counts UTF-16 units, so "ağ" gives 2, which is what the test expects for n.
            writeSigned(row, s.size());
            writeDouble(row, -2.5);
            writeBoolean(row, !b);
            writeJson(row, QString::fromUtf8("{\"type\":\"u.T\",\"id\":1,\"fields\":{\"FAd\":\"\xC5\x9F\"}}"));
            link.send(resultMessage({rowsItem(), dataItem(row)}));
        }
    });
    {
        // Scoped so that the session is destroyed before the peer is joined and its recorded
        // requests are read.
        ClientSession s;
        s.open("127.0.0.1", peer.port(), kProps);
        // The handler has no connect branch, so these values come from FakePeer itself.
        EXPECT_EQ(s.connectionHandle(), 7);
        EXPECT_EQ(s.protocolVersion(), 2);

        Command f = s.prepare("TServerMethods1.F");
        ASSERT_EQ(f.params.size(), 2);
        EXPECT_EQ(f.params[1].name, "ReturnParameter");
        // One argument for one In parameter. The result still has one value per parameter: null
        // for x and the decoded text for the Return.
        const ExecuteResult r = s.execute(f, {5});
        EXPECT_EQ(r.values, (QList<QVariant>{QVariant(), QStringLiteral("abc")}));

        Command g = s.prepare("TServerMethods1.G");
        // Four arguments for G's four non-Return parameters. The two Out slots are passed empty,
        // and true goes in as the InOut b.
        const ExecuteResult r2 = s.execute(g, {QString::fromUtf8("ağ"), {}, {}, true});
        EXPECT_FALSE(r2.values[0].isValid());
        EXPECT_EQ(r2.values[1], QVariant(qint64(2)));
        EXPECT_EQ(r2.values[2], QVariant(-2.5));
        EXPECT_EQ(r2.values[3], QVariant(false));
        EXPECT_EQ(r2.values[4],
                  QVariant(QStringLiteral("{\"type\":\"u.T\",\"id\":1,\"fields\":{\"FAd\":\"\\u015F\"}}")));
        // Each close sends command_close with the command's handle.
        s.closeCommand(f);
        s.closeCommand(g);
        s.close();
        EXPECT_FALSE(s.isOpen());
    }
    peer.join();
    const auto &reqs = peer.requests();
    // Requests arrive in order: connect, prepare F, execute F, prepare G, execute G, close 11,
    // close 12, disconnect. So index 5 is F's close and the last one is the disconnect.
    ASSERT_GE(reqs.size(), 7u);
    // connect sends every property as a string; prepare and execute have their fixed shapes.
    EXPECT_EQ(reqs[0].debugText(),
              "{\"method\":\"connect\",\"params\":[{\"DriverName\":\"DataSnap\",\"CommunicationProtocol\":\"tcp/ip\","
              "\"Port\":\"9090\",\"Filters\":\"{}\"}]}");
    EXPECT_EQ(reqs[1].debugText(),
              "{\"method\":\"prepare\",\"params\":[-1,false,\"DataSnap.ServerMethod\",\"TServerMethods1.F\"]}");
    // The execute request wraps the handle in an array and sends the parameter row as a data
    // block, shown here as its count and hex bytes.
    EXPECT_EQ(reqs[2].debugText(), "{\"method\":\"execute\",\"params\":[{\"handle\":[11]},{\"data\":[3,<61 05 C0>]}]}");
    // Upload chunks in the large-input test use the padded slot form instead, so this pins the
    // plain form for a first request.
    EXPECT_EQ(param(reqs[2], 1).member("data").countForm(), Node::CountForm::Plain)
        << "a parameter row's count is not padded";
    EXPECT_EQ(reqs[5].debugText(), "{\"method\":\"command_close\",\"params\":[11]}");
    EXPECT_EQ(reqs.back().debugText(), "{\"method\":\"disconnect\",\"params\":[7]}");
    // The peer saw the session end the link after the disconnect request.
    EXPECT_TRUE(peer.disconnected());
}

TEST(ClientSession, StreamResultFollowsMoreBlobToTheEnd)
{
    // Just over 5 MiB, so the field needs many more_blob rounds after its inline part.
    QByteArray picture(5 * 1024 * 1024 + 123, Qt::Uninitialized);
    // The pattern depends on the index, so a chunk stitched in the wrong place or left out breaks
    // the equality check at the end.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7 + i / 251) & 0xFF);
    qsizetype sent = 0;
    qsizetype inlinePart = 0;
    std::vector<QString> moreBlobParams;
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(3,
                                   {desc(Type::Int64, Direction::Out, "size"),
                                    desc(Type::BinaryBlob, Direction::Return, "ReturnParameter")}));
        } else if (m == "execute") {
            QByteArray row;
            writeSigned(row, picture.size());
            // writeBytes returns the part it could not put inline. The inline length is the total
            // minus that rest; in the next test 63,453 bytes leave 32,736, so 30,717 went inline.
            inlinePart = picture.size() - writeBytes(row, picture).size(); // 50 hi lo + the first chunk
            sent = inlinePart;
            link.send(resultMessage({rowsItem(), dataItem(row)}));
        } else if (m == "more_blob") {
            moreBlobParams.push_back(req.member("params").debugText());
            // Each answer continues from sent with at most kBlobChunk bytes. The block is flagged
            // last once sent reaches the picture's end.
            const QByteArray chunk = picture.mid(sent, kBlobChunk);
            sent += chunk.size();
            link.send(resultMessage({Node::object({{"data", Node::block(chunk, sent >= picture.size())}})}));
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    Command c = s.prepare("TServerMethods1.BannerResimVer");
    const ExecuteResult r = s.execute(c, {});
    s.close();
    peer.join();
    EXPECT_EQ(r.values[0], QVariant(qint64(picture.size())));
    ASSERT_EQ(r.values[1].toByteArray().size(), picture.size());
    EXPECT_TRUE(r.values[1].toByteArray() == picture);
    // Ceiling division: the remaining bytes over kBlobChunk, rounded up. A remainder of two full
    // chunks plus one byte gives 3 requests.
    const size_t chunks = size_t((picture.size() - inlinePart + kBlobChunk - 1) / kBlobChunk);
    ASSERT_EQ(moreBlobParams.size(), chunks);
    // The first request names command 3 and ends with 0, where the reader test's request ends with
    // the reader's row handle.
    EXPECT_EQ(moreBlobParams.front(), "[3,1,0,1,true,0]");
}

TEST(ClientSession, TheLastStreamChunkIsNegativeOrAnEmptyOneAfterAFullChunk)
{
    // 30,717 bytes inline and one full chunk of 32,736: a server marks that chunk last itself, or
    // sends it as more and then an empty last chunk.
    const QByteArray stream = QByteArray(30717, 'a') + QByteArray(32736, 'b');
    // Literal replies pad the count with spaces to a fixed width. The first case marks the full
    // chunk last by a negative count; the second sends it as more and then an empty final block.
    const struct
    {
        const char *what;
        std::vector<QByteArray> replies;
    } cases[] = {
        {"negative full chunk", {"{\"result\":[{\"data\":[-32736   ," + stream.mid(30717) + "]}]}"}},
        {"full chunk, then an empty one",
         {"{\"result\":[{\"data\":[32736    ," + stream.mid(30717) + "]}]}", "{\"result\":[{\"data\":[0        ,]}]}"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        size_t asked = 0;
        FakePeer peer([&](PeerLink &link, const Node &req) {
            const QString m = method(req);
            if (m == "prepare") {
                link.send(prepareReply(3, {desc(Type::BinaryBlob, Direction::Return, "ReturnParameter")}));
            } else if (m == "execute") {
                QByteArray row;
                // The stream is sized so that exactly one full chunk is left after the inline
                // part.
                EXPECT_EQ(writeBytes(row, stream).size(), 32736);
                link.send(resultMessage({rowsItem(), dataItem(row)}));
            } else if (m == "more_blob") {
                // Indexed by asked and held at the last reply, so an extra request gets the final
                // reply again. asked still counts it, which the check below catches.
                link.send(c.replies.at(std::min(asked++, c.replies.size() - 1)));
            }
        });
        ClientSession s;
        s.open("127.0.0.1", peer.port(), kProps);
        Command cmd = s.prepare("TServerMethods1.BannerResimVer");
        const ExecuteResult r = s.execute(cmd, {});
        s.close();
        peer.join();
        EXPECT_TRUE(r.values[0].toByteArray() == stream);
        // One request for the negative case, two for the case with the empty follow-up.
        EXPECT_EQ(asked, c.replies.size());
    }
}

TEST(ClientSession, StreamedFieldsArePutTogetherWhateverTheChunks)
{
    // A long field in a reply row: `50 hi lo` + its inline part, the rest in more_blob chunks of the
    // sizes listed (cycled), the last one marked negative or followed by an empty one.
    QString wide; // from the first character above FE on, two bytes each
    // 3,000 numbered phrases with non-ASCII letters, so two-byte characters fall at many offsets,
    // including chunk edges.
    for (int i = 0; i < 3000; ++i)
        wide += QStringLiteral("Fren balatası ön %1 ").arg(i);
    const QByteArray wideBytes = encodeWideText(wide);
    // A Variant holding a data packet announces its whole size in its first nine bytes.
    QByteArray packet(200000, Qt::Uninitialized);
    for (qsizetype i = 0; i < packet.size(); ++i)
        packet[i] = char((i * 31 + i / 977) & 0xFF);
    // Nine-byte header: the first byte 3, then the packet's size as an 8-byte little-endian
    // number, the form the comment above describes.
    QByteArray variant(9, '\0');
    variant[0] = 3;
    qToLittleEndian(quint64(packet.size()), variant.data() + 1);
    variant += packet;
    QByteArray lying = variant; // announces more than comes
    // Announces 205,000 bytes while 200,000 follow.
    qToLittleEndian(quint64(packet.size() + 5000), lying.data() + 1);
    QByteArray modest = variant; // announces less than comes
    // Announces 1,000 bytes while 200,000 follow.
    qToLittleEndian(quint64(1000), modest.data() + 1);

    const struct
    {
        const char *what;
        int type;
        QByteArray bytes;
        qsizetype inlinePart;
        // Sizes of the more_blob chunks in the order sent, repeated when the list runs out.
        std::vector<qsizetype> chunks;
        // When true, the chunk that reaches the end goes unmarked and an empty block marked last
        // follows it.
        bool emptyLast;
        // Whether the client can tell how many chunks there are to ask for: not when the server's
        // chunks are bigger than a server's usually are, or the announced size is wrong. Requests
        // asked for in vain are answered and dropped, and the session goes on.
        bool exactRequests = true;
    } cases[] = {
        {"two-byte characters cut between chunks", Type::WideString, wideBytes, 1001, {7, 1, 2, 333}, false},
        {"a text in single bytes, one byte a chunk at the end",
         Type::WideString,
         encodeWideText(QString(40, 'x')),
         30,
         {1},
         true},
        {"a data packet in many chunks, the last one empty",
         Type::Variant,
         variant,
         30717,
         {kBlobChunk, 4099, 1},
         true},
        {"a data packet in full chunks, the last one marked", Type::Variant, variant, 30717, {kBlobChunk}, false},
        {"a data packet in chunks bigger than usual", Type::Variant, variant, 10, {65535}, false, false},
        {"a packet that announces more than comes", Type::Variant, lying, 100, {kBlobChunk}, true, false},
        {"a packet that announces less than comes", Type::Variant, modest, 100, {kBlobChunk}, false},
        {"a stream of unknown size in odd chunks", Type::BinaryBlob, packet, 3, {kBlobChunk, 17}, true},
    };
    // Each request waiting for its answer (the default), and a few sent ahead.
    for (const int window : {1, 4})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(window);
            qsizetype sent = 0;
            // Atomic because the handler increments it while the test body resets and reads it,
            // and with a window of 4 several requests are in flight.
            std::atomic<size_t> asked = 0;
            size_t chunkIndex = 0;
            FakePeer peer([&](PeerLink &link, const Node &req) {
                const QString m = method(req);
                if (m == "prepare") {
                    link.send(prepareReply(3, {desc(c.type, Direction::Return, "ReturnParameter")}));
                } else if (m == "execute") {
                    // Reset on each execute so the second round replays the same chunk sizes from
                    // the start.
                    chunkIndex = 0;
                    // Built by hand as 50, the inline length big-endian, then the inline bytes; an
                    // inline part of 1,001 gives the length bytes 03 E9.
                    QByteArray row("\x50", 1);
                    row.append(char(c.inlinePart >> 8))
                        .append(char(c.inlinePart & 0xFF))
                        .append(c.bytes.left(c.inlinePart));
                    sent = c.inlinePart;
                    link.send(resultMessage({rowsItem(), dataItem(row)}));
                } else if (m == "more_blob") {
                    ++asked;
                    QByteArray chunk;
                    // Reached only when everything was already sent: the answer is an empty block
                    // marked last.
                    bool last = true; // everything went: the empty last chunk
                    if (sent < c.bytes.size()) {
                        // With {7, 1, 2, 333} the chunks are 7, 1, 2, 333, 7, 1 and so on until
                        // the bytes run out.
                        chunk = c.bytes.mid(sent, c.chunks[chunkIndex++ % c.chunks.size()]);
                        sent += chunk.size();
                        // Normally the chunk that reaches the end is the last. With emptyLast it
                        // goes unmarked and the next request gets the empty block.
                        last = sent >= c.bytes.size() && !c.emptyLast;
                    }
                    // Slot form, so the client must read counts in both forms.
                    link.send(
                        resultMessage({Node::object({{"data", Node::block(chunk, last, Node::CountForm::Slot)}})}));
                }
            });
            ClientSession::Options options;
            options.moreBlobWindow = window;
            // moreBlobWindow is how many more_blob requests the client may have outstanding at
            // once.
            ClientSession s(options);
            s.open("127.0.0.1", peer.port(), kProps);
            Command cmd = s.prepare("TServerMethods1.F");
            for (int round = 0; round < 2; ++round) { // the second call gets its own answers
                asked = 0;
                const ExecuteResult r = s.execute(cmd, {});
                if (c.type == Type::WideString) {
                    EXPECT_EQ(r.values[0].toString(), decodeWideText(c.bytes));
                } else {
                    EXPECT_TRUE(r.values[0].toByteArray() == c.bytes) << r.values[0].toByteArray().size() << " bytes";
                }
                // One request per chunk the server had, and not one more.
                qsizetype chunks = 0;
                // Replays the server's chunking from the inline offset, counting one chunk per
                // step until the offset reaches the end.
                for (qsizetype at = c.inlinePart; at < c.bytes.size();
                     at += c.chunks[size_t(chunks++) % c.chunks.size()]) {}
                if (c.exactRequests) {
                    // The trailing empty block costs one more request.
                    EXPECT_EQ(qsizetype(asked), chunks + (c.emptyLast ? 1 : 0));
                }
            }
            s.close();
            peer.join();
        }
}

TEST(ClientSession, ReaderPagesThroughAHundredThousandRows)
{
    constexpr int kRows = 100000;
    // Blocks of about 30 KB, a row never split; the last one empty, as when the previous ended on the last row.
    std::vector<QByteArray> blocks(1);
    for (int i = 0; i < kRows; ++i) {
        // A new block starts only once the current one is past 30 KB, so each block ends just over
        // that size with whole rows.
        if (blocks.back().size() > 30 * 1024)
            blocks.emplace_back();
        QByteArray &b = blocks.back();
        writeSigned(b, i);
        writeWideString(b, QStringLiteral("Ürün %1").arg(i));
        writeDouble(b, i / 4.0);
        // Every thousandth row has a null date, which the checks on rows 1000 and 1001 rely on.
        if (i % 1000 == 0)
            writeNull(b);
        else
            writeDate(b, QDate(2024, 1, 1).addDays(i % 365));
    }
    blocks.emplace_back();
    std::vector<qint64> positions;
    size_t nextBlock = 0;
    // Shared by the execute and next branches. nextBlock advances on each send, and the final
    // block is flagged last.
    auto sendBlock = [&](PeerLink &link) {
        const QByteArray &b = blocks[nextBlock];
        const bool last = ++nextBlock == blocks.size();
        link.send(dataMessage(b, last));
    };
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(
                9,
                {desc(Type::Int32, Direction::In, "carino"), desc(Type::Table, Direction::Return, "ReturnParameter")}));
        } else if (m == "execute") {
            // Reply row: null for the In parameter and 0 for the table Return, which the client
            // turns into reader 0.
            QByteArray row;
            writeNull(row);
            writeSigned(row, 0);
            link.send(resultMessage({rowsItem(), dataItem(row),
                                     tableItem(9, 1,
                                               {column("ID", Type::Int32), column("ADI", Type::WideString),
                                                column("FIYAT", Type::Double), column("TARIH", Type::Date)})}));
            // The first block goes out right after the execute reply, before any next request.
            sendBlock(link);
        } else if (m == "next") {
            // next carries the reader's row handle (1 from tableItem), the position, and the
            // command handle 9.
            EXPECT_EQ(param(req, 0).toInt(), 1);
            EXPECT_EQ(param(req, 2).toInt(), 9);
            positions.push_back(param(req, 1).toInt64());
            sendBlock(link);
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    Command c = s.prepare("TServerMethods1.CariEkstreVer");
    ExecuteResult r = s.execute(c, {42});
    ASSERT_EQ(r.readers.size(), 1);
    EXPECT_EQ(r.values[1], QVariant(0));
    RowCollector sink;
    // readRows feeds every row to the sink, asking for further blocks itself, and returns how many
    // rows it read.
    EXPECT_EQ(s.readRows(r.readers[0], sink), kRows);
    s.closeReader(r.readers[0]);
    s.close();
    peer.join();

    ASSERT_EQ(sink.resets, 1);
    ASSERT_EQ(sink.columns.size(), 4);
    EXPECT_EQ(sink.columns[1].name, "ADI");
    EXPECT_EQ(sink.columns[1].type, Type::WideString);
    EXPECT_EQ(sink.columns[0].flags, 1);
    ASSERT_EQ(sink.rows.size(), kRows);
    for (int i : {0, 1, 4321, kRows - 1}) {
        EXPECT_EQ(sink.rows[i][0], QVariant(qint64(i)));
        EXPECT_EQ(sink.rows[i][1], QVariant(QStringLiteral("Ürün %1").arg(i)));
        EXPECT_EQ(sink.rows[i][2], QVariant(i / 4.0));
    }
    EXPECT_FALSE(sink.rows[1000][3].isValid());
    // 1001 % 365 is 271, so the expected date is 271 days after the start.
    EXPECT_EQ(sink.rows[1001][3], QVariant(QDate(2024, 1, 1).addDays(1001 % 365)));
    // Each next asks from the number of rows read so far.
    ASSERT_EQ(positions.size(), blocks.size() - 1);
    // The final next asks from 100,000, having read every row, and gets the empty last block.
    EXPECT_EQ(positions.back(), kRows);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(r.readers[0].finished);
}

TEST(ClientSession, ReaderBlobsComeThroughMoreBlobWithTheRowHandle)
{
    const QByteArray pdf(70000, 'p');
    std::vector<QString> moreBlobParams;
    qsizetype sent = 0;
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(4, {desc(Type::Table, Direction::Return, "ReturnParameter")}));
        } else if (m == "execute") {
            QByteArray row;
            writeSigned(row, 0);
            link.send(resultMessage({rowsItem(), dataItem(row),
                                     tableItem(4, 3, {column("ADI", Type::WideString), column("DOSYA", Type::Blob)})}));
            QByteArray rows;
            writeWideString(rows, "a.txt");
            // Short enough to go inline, so it needs no more_blob request.
            writeBytes(rows, "kısa");
            writeWideString(rows, "b.pdf");
            // Only the second row's blob leaves a remainder, and more_blob hands it out from the
            // offset kept in sent.
            sent = pdf.size() - writeBytes(rows, pdf).size();
            // Both rows travel in one block that is already marked last, so readRows sends no
            // next.
            link.send(dataMessage(rows, true));
        } else if (m == "more_blob") {
            moreBlobParams.push_back(req.member("params").debugText());
            const QByteArray chunk = pdf.mid(sent, kBlobChunk);
            sent += chunk.size();
            link.send(resultMessage({Node::object({{"data", Node::block(chunk, sent >= pdf.size())}})}));
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    Command c = s.prepare("TServerMethods1.DosyaListesi2");
    ExecuteResult r = s.execute(c, {});
    RowCollector sink;
    EXPECT_EQ(s.readRows(r.readers[0], sink), 2);
    s.close();
    peer.join();
    ASSERT_EQ(sink.rows.size(), 2);
    EXPECT_EQ(sink.rows[0][1], QVariant(QByteArray("kısa")));
    EXPECT_TRUE(sink.rows[1][1].toByteArray() == pdf);
    // Two requests, for the part of the 70,000 bytes that did not go inline.
    ASSERT_EQ(moreBlobParams.size(), 2u);
    // Carries the reader's command handle 4 and ends with its row handle 3.
    EXPECT_EQ(moreBlobParams[0], "[4,1,1,1,false,3]");
}

TEST(ClientSession, BcdFormatOfAReaderSaysTextOrBinary)
{
    // Two readers of a price (Bcd) and an amount (Currency): the first says 0 (decimal text), the
    // second's "fields" stop before the format element, so its values come in the binary form.
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(
                6, {desc(Type::Table, Direction::Out, "a"), desc(Type::Table, Direction::Return, "ReturnParameter")}));
        } else if (m == "execute") {
            // The first table's fields run up to the format element that says text; the second's
            // stop right after its row handle.
            link.send(QByteArray("{\"result\":[{\"rows\":[0]},{\"data\":[2,\x60\x60]},"
                                 "{\"table\":[{\"fields\":[6,false,1,0,true]},"
                                 "{\"columns\":[2,[\"FIYAT\",8,0,10,2,0,1,0],[\"TUTAR\",25,0,0,0,0,1,0]]}]},"
                                 "{\"table\":[{\"fields\":[6,false,2]},"
                                 "{\"columns\":[2,[\"FIYAT\",8,0,10,2,0,1,0],[\"TUTAR\",25,0,0,0,0,1,0]]}]}]}"));
            // "12.50", "-3.25"; then null and "0".
            link.send(QByteArray("{\"data\":[-15,\x25"
                                 "12.50\x25-3.25\xC0\x21"
                                 "0]}"));
            // 12.50, -3.25; then -0.05 and null.
            link.send(QByteArray("{\"data\":[-12,\x63\x02\x04\xE2\x23\x02\x01\x45\x22\x02\x05\xC0]}"));
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    Command c = s.prepare("TServerMethods1.Fiyatlar");
    ExecuteResult r = s.execute(c, {});
    ASSERT_EQ(r.readers.size(), 2);
    EXPECT_TRUE(r.readers[0].bcdAsText);
    EXPECT_FALSE(r.readers[1].bcdAsText);
    RowCollector text, binary;
    EXPECT_EQ(s.readRows(r.readers[0], text), 2);
    EXPECT_EQ(s.readRows(r.readers[1], binary), 2);
    s.close();
    peer.join();
    // In both forms FIYAT comes back as decimal text and TUTAR as a double; only the wire encoding
    // of FIYAT differs.
    const QList<QList<QVariant>> expected = {{QStringLiteral("12.50"), -3.25}, {QVariant(), 0.0}};
    EXPECT_EQ(text.rows, expected);
    EXPECT_EQ(binary.rows,
              (QList<QList<QVariant>>{{QStringLiteral("12.50"), -3.25}, {QStringLiteral("-0.05"), QVariant()}}));
}

TEST(ClientSession, LargeInputIsUploadedWhenTheServerAsks)
{
    // 50,000 characters from ğ on: FF and two bytes each, 100,001 bytes in all.
    QString text;
    // Every third character is ğ and the rest are ASCII letters, giving the byte total the comment
    // above states.
    for (int i = 0; i < 50000; ++i)
        text += (i % 3 == 0) ? QChar(u'ğ') : QChar(u'a' + i % 26);
    QByteArray firstBytes;
    std::vector<qint64> counts;
    std::vector<bool> slotted;
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(5,
                                   {desc(Type::WideString, Direction::In, "aciklama"),
                                    desc(Type::Int32, Direction::Return, "ReturnParameter")}));
        } else if (m == "execute") {
            // The parameter row as the client sent it. needsMoreBlob tells that the field holds
            // only its inline part and the rest must be asked for.
            const QByteArray sent = param(req, 1).member("data").blockBytes();
            firstBytes = sent.left(3);
            RowReader in(sent);
            RawField f = in.next();
            ASSERT_TRUE(needsMoreBlob(f, Type::WideString));
            QByteArray all = f.payload;
            for (;;) {
                // A server's request: command, blob id, row, ordinal, row handle; no boolean.
                link.send(QByteArray("{\"more_blob\":[5,1,0,0,0]}"));
                const auto chunk = link.read();
                ASSERT_TRUE(chunk);
                const Node &d = chunk->member("data");
                counts.push_back(d.blockCount());
                slotted.push_back(d.countForm() == Node::CountForm::Slot);
                all += d.blockBytes();
                if (d.isLastBlock())
                    break;
            }
            QByteArray row;
            writeNull(row);
            // The Return is 1 only when the reassembled text matches the original, so the client
            // sees a wrong assembly as 0.
            writeSigned(row, decodeWideText(all) == text ? 1 : 0);
            link.send(resultMessage({rowsItem(), dataItem(row)}));
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    Command c = s.prepare("TServerMethods1.MailGonder");
    EXPECT_EQ(s.execute(c, {text}).values[1], QVariant(qint64(1)));
    s.close();
    peer.join();
    // 30,717 bytes inline (50 77 FD), then chunks of 32,747 with their counts in the 9-character slot.
    EXPECT_EQ(firstBytes, QByteArray("\x50\x77\xFD", 3));
    // 100,001 - 30,717 - 2 × 32,747 = 3,790, so the last count is -3,790: the negative sign marks
    // the final chunk.
    EXPECT_EQ(counts, (std::vector<qint64>{32747, 32747, -(100001 - 30717 - 2 * 32747)}));
    EXPECT_EQ(slotted, (std::vector<bool>{true, true, true}));
}

TEST(ClientSession, ErrorReplyRaisesClassAndMessageAndKeepsTheSession)
{
    FakePeer peer([&](PeerLink &link, const Node &req) {
        // Only the method named Yok gets an error reply; every other request gets an empty prepare
        // reply with handle 8.
        if (param(req, 3).toString() == "TServerMethods1.Yok")
            link.send(writeErrorMessage("EDSServerMethodNotFound", "Remote error: Server method Yok not found"));
        else
            link.send(prepareReply(8, {}));
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    try {
        s.prepare("TServerMethods1.Yok");
        FAIL() << "no error raised";
    } catch (const RemoteError &e) {
        EXPECT_EQ(e.className(), "EDSServerMethodNotFound");
        EXPECT_EQ(e.message(), "Remote error: Server method Yok not found");
        EXPECT_EQ(e.code(), 5);
    }
    // An error reply does not close the session, so the following prepare on the same link
    // succeeds.
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(s.prepare("TServerMethods1.Var").handle, 8);
    s.close();
}

TEST(ClientSession, LinkFailuresAreLinkErrors)
{
    ClientSession::Options quick;
    // Short limits keep the failure cases fast; a missing reply fails after 300 ms.
    quick.connectTimeoutMs = 2000;
    quick.readTimeoutMs = 300;

    {
        SCOPED_TRACE("nobody listening");
        quint16 port = 0;
        {
            // Listens on a free port and closes it at the end of the scope, leaving a port that
            // most likely has no listener.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        ClientSession s(quick);
        EXPECT_THROW(s.open("127.0.0.1", port, kProps), LinkError);
        EXPECT_FALSE(s.isOpen());
    }
    const struct
    {
        const char *what;
        std::function<void(PeerLink &)> answer;
        bool protocol;
    } cases[] = {
        {"no answer within the read timeout", [](PeerLink &) {}, false},
        {"connection dropped inside a reply",
         [](PeerLink &l) {
             // A reply cut off mid-message, then the link dropped, is a LinkError and not a
             // ProtocolError.
             l.send(QByteArray("{\"result\":[{\"han"));
             l.drop();
         },
         false},
        {"bytes that are no message", [](PeerLink &l) { l.send(QByteArray("<html>")); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakePeer peer([&](PeerLink &link, const Node &) { c.answer(link); });
        ClientSession s(quick);
        s.open("127.0.0.1", peer.port(), kProps);
        try {
            s.prepare("TServerMethods1.X");
            ADD_FAILURE() << "no error raised";
        } catch (const LinkError &e) {
            EXPECT_FALSE(c.protocol) << e.what();
        } catch (const ProtocolError &e) {
            EXPECT_TRUE(c.protocol) << e.what();
        }
        // The stream is unusable after such a failure: the session is closed.
        EXPECT_FALSE(s.isOpen());
        EXPECT_THROW(s.prepare("TServerMethods1.X"), LinkError);
    }
}

TEST(ClientSession, PushesDuringAPendingExecuteAreAnswered)
{
    std::vector<QByteArray> answers;
    FakePeer peer([&](PeerLink &link, const Node &req) {
        const QString m = method(req);
        if (m == "prepare") {
            link.send(prepareReply(2,
                                   {desc(Type::WideString, Direction::In, "ChannelName"),
                                    desc(Type::Callback, Direction::In, "callback")}));
        } else if (m == "execute") {
            RowReader in(param(req, 1).member("data").blockBytes());
            in.next();
            EXPECT_EQ(in.next().form, RawField::Form::Callback); // the callback slot travels as 02
            // Two pushes are sent while the execute is still pending; each waits for the client's
            // answer before the next goes out.
            for (const char *push : {"[1,1,{\"broadcast\":[{\"x\":1},1],\"channel\":\"Kandrel\"}]",
                                     "[1,1,{\"invoke\":[\"cb\",\"s\",1]}]"}) {
                // The block's count is the push's length in bytes.
                link.send(Node::object({{"callback", Node::blockWithCount(qint64(qstrlen(push)), push)}}));
                const auto answer = link.read();
                ASSERT_TRUE(answer);
                answers.push_back(answer->member("data").blockBytes());
                // Answers to pushes use the plain count form.
                EXPECT_EQ(answer->member("data").countForm(), Node::CountForm::Plain);
            }
            // Only after both pushes are answered does the execute get its result.
            link.send(resultMessage({rowsItem()}));
        }
    });
    ClientSession s;
    s.open("127.0.0.1", peer.port(), kProps);
    std::vector<QByteArray> pushes;
    // The handler gets each push's JSON and returns the bytes sent back as the answer, here "true"
    // for both.
    s.setCallbackHandler([&](const QByteArray &json) {
        pushes.push_back(json);
        return QByteArray("true");
    });
    Command c = s.prepare("DSAdmin.ConnectClientChannel");
    s.execute(c, {QStringLiteral("Kandrel")});
    s.close();
    peer.join();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[1], "[1,1,{\"invoke\":[\"cb\",\"s\",1]}]");
    EXPECT_EQ(answers, (std::vector<QByteArray>{"true", "true"}));
}

TEST(ClientSession, InterruptEndsAWaitWithoutTimeout)
{
    FakePeer peer([](PeerLink &, const Node &) {}); // never answers
    ClientSession::Options noLimit;
    // 0 disables the read limit, so only interrupt can end the wait below.
    noLimit.readTimeoutMs = 0;
    ClientSession s(noLimit);
    s.open("127.0.0.1", peer.port(), kProps);
    // interrupt is called from another thread while prepare is blocked in its read.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.interrupt();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(s.prepare("TServerMethods1.X"), LinkError);
    // Loose bound: the wait has to end soon after the 300 ms interrupt, not hang.
    EXPECT_LT(t.elapsed(), 5000);
    stopper.join();
    // Like a link failure, an interrupt leaves the session closed.
    EXPECT_FALSE(s.isOpen());
}
