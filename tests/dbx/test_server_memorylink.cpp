// A server session driven from memory instead of a socket: the bytes of one connection, handed
// over whole or in pieces of any size, get the same replies; a stream that stops part-way ends the
// session after the replies to its whole messages.

#include "dbx/envelopereader.h"
#include "dbx/rowcodec.h"
#include "dbx/servercallcontext.h"
#include "dbx/serversession.h"
#include "dbx/sessionlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace dbx;

namespace {

// Hands over the connection's bytes `piece` at a time (0: all at once); closed once all are read.
class PiecewiseLink : public SessionLink
{
public:
    // Cuts the bytes into pieces of `piece` bytes, and the last piece may be shorter. With 0 there
    // is one piece; with empty bytes there are no pieces and the link is closed at once.
    PiecewiseLink(const QByteArray &bytes, qsizetype piece)
    {
        for (qsizetype at = 0; at<bytes.size(); at += piece> 0 ? piece : bytes.size())
            m_pieces.push_back(bytes.mid(at, piece > 0 ? piece : bytes.size()));
    }
    // Only the next piece is reported and handed over, so the session meets piece boundaries
    // exactly as they were cut.
    qint64 bytesAvailable() const override { return m_next < m_pieces.size() ? m_pieces[m_next].size() : 0; }
    QByteArray readAll() override { return m_next < m_pieces.size() ? m_pieces[m_next++] : QByteArray(); }
    // No more data will ever arrive, so the session must make do with what readAll has already
    // given it.
    bool waitForReadyRead(int) override { return false; }
    // The link closes once the last piece is taken, and this ends the session when the stream
    // stops part-way.
    bool isOpen() const override { return m_next < m_pieces.size(); }
    bool write(const QByteArray &bytes, const std::atomic<bool> &) override
    {
        // Collects every reply, so serve can parse them after run returns.
        written += bytes;
        return true;
    }
    QByteArray written;

private:
    std::vector<QByteArray> m_pieces;
    size_t m_next = 0;
};

QByteArray request(const QByteArray &method, const QByteArray &params)
{
    return "{\"method\":\"" + method + "\",\"params\":" + params + "}";
}

QByteArray connection()
{
    QByteArray row;
    // The inputs a = 40 and b = 2 and a null slot for the return, so T.Add answers 42. The row
    // goes into the execute JSON as raw bytes after its size.
    writeValue(row, Type::Int32, 0, 40);
    writeValue(row, Type::Int32, 0, 2);
    writeNull(row);
    return QByteArray(5, '\x05') + request("connect", "[{\"DSAuthenticationUser\":\"bayi\"}]") +
        request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Add\"]") +
        request("execute", "[{\"handle\":[1]},{\"data\":[" + QByteArray::number(row.size()) + "," + row + "]}]") +
        request("command_close", "[1]") + request("disconnect", "[]");
}

// Serves `bytes` and returns the replies as messages (after the handshake answer).
std::vector<Node> serve(const QByteArray &bytes, qsizetype piece)
{
    MethodRegistry methods;
    methods.add({QStringLiteral("T.Add"),
                 {inParam(QStringLiteral("a"), Type::Int32), inParam(QStringLiteral("b"), Type::Int32),
                  returnParam(Type::Int32)},
                 [](CallContext &c) { c.setReturn(c.toInt(0) + c.toInt(1)); }});
    PiecewiseLink link(bytes, piece);
    const std::atomic<bool> stopping{false};
    // stopping stays false, so run returns only on disconnect or once the link closes.
    ServerSession(link, methods, stopping, {}).run();
    EnvelopeReader reader(EnvelopeReader::Handshake::ServerAck);
    reader.feed(link.written);
    std::vector<Node> replies;
    while (auto m = reader.take())
        replies.push_back(std::move(*m));
    // Any bytes still buffered would be a reply cut short.
    EXPECT_EQ(reader.buffered(), 0) << "a reply was left unfinished";
    return replies;
}

TEST(ServerSessionFromMemory, RepliesDoNotDependOnHowTheBytesArePieced)
{
    const QByteArray bytes = connection();
    const std::vector<Node> whole = serve(bytes, 0);
    ASSERT_EQ(whole.size(), 3u) << "connect, prepare and execute are answered; the closes are not";
    // The reply's data row holds the two inputs and then the return, so the third field is read.
    const Node &data = whole[2].member(QStringLiteral("result")).at(1).member(QStringLiteral("data"));
    RowReader row(data.blockBytes());
    row.next();
    row.next();
    EXPECT_EQ(decodeValue(Type::Int32, 0, row.next()), QVariant(qint64(42)));
    for (qsizetype piece : {1, 2, 7, 64, 1000})
        EXPECT_TRUE(serve(bytes, piece) == whole) << "pieces of " << piece;
}

TEST(ServerSessionFromMemory, AStreamThatStopsPartWayEndsTheSessionAfterItsWholeMessages)
{
    const QByteArray bytes = connection();
    const qsizetype execute = bytes.indexOf("{\"method\":\"execute\"");
    struct Case
    {
        qsizetype cut;
        size_t replies;
    };
    // Cutting 3 bytes in gives no replies. Cutting at execute or 30 bytes into it leaves connect
    // and prepare answered. Cutting just before the end loses only part of disconnect, so all
    // three replies remain.
    for (const Case &c : {Case{3, 0}, Case{execute, 2}, Case{execute + 30, 2}, Case{bytes.size() - 3, 3}})
        for (qsizetype piece : {0, 5})
            EXPECT_EQ(serve(bytes.left(c.cut), piece).size(), c.replies)
                << "cut at " << c.cut << ", pieces of " << piece;
}

// A client may send connect again and again: the properties of its first connect stand, and only so
// many of them, each of a sensible length, are kept.
TEST(ServerSessionFromMemory, ConnectPropertiesComeFromTheFirstConnectOnlyAndAreCapped)
{
    const auto connect = [](const QByteArray &members) { return request("connect", "[{" + members + "}]"); };
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += (i ? "," : "") + QByteArray("\"P") + QByteArray::number(i) + "\":\"v\"";
    // One character past the cap, so a name or value of this length is dropped while the short
    // pair A is kept.
    const QByteArray longText(ServerLimits::kMaxConnectPropertyChars + 1, 'x');
    struct Case
    {
        const char *what;
        QByteArray connects;
        QHash<QString, QString> kept; // empty: only the count is checked
        int count;
    };
    const QList<Case> cases{
        {"a later connect adds nothing", connect("\"A\":\"1\"") + connect("\"B\":\"2\""), {{"A", "1"}}, 1},
        {"a later connect changes nothing", connect("\"A\":\"1\"") + connect("\"A\":\"2\""), {{"A", "1"}}, 1},
        {"repeated connects of many names", connect("\"A\":\"1\"") + connect(many) + connect(many), {{"A", "1"}}, 1},
        {"too many names", connect(many), {}, ServerLimits::kMaxConnectProperties},
        {"an overlong name or value",
         connect("\"A\":\"1\",\"" + longText + "\":\"v\",\"B\":\"" + longText + "\""),
         {{"A", "1"}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MethodRegistry methods;
        QHash<QString, QString> seen;
        methods.add({QStringLiteral("T.Props"), {returnParam(Type::Int32)}, [&seen](CallContext &ctx) {
                         seen = ctx.connection().properties;
                         ctx.setReturn(int(seen.size()));
                     }});
        PiecewiseLink link(c.connects + request("prepare", "[-1,false,\"DataSnap.ServerMethod\",\"T.Props\"]") +
                               request("execute", "[{\"handle\":[1]},{\"data\":[1,\xC0]}]") +
                               request("disconnect", "[]"),
                           0);
        const std::atomic<bool> stopping{false};
        ServerSession(link, methods, stopping, {}).run();
        // For "too many names" only the count is checked: it must equal the cap.
        EXPECT_EQ(seen.size(), c.count);
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(seen, c.kept);
        }
    }
}

} // namespace
