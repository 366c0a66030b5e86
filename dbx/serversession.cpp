/*
 * Runs one client connection. It feeds bytes from the link into an EnvelopeReader, takes whole
 * messages and dispatches each by its "method" member. Prepared commands are kept by handle, along
 * with their pending output tails and open readers. Execute decodes inputs, pulling long ones in
 * parts with more_blob, then runs the handler with this session as its callback tunnel. It then
 * encodes the outputs and sends each reader's first block. Handler and request errors become error
 * replies and the loop goes on; framing errors get one reply and end the session; link errors end
 * it silently.
 */
#include "dbx/serversession.h"

#include "dbx/envelopewriter.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"
#include "dbx/rowcodec.h"
#include "dbx/servererror.h"

#include <QElapsedTimer>
#include <QScopeGuard>

namespace dbx {

namespace {
// Each wait lasts at most this long, so the stop flag, deadlines and close requests are rechecked
// at least this often.
constexpr int kPollMs = 200;
// How long a client may take to answer a callback frame before its channel is dropped.
constexpr int kCallbackAnswerTimeoutMs = 60000;
const QString kDataSnap = QStringLiteral("DataSnap");
constexpr int kProtocolVersion = 2;

// The stream has lost its framing (or a limit was hit): answer once, then drop the connection.
class FramingError : public ProtocolError
{
public:
    using ProtocolError::ProtocolError;
};

// The client asks for the rest of input `ordinal` of command `handle`: five numbers, the command,
// a blob id, the row (0), the ordinal and the row handle (0: the parameter row).
constexpr qint64 kUploadBlobId = 1;
Node uploadRequest(qint64 handle, int ordinal)
{
    return Node::object({{QStringLiteral("more_blob"),
                          Node::array({Node::integer(handle), Node::integer(kUploadBlobId), Node::integer(0),
                                       Node::integer(ordinal), Node::integer(0)})}});
}

// The row handle of a more_blob request that names the parameter row.
constexpr qint64 kParameterRowHandle = 0;

// Uses megabytes only for exact multiples. For example, 8388608 gives "8 MB", while 1500000 gives
// "1500000 bytes".
QString sizeText(qsizetype bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString methodNotFound(const QString &name)
{
    return QStringLiteral("%1 method not found in the server method list").arg(name);
}

// Only these kinds may arrive in parts through more_blob. decodeInputs refuses a partial field of
// any other kind.
bool isChunkable(int type)
{
    switch (type) {
    case Type::AnsiString:
    case Type::WideString:
    case Type::Blob:
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob:
    case Type::Variant:
        return true;
    default:
        return false;
    }
}
} // namespace

// The reader starts out expecting the client hello, and m_sinceAccept times the handshake deadline
// used in fill().
ServerSession::ServerSession(SessionLink &link, const MethodRegistry &registry, const std::atomic<bool> &stopping,
                             ConnectionInfo info, const ServerOptions &options)
    : m_link(link)
    , m_registry(registry)
    , m_stopping(stopping)
    , m_info(std::move(info))
    , m_options(options)
    , m_reader(EnvelopeReader::Handshake::ClientHello)
{
    m_sinceAccept.start();
}

// ---- I/O -----------------------------------------------------------------------------------

void ServerSession::watchedBy(ConnectionTable &table, ConnectionTable::Entry &entry)
{
    // Until this is called, m_table stays null and every table check in the session is skipped.
    m_table = &table;
    m_entry = &entry;
}

// Times the message being assembled: the clock starts at its first buffered byte and resets when
// nothing is buffered. The table is told the buffered bytes plus any input already uploaded for
// the current call, and it may refuse that total.
bool ServerSession::inputWithinLimits()
{
    const qsizetype buffered = m_reader.buffered();
    if (buffered == 0)
        m_messageStarted.invalidate();
    else if (!m_messageStarted.isValid())
        m_messageStarted.start();
    // While a handler runs the client has nothing to send but short answers.
    if (m_handlerRunning && buffered > m_options.maxInputDuringCallBytes)
        return false;
    if (m_table && !m_table->setUnfinished(*m_entry, buffered + m_callInputBytes))
        return false;
    return true;
}

// A deadline of 0 or less turns this check off.
bool ServerSession::messageOverdue() const
{
    return m_options.messageDeadlineMs > 0 && m_messageStarted.isValid() &&
        m_messageStarted.elapsed() > m_options.messageDeadlineMs;
}

// Answers true only after new bytes arrived and the limits still hold. It answers false on stop, a
// handshake or message deadline, a close request, a closed link or the idle limit. The idle clock
// restarts on every call.
bool ServerSession::fill()
{
    QElapsedTimer idle;
    idle.start();
    // Until its first whole message a connection has only a short while, however it trickles in.
    auto handshakeOver = [this] {
        return !m_gotMessage && m_options.handshakeTimeoutMs > 0 &&
            m_sinceAccept.elapsed() > m_options.handshakeTimeoutMs;
    };
    while (!m_stopping) {
        if (handshakeOver() || messageOverdue() || (m_entry && m_entry->closeRequested()))
            return false;
        if (m_link.bytesAvailable() > 0) {
            m_reader.feed(m_link.readAll());
            return inputWithinLimits();
        }
        if (!m_link.isOpen())
            return false;
        // Data arrived, so the next pass reads it.
        if (m_link.waitForReadyRead(kPollMs))
            continue;
        // A wait that timed out may also mean the peer closed. Bytes still buffered are read on
        // the next pass.
        if (!m_link.isOpen() && m_link.bytesAvailable() == 0)
            return false;
        // During a callback exchange, m_waitLimitMs replaces the idle timeout.
        const int limit = m_waitLimitMs > 0 ? m_waitLimitMs : m_options.idleTimeoutMs;
        if (limit > 0 && idle.elapsed() > limit)
            return false;
    }
    return false;
}

Node ServerSession::readMessage()
{
    for (;;) {
        std::optional<Node> message;
        try {
            message = m_reader.take();
        } catch (const ProtocolError &e) {
            throw FramingError(e.message());
        }
        // The ack is sent at most once, and only if the client actually sent a handshake.
        if (!m_acked && m_reader.handshakeDone()) {
            m_acked = true;
            if (m_reader.handshakeSeen())
                send(handshake::serverAck());
        }
        if (message) {
            m_gotMessage = true;
            // Restarting the clock here lets inputWithinLimits begin timing any bytes of the next
            // message that are already buffered.
            m_messageStarted.invalidate(); // bytes already here start the next one now
            if (!inputWithinLimits())
                throw LinkError(QStringLiteral("input limits passed"));
            return std::move(*message);
        }
        // Runs only when no whole message is buffered yet.
        if (!fill())
            throw LinkError(QStringLiteral("connection closed"));
    }
}

void ServerSession::send(const QByteArray &bytes)
{
    if (!m_link.write(bytes, m_stopping))
        throw LinkError(QStringLiteral("write failed"));
}

void ServerSession::send(const Node &message)
{
    send(writeMessage(message));
}

void ServerSession::sendError(const QString &name, const QString &message, int code)
{
    // Every error text goes out with kRemoteErrorPrefix in front of it.
    send(writeErrorMessage(name, kRemoteErrorPrefix + message, code));
}

// ---- the loop ------------------------------------------------------------------------------

void ServerSession::run()
{
    while (!m_done && !m_stopping) {
        try {
            const Node message = readMessage();
            // If the table refuses the call, the session ends without a reply.
            if (m_table && !m_table->startCall(*m_entry))
                return; // chosen to make room while the request came in
            // endCall runs on every exit from the call, whether handle() returns or throws.
            const auto between = qScopeGuard([this] {
                if (m_table)
                    m_table->endCall(*m_entry);
            });
            // FramingError and LinkError are rethrown before the broader handlers, so they end the
            // session instead of becoming an ordinary error reply.
            try {
                handle(message);
            } catch (const FramingError &) {
                throw;
            } catch (const LinkError &) {
                throw;
            } catch (const ServerError &e) {
                sendError(e.name(), e.message(), e.code());
            } catch (const Error &e) {
                sendError(QStringLiteral("TDBXError"), e.message());
            } catch (const std::exception &e) {
                sendError(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
            } catch (...) {
                sendError(QStringLiteral("Exception"), QStringLiteral("unknown error"));
            }
        } catch (const FramingError &e) {
            // The reply is best effort; the session ends whether or not it is sent.
            try {
                sendError(QStringLiteral("TDBXError"), e.message());
            } catch (...) {}
            return;
        } catch (...) {
            return; // link gone
        }
    }
}

void ServerSession::handle(const Node &message)
{
    // A message that is not an object means the framing is lost, so the connection is dropped. A
    // missing method, by contrast, is only an error reply.
    if (!message.isObject())
        throw FramingError(QStringLiteral("a message must be an object"));
    const Node *method = message.find(QStringLiteral("method"));
    if (!method || !method->isString())
        throw ServerError(QStringLiteral("a request needs a method"), QStringLiteral("TDBXError"));
    const Node *paramsPtr = message.find(QStringLiteral("params"));
    // An absent params member reads as an empty array.
    const Node params = paramsPtr ? *paramsPtr : Node::array();
    if (!params.isArray())
        throw ServerError(QStringLiteral("params must be an array"), QStringLiteral("TDBXError"));

    const QString name = method->toString();
    if (name == QLatin1String("connect"))
        onConnect(params);
    else if (name == QLatin1String("prepare"))
        onPrepare(params);
    else if (name == QLatin1String("execute"))
        onExecute(params);
    else if (name == QLatin1String("next"))
        onNext(params);
    else if (name == QLatin1String("more_blob"))
        onMoreBlob(params);
    else if (name == QLatin1String("reader_close"))
        onReaderClose(params);
    else if (name == QLatin1String("command_close"))
        onCommandClose(params);
    else if (name == QLatin1String("disconnect"))
        m_done = true;
    else
        throw ServerError(QStringLiteral("unknown request %1").arg(name), QStringLiteral("TDBXError"));
}

// Repeated connects get the same reply: [connection id, "DataSnap", protocol version 2].
void ServerSession::onConnect(const Node &params)
{
    // The properties of the first connect stand; a client repeating it is answered alike.
    if (!m_connected && params.size() > 0 && params.at(0).isObject()) {
        // Entries past the count cap are dropped, and any key or value longer than the character
        // cap is skipped. Numbers are stored as their number text.
        for (const auto &[key, value] : params.at(0).members()) {
            if (m_info.properties.size() >= ServerLimits::kMaxConnectProperties)
                break;
            const QString text = value.isString() ? value.toString() : QString::fromLatin1(value.numberText());
            if (key.size() <= ServerLimits::kMaxConnectPropertyChars &&
                text.size() <= ServerLimits::kMaxConnectPropertyChars)
                m_info.properties.insert(key, text);
        }
    }
    m_connected = true;
    send(resultMessage({Node::integer(qint64(m_info.id)), Node::string(kDataSnap), Node::integer(kProtocolVersion)}));
}

void ServerSession::onPrepare(const Node &params)
{
    // [handle or -1, false, "DataSnap.ServerMethod", "Class.Method"]
    if (params.size() < 4 || !params.at(3).isString())
        throw ServerError(QStringLiteral("prepare needs a command text"), QStringLiteral("TDBXError"));
    const QString type = params.at(2).isString() ? params.at(2).toString() : QString();
    if (type != QLatin1String("DataSnap.ServerMethod"))
        throw ServerError(QStringLiteral("unsupported command type %1").arg(type), QStringLiteral("TDBXError"));
    const QString text = params.at(3).toString();
    std::optional<ServerMethod> method = m_registry.find(text);
    if (!method)
        throw ServerError(methodNotFound(text), QStringLiteral("TDBXError"));

    // A known handle is prepared again in place. Anything else, such as -1, gets a fresh one: with
    // m_nextHandle at 3 the new handle is 4. The command cap applies only to fresh handles.
    qint64 handle = params.at(0).isNumber() ? params.at(0).toInt64() : -1;
    if (handle < 0 || !m_commands.contains(handle)) {
        if (m_commands.size() >= ServerLimits::kMaxCommands)
            throw ServerError(QStringLiteral("too many open commands on one connection"), QStringLiteral("TDBXError"));
        handle = ++m_nextHandle;
    }
    Prepared &cmd = m_commands[handle];
    // Resetting drops any output tails and readers left from the command's previous method.
    cmd = Prepared{};
    cmd.method = std::move(*method);

    // The list is the parameter count first, then one nine-value descriptor for each parameter.
    std::vector<Node> descs{Node::integer(cmd.method.params.size())};
    for (const ParamDesc &p : cmd.method.params)
        descs.push_back(Node::array({Node::integer(p.type), Node::integer(p.subType), Node::integer(p.direction),
                                     Node::integer(p.precision), Node::integer(p.scale), Node::string(p.name),
                                     Node::integer(p.childPosition), Node::integer(p.size), Node::integer(p.flags)}));
    send(resultMessage(
        {Node::object({{QStringLiteral("handle"), Node::array({Node::integer(handle)})}}),
         Node::object({{QStringLiteral("fields"), Node::array({Node::integer(0), Node::boolean(false)})}}),
         Node::object({{QStringLiteral("parameters"), Node::array(std::move(descs))}})}));
}

ServerSession::Prepared &ServerSession::command(qint64 handle)
{
    auto it = m_commands.find(handle);
    if (it == m_commands.end())
        throw ServerError(QStringLiteral("no prepared command %1").arg(handle), QStringLiteral("TDBXError"));
    return *it;
}

// ---- execute -------------------------------------------------------------------------------

QByteArray ServerSession::upload(qint64 handle, int ordinal, QByteArray bytes, qsizetype budget)
{
    // One request per chunk, until the client marks its last one.
    for (;;) {
        // One chunk is asked for per pass, and the reply must be a data block.
        send(uploadRequest(handle, ordinal));
        const Node reply = readMessage();
        const Node *data = reply.isObject() ? reply.find(QStringLiteral("data")) : nullptr;
        if (!data || !data->isBlock())
            throw FramingError(QStringLiteral("expected the next part of input %1").arg(ordinal));
        bytes += data->blockBytes();
        // Uploaded bytes count toward the table's unfinished input until decodeInputs' guard
        // clears them.
        m_callInputBytes += data->blockBytes().size();
        if (!inputWithinLimits())
            throw LinkError(QStringLiteral("input limits passed"));
        // The upload is checked against the per-input cap first, then against what is left of the
        // call's budget.
        if (bytes.size() > ServerLimits::kMaxUpload)
            throw FramingError(QStringLiteral("input %1 is too large").arg(ordinal));
        if (bytes.size() > budget)
            throw FramingError(QStringLiteral("the inputs of one call are larger than %1 in all")
                                   .arg(sizeText(m_options.maxCallInputBytes)));
        if (data->isLastBlock())
            return bytes;
    }
}

// Sums, over every command, the output tails, reader tails and the unpulled rows of unfinished
// sources.
qsizetype ServerSession::pendingResultBytes() const
{
    qsizetype n = 0;
    for (const Prepared &cmd : m_commands) {
        for (const QByteArray &b : cmd.outBlobs)
            n += b.size();
        for (const OpenReader &r : cmd.readers) {
            for (const auto &[column, bytes] : r.blobs)
                n += bytes.size();
            if (!r.finished && r.source)
                n += r.source->pendingBytes();
        }
    }
    return n;
}

// The row carries one field per parameter, outputs included. Fields for outputs and null inputs
// are read and skipped, so those slots stay null. A call without data is accepted only for a
// method without parameters.
QVariantList ServerSession::decodeInputs(qint64 handle, const ServerMethod &method, const Node *data)
{
    const auto wrongCount = [&] {
        return ServerError(QStringLiteral("%1 expects %2 parameters").arg(method.name).arg(method.params.size()),
                           QStringLiteral("TDBXError"));
    };
    QVariantList values(method.params.size());
    if (!data) {
        if (method.params.isEmpty())
            return values;
        throw wrongCount();
    }
    if (!data->isBlock())
        throw ServerError(QStringLiteral("the parameter row is not a data block"), QStringLiteral("TDBXError"));

    const QByteArray row = data->blockBytes();
    qsizetype inputBytes = row.size();
    // Once decoded (or refused) the parts are the call's own values, no longer unfinished input.
    const auto received = qScopeGuard([this] {
        if (m_callInputBytes > 0) {
            m_callInputBytes = 0;
            inputWithinLimits();
        }
    });
    RowReader reader(row);
    for (int i = 0; i < method.params.size(); ++i) {
        const ParamDesc &p = method.params[i];
        if (reader.atEnd())
            throw wrongCount();
        RawField f;
        try {
            f = reader.next();
        } catch (const ProtocolError &e) {
            throw ServerError(QStringLiteral("parameter %1 of %2: %3").arg(i).arg(method.name, e.message()),
                              QStringLiteral("TDBXError"));
        }
        if (!p.isInput() || f.isNull())
            continue;
        if (needsMoreBlob(f, p.type)) {
            if (!isChunkable(p.type))
                throw ServerError(QStringLiteral("parameter %1 of %2 cannot come in parts").arg(i).arg(method.name),
                                  QStringLiteral("TDBXError"));
            // The inline part is already counted with the row.
            const qsizetype inlinePart = f.payload.size();
            // The budget is the call cap minus the row already counted, plus the inline part,
            // which the upload counts again. With a cap of 1000 and a 300-byte row holding a
            // 100-byte inline part, the budget is 800: the upload may add 700 bytes, keeping the
            // call at 1000.
            f.payload = upload(handle, i, f.payload, m_options.maxCallInputBytes - inputBytes + inlinePart);
            inputBytes += f.payload.size() - inlinePart;
            // After the upload, the field is decoded as one complete value.
            f.form = RawField::Form::Value;
            f.flag = false;
        }
        try {
            values[i] = decodeValue(p.type, p.subType, f);
        } catch (const ProtocolError &e) {
            throw ServerError(
                QStringLiteral("parameter %1 of %2 is not of its kind: %3").arg(i).arg(method.name, e.message()),
                QStringLiteral("TDBXError"));
        }
    }
    if (!reader.atEnd())
        throw wrongCount();
    return values;
}

// Writes one field per parameter: null for input-only slots, row handle 0 for Table outputs, the
// value otherwise. A value's tail goes into outBlobs and is served by more_blob with row handle 0.
QByteArray ServerSession::encodeOutputs(Prepared &cmd, const CallContext &ctx)
{
    QByteArray row;
    const QList<ParamDesc> &params = cmd.method.params;
    for (int i = 0; i < params.size(); ++i) {
        const ParamDesc &p = params[i];
        if (!p.isOutput()) {
            writeNull(row);
        } else if (p.type == Type::Table) {
            writeTableHandle(row, 0);
        } else {
            QByteArray rest = writeValue(row, p.type, p.subType, ctx.values()[i]);
            if (!rest.isEmpty())
                cmd.outBlobs.insert(i, rest);
        }
    }
    return row;
}

Node ServerSession::tableMetadata(qint64 handle, qint64 rowHandle, const QList<ColumnDesc> &columns) const
{
    // "fields": [command, false, row handle, BCD format, true]. The BCD format 0 says Bcd and
    // Currency values travel as decimal text, which is how writeValue() writes them.
    constexpr qint64 kBcdFormatText = 0;
    // Each column is described by eight values, the last always 0.
    std::vector<Node> cols{Node::integer(columns.size())};
    for (const ColumnDesc &c : columns)
        cols.push_back(Node::array({Node::string(c.name), Node::integer(c.type), Node::integer(c.subType),
                                    Node::integer(c.precision), Node::integer(c.scale), Node::integer(c.size),
                                    Node::integer(c.flags), Node::integer(0)}));
    return Node::object(
        {{QStringLiteral("table"),
          Node::array(
              {Node::object({{QStringLiteral("fields"),
                              Node::array({Node::integer(handle), Node::boolean(false), Node::integer(rowHandle),
                                           Node::integer(kBcdFormatText), Node::boolean(true)})}}),
               Node::object({{QStringLiteral("columns"), Node::array(std::move(cols))}})})}});
}

Node ServerSession::nextBlock(OpenReader &reader)
{
    // Any tail of the previous block that the client never fetched is discarded here.
    reader.blobs.clear();
    QByteArray block;
    // A finished reader answers an empty block marked last.
    if (reader.finished)
        return dataMessage(block, true);
    QVariantList values;
    const int n = int(reader.columns.size());
    // The block is the row buffer: a long field's inline part depends on where it starts in the
    // block. A row whose field goes on by more_blob fills the buffer, so it ends the block.
    while (block.size() <= ServerLimits::kRowBuffer && reader.blobs.empty()) {
        values.clear();
        if (!reader.source->next(values)) {
            reader.finished = true;
            break;
        }
        if (values.size() != n)
            throw ServerError(QStringLiteral("a reader row has %1 values for %2 columns").arg(values.size()).arg(n));
        for (int c = 0; c < n; ++c) {
            const ColumnDesc &col = reader.columns[c];
            QByteArray rest = writeValue(block, col.type, col.subType, values[c]);
            if (!rest.isEmpty())
                reader.blobs.emplace(c, std::move(rest));
        }
        ++reader.rowsSent;
    }
    return dataMessage(block, reader.finished);
}

void ServerSession::onExecute(const Node &params)
{
    // [{"handle":[H]}, {"data":[n,<row>]}]
    if (params.size() < 1 || !params.at(0).isObject())
        throw ServerError(QStringLiteral("execute needs a command handle"), QStringLiteral("TDBXError"));
    const qint64 handle = params.at(0).member(QStringLiteral("handle")).at(0).toInt64();
    Prepared &cmd = command(handle);
    // Executing again discards the results of the previous run.
    cmd.outBlobs.clear();
    cmd.readers.clear();
    const Node *data =
        params.size() > 1 && params.at(1).isObject() ? params.at(1).find(QStringLiteral("data")) : nullptr;

    // The handler may re-register methods; keep our own copy of the one it runs.
    const ServerMethod method = cmd.method;
    CallContext ctx(method, decodeInputs(handle, method, data), m_info, this);
    // While this flag is set, inputWithinLimits caps buffered input at maxInputDuringCallBytes.
    m_handlerRunning = true;
    {
        const auto done = qScopeGuard([this] { m_handlerRunning = false; });
        method.handler(ctx);
    }

    std::vector<Node> result{Node::object({{QStringLiteral("rows"), Node::array({Node::integer(0)})}})};
    if (method.hasOutput())
        result.push_back(Node::object({{QStringLiteral("data"), Node::block(encodeOutputs(cmd, ctx), false)}}));

    std::vector<Node> firstBlocks;
    // Row handles count from 1 on each execute, because 0 names the parameter row. Two Table
    // outputs get handles 1 and 2.
    qint64 rowHandle = 0;
    for (int i = 0; i < method.params.size(); ++i) {
        const ParamDesc &p = method.params[i];
        if (!p.isOutput() || p.type != Type::Table)
            continue;
        ReaderPtr source = ctx.reader(i);
        if (!source)
            throw ServerError(QStringLiteral("%1 gave no reader for parameter %2").arg(method.name).arg(i));
        OpenReader reader;
        reader.source = source;
        reader.columns = source->columns();
        ++rowHandle;
        result.push_back(tableMetadata(handle, rowHandle, reader.columns));
        firstBlocks.push_back(nextBlock(reader));
        cmd.readers.insert(rowHandle, std::move(reader));
    }
    // The check comes after every reader has opened and sent its first block. If the limit is
    // passed, this command's results are dropped and only an error is sent.
    if (pendingResultBytes() > m_options.maxPendingResultBytes) {
        cmd.outBlobs.clear();
        cmd.readers.clear();
        throw ServerError(QStringLiteral("this connection holds more than %1 of results not yet fetched; "
                                         "close earlier commands first")
                              .arg(sizeText(m_options.maxPendingResultBytes)),
                          QStringLiteral("TDBXError"));
    }

    // The result and every first block go out in one buffer through a single send.
    QByteArray out = writeMessage(resultMessage(std::move(result)));
    for (const Node &block : firstBlocks)
        writeMessage(out, block);
    send(out);
}

// ---- follow-up requests --------------------------------------------------------------------

void ServerSession::onNext(const Node &params)
{
    // [rowHandle, position, H]
    if (params.size() < 3)
        throw ServerError(QStringLiteral("next needs a row handle, a position and a command"),
                          QStringLiteral("TDBXError"));
    // The position value is not used.
    Prepared &cmd = command(params.at(2).toInt64());
    auto it = cmd.readers.find(params.at(0).toInt64());
    if (it == cmd.readers.end())
        throw ServerError(QStringLiteral("no open reader %1").arg(params.at(0).toInt64()), QStringLiteral("TDBXError"));
    send(nextBlock(*it));
}

void ServerSession::onMoreBlob(const Node &params)
{
    // [H, blobId, row, ordinal, isParamRow, rowHandle]: only H, the ordinal and the row handle count.
    if (params.size() < 6)
        throw ServerError(QStringLiteral("more_blob needs six values"), QStringLiteral("TDBXError"));
    Prepared &cmd = command(params.at(0).toInt64());
    const int ordinal = params.at(3).toInt();
    const qint64 rowHandle = params.at(5).toInt64();
    QByteArray *rest = nullptr;
    OpenReader *reader = nullptr;
    // Row handle 0 looks in the output tails; any other row handle looks in that reader's tails.
    if (rowHandle == kParameterRowHandle) {
        auto it = cmd.outBlobs.find(ordinal);
        if (it != cmd.outBlobs.end())
            rest = &*it;
    } else if (auto r = cmd.readers.find(rowHandle); r != cmd.readers.end()) {
        reader = &*r;
        auto b = reader->blobs.find(ordinal);
        if (b != reader->blobs.end())
            rest = &b->second;
    }
    if (!rest)
        throw ServerError(QStringLiteral("nothing more to send for field %1").arg(ordinal),
                          QStringLiteral("TDBXError"));
    // A tail of two and a half chunks takes three requests, and only the third is marked last. The
    // finished tail is then erased, so a further request fails.
    const QByteArray chunk = rest->left(ServerLimits::kBlobChunk);
    rest->remove(0, chunk.size());
    const bool last = rest->isEmpty();
    send(resultMessage({streamChunkMessage(chunk, last)}));
    if (last) {
        if (reader)
            reader->blobs.erase(ordinal);
        else
            cmd.outBlobs.remove(ordinal);
    }
}

void ServerSession::onReaderClose(const Node &params)
{
    // [rowHandle, H]; no reply, and none for handles already gone either
    if (params.size() < 2)
        return;
    // Unknown commands or readers are ignored.
    auto it = m_commands.find(params.at(1).toInt64());
    if (it != m_commands.end())
        it->readers.remove(params.at(0).toInt64());
}

void ServerSession::onCommandClose(const Node &params)
{
    // Removing the command also drops its readers and output tails.
    if (params.size() >= 1)
        m_commands.remove(params.at(0).toInt64());
}

// ---- push tunnel ---------------------------------------------------------------------------

QByteArray ServerSession::exchange(const QByteArray &json)
{
    try {
        // The JSON text travels as a data block under "callback".
        send(Node::object({{QStringLiteral("callback"), Node::block(json, false)}}));
        // The client gets up to 60 s to answer instead of the idle timeout. The guard restores the
        // normal limit on every exit.
        m_waitLimitMs = kCallbackAnswerTimeoutMs;
        const auto restore = qScopeGuard([this] { m_waitLimitMs = 0; });
        const Node reply = readMessage();
        const Node *data = reply.isObject() ? reply.find(QStringLiteral("data")) : nullptr;
        if (!data || !data->isBlock())
            throw ServerError(QStringLiteral("the client did not answer the callback"));
        return data->blockBytes();
    } catch (const ServerError &) {
        // Either failure marks the session done, so run() stops after this call ends.
        m_done = true;
        throw;
    } catch (const std::exception &e) {
        m_done = true; // the stream is no longer usable
        throw ServerError(QStringLiteral("callback failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

bool ServerSession::peerAlive()
{
    // A zero wait only polls. Bytes that arrive are kept in the reader for later messages.
    if (m_done || !m_link.isOpen())
        return false;
    // Lets the link notice a close; anything the client sends meanwhile waits in the reader, up to
    // the limits for input during a call.
    m_link.waitForReadyRead(0);
    if (m_link.bytesAvailable() > 0)
        m_reader.feed(m_link.readAll());
    // Passing a limit, a message deadline or a close request marks the session done, so a waiting
    // handler sees the peer as gone.
    if (!inputWithinLimits() || messageOverdue() || (m_entry && m_entry->closeRequested())) {
        m_done = true;
        return false;
    }
    return m_link.isOpen();
}

} // namespace dbx
