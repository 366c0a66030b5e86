/*
 * Drives one TCP connection to the server, speaking a request/reply protocol of messages framed by
 * writeMessage and EnvelopeReader. open connects, optionally exchanges the handshake under a
 * greeting deadline, and sends connect. prepare, execute, readRows and the close calls then go out
 * one at a time, each reading its reply through readMessage and receiveMore. While an execute is
 * pending, the server may interleave more_blob requests for uploads and callback frames, which are
 * answered in place; long fields are fetched back with more_blob. Inside guarded, any Error other
 * than a server error reply drops the socket, while an error reply leaves the session usable.
 */
#include "dbx/clientsession.h"

#include "dbx/envelopewriter.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"
#include "dbx/rowcodec.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace dbx {

namespace {

const QString kError = QStringLiteral("error");

// Raises the server's error when `m` is an error reply.
void throwIfError(const Node &m)
{
    // Only a reply with an "error" member is a failure. Name, message and code keep their defaults
    // when missing or of the wrong kind, and a bare string error becomes the message.
    const Node *e = m.find(kError);
    if (!e)
        return;
    QString name = QStringLiteral("Exception");
    QString message;
    int code = 5;
    if (e->isObject()) {
        if (const Node *n = e->find(QStringLiteral("name")); n && n->isString())
            name = n->toString();
        if (const Node *n = e->find(QStringLiteral("message")); n && n->isString())
            message = n->toString();
        if (const Node *n = e->find(QStringLiteral("code")); n && n->isNumber())
            code = int(n->toDouble());
    } else if (e->isString()) {
        message = e->toString();
    }
    throw RemoteError(name, message, code);
}

const Node &resultArray(const Node &m)
{
    const Node &r = m.member(QStringLiteral("result"));
    if (!r.isArray())
        throw ProtocolError(QStringLiteral("\"result\" is not an array"));
    return r;
}

// The item {"name":…} among the result's items, or nullptr.
const Node *resultItem(const Node &result, const char *name)
{
    // The first object item holding the member wins; later items with the same name are ignored.
    for (const Node &item : result.items())
        if (item.isObject())
            if (const Node *n = item.find(QLatin1String(name)))
                return n;
    return nullptr;
}

QList<ParamDesc> parseParameters(const Node &params)
{
    // [n, [dataType, subType, direction, precision, scale, "name", childPosition, size, flags], …]
    if (!params.isArray() || params.size() < 1)
        throw ProtocolError(QStringLiteral("Bad parameter list"));
    // The first element must equal the number of descriptors after it: [2, d1, d2] passes, while
    // [3, d1, d2] throws.
    const int n = params.at(0).toInt();
    if (n < 0 || n != params.size() - 1)
        throw ProtocolError(
            QStringLiteral("Parameter list announces %1 parameters and holds %2").arg(n).arg(params.size() - 1));
    QList<ParamDesc> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const Node &d = params.at(i);
        // Only the first six fields are required. When the descriptor is shorter, childPosition,
        // size and flags keep ParamDesc's defaults.
        if (!d.isArray() || d.size() < 6)
            throw ProtocolError(QStringLiteral("Bad parameter descriptor %1").arg(d.debugText().left(80)));
        ParamDesc p;
        p.type = d.at(0).toInt();
        p.subType = d.at(1).toInt();
        p.direction = d.at(2).toInt();
        p.precision = d.at(3).toInt();
        p.scale = d.at(4).toInt();
        p.name = d.at(5).toString();
        if (d.size() > 6)
            p.childPosition = d.at(6).toInt();
        if (d.size() > 7)
            p.size = d.at(7).toInt64();
        if (d.size() > 8)
            p.flags = d.at(8).toInt();
        // Directions outside In through Return are refused here rather than passed on to execute.
        if (p.direction < Direction::In || p.direction > Direction::Return)
            throw ProtocolError(QStringLiteral("Parameter %1 has direction %2").arg(p.name).arg(p.direction));
        out.append(p);
    }
    return out;
}

// The BCD format element of a reader's "fields" that says Bcd/Currency values are decimal text.
constexpr qint64 kBcdFormatText = 0;

Reader parseTable(const Node &table)
{
    // [{"fields":[H,false,rowHandle,bcdFormat,true]},{"columns":[n,["NAME",type,subType,precision,scale,size,flags,direction],…]}]
    if (!table.isArray())
        throw ProtocolError(QStringLiteral("\"table\" is not an array"));
    const Node *fields = resultItem(table, "fields");
    const Node *columns = resultItem(table, "columns");
    if (!fields || !columns || !fields->isArray() || !columns->isArray() || columns->size() < 1)
        throw ProtocolError(QStringLiteral("Bad reader description %1").arg(table.debugText().left(120)));
    Reader r;
    r.commandHandle = fields->at(0).toInt64();
    r.rowHandle = fields->size() > 2 ? fields->at(2).toInt64() : 0;
    // True only when a fourth element exists, is a number and equals kBcdFormatText. Otherwise
    // decodeBlock reads Bcd and Currency columns in their binary form.
    r.bcdAsText = fields->size() > 3 && fields->at(3).isNumber() && fields->at(3).toInt64() == kBcdFormatText;
    const int n = columns->at(0).toInt();
    if (n < 0 || n != columns->size() - 1)
        throw ProtocolError(
            QStringLiteral("Reader announces %1 columns and describes %2").arg(n).arg(columns->size() - 1));
    for (int i = 1; i <= n; ++i) {
        const Node &c = columns->at(i);
        if (!c.isArray() || c.size() < 2 || !c.at(0).isString())
            throw ProtocolError(QStringLiteral("Bad column description %1").arg(c.debugText().left(80)));
        ColumnDesc col;
        col.name = c.at(0).toString();
        col.type = c.at(1).toInt();
        // Every column field after the type is optional and defaults to zero.
        col.subType = c.size() > 2 ? c.at(2).toInt() : 0;
        col.precision = c.size() > 3 ? c.at(3).toInt() : 0;
        col.scale = c.size() > 4 ? c.at(4).toInt() : 0;
        col.size = c.size() > 5 ? c.at(5).toInt() : 0;
        col.flags = c.size() > 6 ? c.at(6).toInt() : 0;
        r.columns.append(col);
    }
    return r;
}

const Node &dataBlock(const Node &m)
{
    const Node &d = m.member(QStringLiteral("data"));
    if (!d.isBlock())
        throw ProtocolError(QStringLiteral("\"data\" holds no byte block: %1").arg(d.debugText().left(80)));
    return d;
}

// Bytes taken from the socket at a time.
constexpr qsizetype kReadSlice = 256 * 1024;

// A field that comes in pieces (its inline part, then more_blob chunks), put together so that no
// byte that has arrived is copied more than once and no buffer grows by reallocation: with its
// final size known from the first part, the pieces go straight into one buffer of that size;
// otherwise they are kept as they came and joined once at the end.
class StreamedField
{
public:
    StreamedField(QByteArray first, qint64 announced, qsizetype limit)
        : m_limit(limit)
    {
        // Direct mode needs an announcement larger than the first part and within the limit. E.g.
        // a 32-byte first part with 1000 announced reserves 1000 once, while a negative or
        // over-limit announcement keeps pieces. The first part itself is not checked against the
        // limit.
        if (announced > first.size() && announced <= limit) {
            m_whole.reserve(qsizetype(announced));
            m_whole.append(first);
            m_direct = true;
        } else {
            m_size = first.size();
            m_pieces.push_back(std::move(first));
        }
    }

    void append(const QByteArray &chunk)
    {
        if (chunk.isEmpty())
            return;
        // A chunk that would take the size past m_limit is refused before it is stored; e.g. with
        // a 1000-byte limit and 900 held, a 200-byte chunk throws.
        if (size() + chunk.size() > m_limit)
            throw ProtocolError(QStringLiteral("A field grew beyond %1 bytes").arg(m_limit));
        if (m_direct) {
            // More than announced still fits (the buffer grows then); only the announced size is
            // reserved up front.
            m_whole.append(chunk);
            return;
        }
        m_size += chunk.size();
        m_pieces.push_back(chunk); // shares the chunk's bytes
    }

    qsizetype size() const { return m_direct ? m_whole.size() : m_size; }

    QByteArray take()
    {
        if (m_direct)
            return std::move(m_whole);
        // A single piece goes back without a copy. Several are copied into one buffer of exactly
        // m_size, and each is released once copied.
        if (m_pieces.size() == 1)
            return std::move(m_pieces.front());
        QByteArray whole(m_size, Qt::Uninitialized);
        char *out = whole.data();
        for (QByteArray &p : m_pieces) {
            std::memcpy(out, p.constData(), size_t(p.size()));
            out += p.size();
            p = QByteArray();
        }
        return whole;
    }

private:
    qsizetype m_limit;
    bool m_direct = false;
    QByteArray m_whole;
    std::vector<QByteArray> m_pieces;
    qsizetype m_size = 0;
};

} // namespace

ClientSession::ClientSession()
    : ClientSession(Options{})
{}

ClientSession::ClientSession(Options options)
    : m_options(options)
{}

ClientSession::~ClientSession()
{
    // abort drops the connection without the disconnect message that close() sends.
    if (m_socket)
        m_socket->abort();
}

bool ClientSession::isOpen() const
{
    // Open also needs the handle that only a successful connect reply sets. ensureOpen checks the
    // socket alone, so the handshake and the connect call can run before that.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_connectionHandle >= 0;
}

void ClientSession::ensureOpen() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        throw LinkError(QStringLiteral("The connection to the server is not open"));
}

void ClientSession::fail()
{
    // Clears all connection state after a half-done exchange. The next call then throws LinkError
    // from ensureOpen until open is called again.
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_reader.reset();
    m_connectionHandle = -1;
}

template <typename F>
auto ClientSession::guarded(F &&f) -> decltype(f())
{
    // RemoteError is matched before Error, so a server-reported failure keeps the connection,
    // while any other dbx Error drops it through fail(). Exceptions of other types pass through
    // without fail().
    try {
        return f();
    } catch (const RemoteError &) {
        throw; // the session stays usable
    } catch (const Error &) {
        fail();
        throw;
    }
}

void ClientSession::open(const QString &host, quint16 port, const QList<ConnectionProperty> &properties)
{
    // Reopening first closes the old connection, disconnect message included.
    if (m_socket)
        close();
    m_peer = QStringLiteral("%1:%2").arg(host).arg(port);
    // A leftover interrupt flag is cleared so it does not cancel this attempt.
    m_interrupted = false;
    guarded([&] {
        m_socket = std::make_unique<QTcpSocket>();
        m_reader = std::make_unique<EnvelopeReader>(m_options.sendHandshake ? EnvelopeReader::Handshake::ServerAck
                                                                            : EnvelopeReader::Handshake::None,
                                                    m_options.limits);
        m_socket->connectToHost(host, port);
        // One wait: a timed-out wait gives up the attempt, so it cannot be sliced. The connect
        // limit is short; a cancel is noticed right after it.
        if (!m_socket->waitForConnected(m_options.connectTimeoutMs)) {
            const QAbstractSocket::SocketError e = m_socket->error();
            if (e == QAbstractSocket::SocketTimeoutError)
                throw LinkError(QStringLiteral("Cannot connect to %1: no answer within %2 ms")
                                    .arg(m_peer)
                                    .arg(m_options.connectTimeoutMs),
                                LinkError::TimedOut, m_options.connectTimeoutMs);
            const LinkError::Kind kind = e == QAbstractSocket::ConnectionRefusedError ? LinkError::Refused
                : e == QAbstractSocket::HostNotFoundError                             ? LinkError::HostNotFound
                : e == QAbstractSocket::RemoteHostClosedError                         ? LinkError::Closed
                                                                                      : LinkError::Other;
            throw LinkError(QStringLiteral("Cannot connect to %1: %2").arg(m_peer, m_socket->errorString()), kind);
        }
        if (interrupted())
            throw LinkError(QStringLiteral("Connecting to %1 was interrupted").arg(m_peer), LinkError::Cancelled);
        // Requests are small and answered one at a time: without this every request that follows a
        // reply-less one (command_close) waits for the peer's delayed acknowledgement.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The greeting as a whole has its own, short limit.
        struct GreetingLimit
        {
            QDeadlineTimer &deadline;
            // The destructor puts m_greeting back to Forever on every way out of the lambda,
            // throws included. The greeting limit thus covers the handshake and the connect call,
            // and nothing after open.
            ~GreetingLimit() { deadline = QDeadlineTimer(QDeadlineTimer::Forever); }
        } greeting{m_greeting};
        if (m_options.greetingTimeoutMs > 0)
            m_greeting = QDeadlineTimer(m_options.greetingTimeoutMs);
        if (m_options.sendHandshake) {
            send(handshake::clientHello());
            for (;;) {
                // A message taken before handshakeDone means the server spoke before acknowledging
                // the hello.
                if (m_reader->take()) // the server speaks only after the client's first message
                    throw ProtocolError(QStringLiteral("A message from %1 before the handshake answer").arg(m_peer));
                if (m_reader->handshakeDone())
                    break;
                receiveMore();
            }
        }
        std::vector<std::pair<QString, Node>> props;
        for (const ConnectionProperty &p : properties)
            props.emplace_back(p.name, Node::string(p.value));
        // The properties go as one object of name/string pairs. In the reply, the first result
        // element is the connection handle and the third, when numeric, is the protocol version (0
        // otherwise).
        const Node reply = call(methodCall("connect", {Node::object(std::move(props))}));
        const Node &r = resultArray(reply);
        m_connectionHandle = r.at(0).toInt64();
        m_protocolVersion = r.size() > 2 && r.at(2).isNumber() ? r.at(2).toInt() : 0;
        m_unansweredCloses = 0;
    });
}

// Returns the time left under the tighter of the read limit (counted from elapsedMs) and the
// greeting deadline, and sets limitMs to the limit that applies, for the error text. E.g.
// readTimeoutMs 30000 with 12000 elapsed and 5000 left of the greeting gives 5000 and the
// greeting's limit. With neither limit set, it returns the largest qint64 and limitMs 0.
qint64 ClientSession::waitLeft(qint64 elapsedMs, int &limitMs) const
{
    constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();
    qint64 left = kUnlimited;
    limitMs = 0;
    if (m_options.readTimeoutMs > 0) {
        left = m_options.readTimeoutMs - elapsedMs;
        limitMs = m_options.readTimeoutMs;
    }
    if (!m_greeting.isForever() && m_greeting.remainingTime() < left) {
        left = m_greeting.remainingTime();
        limitMs = m_options.greetingTimeoutMs;
    }
    return left;
}

void ClientSession::send(const QByteArray &bytes)
{
    ensureOpen();
    qint64 done = 0;
    // write may accept fewer bytes than asked, so it is repeated until all are buffered. The loop
    // below then waits until the buffer has reached the socket.
    while (done < bytes.size()) {
        const qint64 n = m_socket->write(bytes.constData() + done, bytes.size() - done);
        if (n < 0)
            throw LinkError(QStringLiteral("Cannot send to %1: %2").arg(m_peer, m_socket->errorString()));
        done += n;
    }
    constexpr int kSliceMs = 100;
    QElapsedTimer timer;
    timer.start();
    // Waits in slices so an interrupt is seen between them. A slice that times out just loops,
    // while a closed connection or any other socket error ends the send.
    while (m_socket->bytesToWrite() > 0) {
        if (interrupted())
            throw LinkError(QStringLiteral("Sending to %1 was interrupted").arg(m_peer), LinkError::Cancelled);
        int limit = 0;
        const qint64 left = waitLeft(timer.elapsed(), limit);
        if (left <= 0)
            throw LinkError(QStringLiteral("Sending to %1 took longer than %2 ms").arg(m_peer).arg(limit),
                            LinkError::TimedOut, limit);
        if (m_socket->waitForBytesWritten(int(std::min<qint64>(left, kSliceMs))))
            continue;
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw LinkError(QStringLiteral("The connection to %1 was closed").arg(m_peer), LinkError::Closed);
        if (m_socket->error() != QAbstractSocket::SocketTimeoutError)
            throw LinkError(QStringLiteral("Cannot send to %1: %2").arg(m_peer, m_socket->errorString()));
    }
}

void ClientSession::receiveMore()
{
    // Waits in short slices so interrupt() is noticed.
    constexpr int kSliceMs = 100;
    QElapsedTimer waited;
    waited.start();
    // It waits only while nothing is buffered. The read limit counts from the start of this call,
    // so each receiveMore gets the whole readTimeoutMs.
    while (m_socket->bytesAvailable() == 0) {
        if (interrupted())
            throw LinkError(QStringLiteral("The wait for %1 was interrupted").arg(m_peer), LinkError::Cancelled);
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw LinkError(QStringLiteral("The connection to %1 was closed").arg(m_peer), LinkError::Closed);
        int limit = 0;
        const qint64 left = waitLeft(waited.elapsed(), limit);
        if (left <= 0)
            throw LinkError(QStringLiteral("No reply from %1 within %2 ms").arg(m_peer).arg(limit), LinkError::TimedOut,
                            limit);
        if (m_socket->waitForReadyRead(int(std::min<qint64>(left, kSliceMs))))
            break;
        if (m_socket->error() != QAbstractSocket::SocketTimeoutError) {
            if (m_socket->state() != QAbstractSocket::ConnectedState ||
                m_socket->error() == QAbstractSocket::RemoteHostClosedError)
                throw LinkError(QStringLiteral("The connection to %1 was closed").arg(m_peer), LinkError::Closed);
            throw LinkError(QStringLiteral("Cannot read from %1: %2").arg(m_peer, m_socket->errorString()));
        }
    }
    // Straight from the socket into the envelope reader, through one buffer kept for the session.
    if (m_readBuffer.size() < kReadSlice)
        m_readBuffer.resize(kReadSlice);
    // Reads until the socket has nothing more buffered (n == 0), feeding each slice to the reader,
    // which may then hold several messages or part of one.
    for (;;) {
        const qint64 n = m_socket->read(m_readBuffer.data(), m_readBuffer.size());
        if (n < 0)
            throw LinkError(QStringLiteral("Cannot read from %1: %2").arg(m_peer, m_socket->errorString()));
        if (n == 0)
            break;
        m_reader->feed(m_readBuffer.constData(), n);
    }
}

Node ClientSession::readMessage()
{
    for (;;) {
        // Messages already in the reader are returned before the socket is touched again.
        if (auto m = m_reader->take())
            return std::move(*m);
        receiveMore();
    }
}

void ClientSession::drainStrayMessages()
{
    // reader_close and command_close have no reply, but a failing one is answered with an error.
    // Whatever of that has arrived is taken here so it is not read as the next call's reply.
    if (m_unansweredCloses == 0)
        return;
    // waitForReadyRead(0) does not block, so only what has already arrived is read. Error replies
    // are counted off against the unanswered closes; e.g. with two closes sent and one error in,
    // the count goes from 2 to 1. Any other message is out of order and refused.
    if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(0))
        m_reader->feed(m_socket->readAll());
    while (auto m = m_reader->take()) {
        if (!m->find(kError))
            throw ProtocolError(QStringLiteral("Unexpected message from %1: %2").arg(m_peer, m->debugText().left(80)));
        if (--m_unansweredCloses == 0)
            break;
    }
}

Node ClientSession::call(const Node &request)
{
    ensureOpen();
    drainStrayMessages();
    send(writeMessage(request));
    Node reply = readMessage();
    // The count is cleared after each reply, so errors from earlier closes are looked for only
    // before the next request.
    m_unansweredCloses = 0;
    throwIfError(reply);
    return reply;
}

void ClientSession::sendNoReply(const Node &request)
{
    send(writeMessage(request));
    // Each reply-less message raises the count that drainStrayMessages uses to take an error reply
    // that may still arrive for it.
    ++m_unansweredCloses;
}

Command ClientSession::prepare(const QString &text, const QString &commandType)
{
    return guarded([&] {
        // The reply must hold a "handle" item, whose first element becomes the command handle;
        // parameter descriptions are optional.
        const Node reply = call(methodCall(
            "prepare", {Node::integer(-1), Node::boolean(false), Node::string(commandType), Node::string(text)}));
        const Node &r = resultArray(reply);
        const Node *handle = resultItem(r, "handle");
        if (!handle || !handle->isArray())
            throw ProtocolError(QStringLiteral("The prepare reply has no command handle"));
        Command c;
        c.handle = handle->at(0).toInt64();
        c.text = text;
        if (const Node *params = resultItem(r, "parameters"))
            c.params = parseParameters(*params);
        return c;
    });
}

QByteArray ClientSession::fetchRest(qint64 commandHandle, qint64 row, int ordinal, bool isOutParam, qint64 rowHandle,
                                    QByteArray first, qint64 announced)
{
    // One request serves every chunk, including the blob counter, which is raised once here from
    // the zero that execute set.
    StreamedField field(std::move(first), announced, m_options.maxFieldBytes);
    // Every chunk is asked for with the same request.
    const QByteArray request =
        writeMessage(methodCall("more_blob",
                                {Node::integer(commandHandle), Node::integer(++m_blobCounter), Node::integer(row),
                                 Node::integer(ordinal), Node::boolean(isOutParam), Node::integer(rowHandle)}));
    // With the field's size announced, the next few requests go out before their answers come,
    // as many as the bytes still to come surely need (a server's chunk is at most kBlobChunk), so
    // the server is never kept waiting for the client's turn. Otherwise one at a time.
    const qsizetype window = std::max<qsizetype>(1, m_options.moreBlobWindow);
    qsizetype onTheWay = 0;
    auto surelyAnswered = [&] {
        if (onTheWay == 0)
            return true;
        // A request always goes out when none is in flight. Further ones go out only while the
        // announced bytes not yet held exceed what the in-flight requests can bring at kBlobChunk
        // each. E.g. with 900,000 bytes left and a chunk limit of 300,000, requests go out while
        // onTheWay is 0, 1 and 2, but not a fourth (900,000 − 3 × 300,000 = 0).
        return announced >= 0 && onTheWay < window && announced - field.size() - onTheWay * kBlobChunk > 0;
    };
    // Answers to requests that turned out not to be needed (the field ended sooner than
    // announced): a chunk or an error each, read and dropped so the next call gets its own.
    auto dropSurplus = [&] {
        for (; onTheWay > 0; --onTheWay)
            readMessage();
    };
    ensureOpen();
    drainStrayMessages();
    for (;;) {
        while (surelyAnswered()) {
            send(request);
            ++onTheWay;
        }
        const Node reply = readMessage();
        --onTheWay;
        m_unansweredCloses = 0;
        try {
            throwIfError(reply);
        } catch (const RemoteError &) {
            // On a server error, the surplus replies are still read so that replies stay matched
            // to requests, and then the error goes on.
            dropSurplus();
            throw;
        }
        const Node *data = resultItem(resultArray(reply), "data");
        if (!data || !data->isBlock())
            throw ProtocolError(QStringLiteral("The more_blob reply holds no bytes"));
        field.append(data->blockBytes());
        // The last-block mark ends the field, not the announced size. If fewer bytes came than
        // announced, the replies to extra requests are read and dropped.
        if (data->isLastBlock()) {
            dropSurplus();
            return field.take();
        }
    }
}

void ClientSession::answerUpload(const Node &request, QList<Upload> &uploads)
{
    // The server asks for the next chunk of an input sent with the "more" header:
    // {"more_blob":[H,blobId,row,ordinal,rowHandle]}. The ordinal (4th element) names the input; when
    // it names none with bytes left, the first input with bytes left is served. Each answer is a bare
    // stream chunk of at most kUploadChunk bytes, the last one marked by a count of zero or below.
    const Node &params = request.member(QStringLiteral("more_blob"));
    qsizetype which = -1;
    // With several uploads under the named ordinal, the last one wins. With no match the first
    // upload is served, and with none left an empty chunk marked last is sent.
    if (params.isArray() && params.size() > 3 && params.at(3).isNumber()) {
        const qint64 ordinal = params.at(3).toInt64();
        for (qsizetype i = 0; i < uploads.size(); ++i)
            if (uploads[i].ordinal == ordinal)
                which = i;
    }
    if (which < 0 && !uploads.isEmpty())
        which = 0;
    QByteArray chunk;
    bool last = true;
    if (which >= 0) {
        Upload &u = uploads[which];
        // Each input is handed out in order, kUploadChunk at a time. An exhausted upload is
        // removed, so an unmatched request moves on to the next input.
        chunk = u.rest.left(kUploadChunk);
        u.rest.remove(0, chunk.size());
        last = u.rest.isEmpty();
        if (last)
            uploads.removeAt(which);
    }
    send(writeMessage(streamChunkMessage(chunk, last)));
}

void ClientSession::answerCallback(const Node &callback)
{
    if (!callback.isBlock())
        throw ProtocolError(QStringLiteral("A callback message without its bytes"));
    if (!m_callbackHandler)
        throw ProtocolError(QStringLiteral("A callback message from %1 and no callback to take it").arg(m_peer));
    // The handler runs on the thread that called execute, and its answer goes back as a data block
    // with its byte count; execute then keeps reading for the result.
    const QByteArray answer = m_callbackHandler(callback.blockBytes());
    send(writeMessage(Node::object({{QStringLiteral("data"), Node::blockWithCount(answer.size(), answer)}})));
}

ExecuteResult ClientSession::execute(Command &command, const QList<QVariant> &inputs)
{
    // The request row is built before anything is sent: an argument that cannot be encoded is the
    // caller's mistake and must not take the session down with it.
    if (!command.isOpen())
        throw ProtocolError(QStringLiteral("The command %1 is not prepared").arg(command.text));
    QByteArray row;
    QList<Upload> uploads;
    // Inputs are taken by parameter position, and a missing one reads as a null QVariant. Other
    // parameters get a null field, so the row holds one field per parameter. Bytes beyond
    // inlineLimit come back from writeValue and are kept for the server's more_blob requests.
    for (int i = 0; i < command.params.size(); ++i) {
        const ParamDesc &p = command.params[i];
        if (p.isInput() || p.type == Type::Callback) {
            QByteArray rest = writeValue(row, p.type, p.subType, inputs.value(i), m_options.inlineLimit);
            if (!rest.isEmpty())
                uploads.append({i, std::move(rest)});
        } else {
            writeNull(row);
        }
    }
    return guarded([&] {
        // The counter restarts per execute; fetchRest raises it before use, so the first more_blob
        // after this execute carries 1.
        m_blobCounter = 0;
        const Node request =
            methodCall("execute",
                       {Node::object({{QStringLiteral("handle"), Node::array({Node::integer(command.handle)})}}),
                        Node::object({{QStringLiteral("data"), Node::blockWithCount(row.size(), row)}})});
        ensureOpen();
        drainStrayMessages();
        send(writeMessage(request));
        Node reply;
        // Any mix of more_blob requests and callback frames may come before the result. Each is
        // answered and the loop reads again, ending at the first message that is neither.
        for (;;) {
            reply = readMessage();
            m_unansweredCloses = 0;
            throwIfError(reply);
            if (reply.find(QStringLiteral("more_blob"))) {
                answerUpload(reply, uploads);
                continue;
            }
            if (const Node *cb = reply.find(QStringLiteral("callback"))) {
                answerCallback(*cb);
                continue;
            }
            break;
        }
        const Node &r = resultArray(reply);
        // A "parameters" item replaces the prepared descriptions, and the reply row below is read
        // against the new ones.
        if (const Node *params = resultItem(r, "parameters"))
            command.params = parseParameters(*params);

        ExecuteResult result;
        result.values.resize(command.params.size());
        for (const Node &item : r.items())
            if (item.isObject())
                if (const Node *t = item.find(QStringLiteral("table")))
                    result.readers.append(parseTable(*t));

        if (const Node *data = resultItem(r, "data")) {
            if (!data->isBlock())
                throw ProtocolError(QStringLiteral("The execute reply's \"data\" holds no byte block"));
            RowReader fields(data->blockBytes());
            int readerIndex = 0;
            for (int i = 0; i < command.params.size(); ++i) {
                const ParamDesc &p = command.params[i];
                if (fields.atEnd())
                    throw ProtocolError(
                        QStringLiteral("The reply row ends before parameter %1 (%2)").arg(i).arg(p.name));
                RawField f = fields.next();
                // A Table parameter gets the index of its reader among the result's table items.
                // The index is counted even for null fields, so later tables keep their positions;
                // e.g. tables at parameters 1 and 3 with the first null give parameter 3 the value
                // 1.
                if (p.type == Type::Table) {
                    if (!f.isNull() && readerIndex < result.readers.size())
                        result.values[i] = readerIndex;
                    ++readerIndex;
                    continue;
                }
                // A field too long for the reply is completed with more_blob as an out-parameter
                // at row 0. Its flag is kept only for numeric types, and a Deferred form becomes
                // Value once the field is whole.
                if (needsMoreBlob(f, p.type)) {
                    const qint64 announced = announcedLength(f.view(), p.type);
                    f.payload = fetchRest(command.handle, 0, i, true, 0, std::move(f.payload), announced);
                }
                f.flag = isNumericType(p.type) && f.flag;
                if (f.form == RawField::Form::Deferred)
                    f.form = RawField::Form::Value;
                result.values[i] = decodeValue(p.type, p.subType, f);
            }
        }
        // Each reader's first row block follows the result as a message of its own.
        for (Reader &reader : result.readers) {
            // These blocks are read here, in reader order, so that none is taken as the reply to
            // the next call; each becomes its reader's pending block for readRows.
            const Node block = readMessage();
            throwIfError(block);
            const Node &d = dataBlock(block);
            reader.pending = d.blockBytes();
            reader.pendingLast = d.isLastBlock();
            reader.hasPending = true;
        }
        return result;
    });
}

void ClientSession::decodeBlock(Reader &reader, RowSink &sink)
{
    const qsizetype columns = reader.columns.size();
    if (columns == 0 && !reader.pending.isEmpty())
        throw ProtocolError(QStringLiteral("Row bytes for a reader without columns"));
    // The block is moved out and the pending state cleared before decoding, so a throw midway
    // leaves nothing to decode twice. Rows must end with the block: one cut off partway is
    // refused.
    const QByteArray block = std::move(reader.pending);
    reader.pending.clear();
    reader.hasPending = false;
    RowReader fields(block);
    while (!fields.atEnd()) {
        for (qsizetype c = 0; c < columns; ++c) {
            if (fields.atEnd())
                throw ProtocolError(QStringLiteral("A row block ends inside row %1").arg(reader.rowsRead + 1));
            const ColumnDesc &col = reader.columns[c];
            const FieldView f = fields.nextView();
            if (!reader.bcdAsText && (col.type == Type::Bcd || col.type == Type::Currency)) {
                // Binary form: bit 40 is the sign here, not "more follows".
                if (f.isNull()) {
                    sink.appendNull(int(c));
                } else {
                    const QString text = decodeBinaryBcd(f);
                    // Bcd goes to the sink as the decimal text and Currency as a double parsed
                    // from it.
                    if (col.type == Type::Bcd)
                        sink.appendText(int(c), text);
                    else
                        sink.appendDouble(int(c), text.toDouble());
                }
                continue;
            }
            if (needsMoreBlob(f, col.type)) {
                RawField whole = f.toRawField();
                const qint64 announced = announcedLength(f, col.type);
                // A long field is fetched in the middle of a block under the row number counted
                // across all blocks so far; rowsRead rises only after the whole row.
                whole.payload = fetchRest(reader.commandHandle, reader.rowsRead, int(c), false, reader.rowHandle,
                                          std::move(whole.payload), announced);
                whole.flag = false;
                whole.form = RawField::Form::Value;
                decodeInto(sink, int(c), col.type, col.subType, whole.view());
                continue;
            }
            decodeInto(sink, int(c), col.type, col.subType, f);
        }
        sink.endRow();
        ++reader.rowsRead;
    }
    if (reader.pendingLast)
        reader.finished = true;
}

qint64 ClientSession::readRows(Reader &reader, RowSink &sink)
{
    return guarded([&] {
        if (reader.closed)
            throw ProtocolError(QStringLiteral("The reader is closed"));
        // sink.reset runs once per reader, on its first readRows.
        if (!reader.started) {
            sink.reset(reader.columns);
            reader.started = true;
        }
        const qint64 before = reader.rowsRead;
        for (;;) {
            // Decodes blocks and asks for the next with "next" until a block marked last is
            // decoded. E.g. rows in three blocks, the first from execute, take two next calls. The
            // result counts only the rows decoded by this call.
            if (reader.hasPending)
                decodeBlock(reader, sink);
            if (reader.finished)
                break;
            const Node reply = call(methodCall("next",
                                               {Node::integer(reader.rowHandle), Node::integer(reader.rowsRead),
                                                Node::integer(reader.commandHandle)}));
            const Node &d = dataBlock(reply);
            reader.pending = d.blockBytes();
            reader.pendingLast = d.isLastBlock();
            reader.hasPending = true;
            // An empty block that is not the last would leave the loop asking again without end,
            // so it is refused.
            if (reader.pending.isEmpty() && !reader.pendingLast)
                throw ProtocolError(QStringLiteral("An empty row block that announces more rows"));
        }
        return reader.rowsRead - before;
    });
}

void ClientSession::closeReader(Reader &reader)
{
    if (reader.closed)
        return;
    // The reader counts as closed even when nothing can be sent: a second closeReader returns at
    // once and readRows throws.
    reader.closed = true;
    if (!m_socket || m_connectionHandle < 0)
        return;
    guarded([&] {
        sendNoReply(methodCall("reader_close", {Node::integer(reader.rowHandle), Node::integer(reader.commandHandle)}));
    });
}

void ClientSession::closeCommand(Command &command)
{
    if (!command.isOpen())
        return;
    const qint64 handle = command.handle;
    // The handle is cleared first, so the command counts as closed even if sending command_close
    // throws.
    command.handle = -1;
    if (!m_socket || m_connectionHandle < 0)
        return;
    guarded([&] { sendNoReply(methodCall("command_close", {Node::integer(handle)})); });
}

void ClientSession::close()
{
    if (!m_socket)
        return;
    // The disconnect message is written without waiting for a reply, its send capped at 2 s, and
    // any exception is swallowed because the socket is aborted below anyway. After an interrupt,
    // the disconnect message, the graceful close and both waits are all skipped.
    try {
        // An abandoned session is dropped at once: nobody waits for its goodbye.
        if (!interrupted() && m_socket->state() == QAbstractSocket::ConnectedState && m_connectionHandle >= 0) {
            m_socket->write(writeMessage(methodCall("disconnect", {Node::integer(m_connectionHandle)})));
            m_socket->waitForBytesWritten(std::min(m_options.readTimeoutMs, 2000));
        }
    } catch (...) {}
    if (!interrupted())
        m_socket->disconnectFromHost();
    if (!interrupted() && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(std::min(m_options.readTimeoutMs, 1000));
    m_socket->abort();
    m_socket.reset();
    m_reader.reset();
    m_connectionHandle = -1;
}

} // namespace dbx
