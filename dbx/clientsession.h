#pragma once
// A blocking DataSnap TCP/IP client session over one QTcpSocket. It belongs to the thread that
// creates it (workers each make their own) and never needs an event loop: every call writes its
// request and waits for the reply with the configured timeouts.
//
//   dbx::ClientSession s;
//   s.open("host", 9090, {{"CommunicationProtocol", "tcp/ip"}, …});
//   dbx::Command c = s.prepare("TServerMethods1.SepetVer2");
//   dbx::ExecuteResult r = s.execute(c, {QVariant(42)});
//   s.readRows(r.readers[0], sink);           // for a TDBXReader result
//   s.closeCommand(c); s.close();
//
// Values: a parameter slot is addressed by its ordinal (0-based, declaration order); the return
// value is the last slot. The DBX type of each slot comes from the descriptors that prepare()
// returns, so inputs are plain QVariants (see writeValue() in rowcodec.h for what each kind takes:
// an integer, a double, a bool, a QString, JSON text for a JsonValue/object argument, a QByteArray
// for a stream). A null QVariant sends null.
// Outputs (ExecuteResult::values, one per slot; in-only slots stay null):
//   integers → qint64, Double/Single/Currency → double, Bcd → QString (decimal text), Boolean → bool,
//   strings → QString, JsonValue → QString (the JSON text), Date/Time/DateTime → QDate/QTime/QDateTime,
//   BinaryBlob (TStream), Bytes, Blob, Variant (OleVariant) → QByteArray (complete: every more_blob
//   chunk already fetched), Table (TDBXReader) → the index into ExecuteResult::readers.
//
// Errors: an {"error":…} reply throws RemoteError (class name, message); socket failures and
// timeouts throw LinkError; bytes that break the protocol throw ProtocolError (the session is then
// closed, since the stream has lost its framing).

#include "dbx/envelopereader.h"
#include "dbx/rowset.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

namespace dbx {

namespace Direction {
enum : int { In = 1, Out = 2, InOut = 3, Return = 4 };
}

// One parameter descriptor as prepare returns it:
// [dataType, subType, direction, precision, scale, "name", childPosition, size, valueTypeFlags].
struct ParamDesc
{
    int type = Type::Unknown;
    int subType = SubType::None;
    int direction = Direction::In;
    int precision = 0;
    int scale = 0;
    QString name;
    int childPosition = -1;
    qint64 size = 0;
    int flags = 0;
    bool isInput() const { return direction == Direction::In || direction == Direction::InOut; }
    bool isOutput() const { return direction != Direction::In; }
};

struct Command
{
    qint64 handle = -1;
    QString text;
    QList<ParamDesc> params;
    bool isOpen() const { return handle >= 0; }
};

// A row-set result. Rows are read with ClientSession::readRows.
struct Reader
{
    qint64 commandHandle = -1;
    qint64 rowHandle = 0;
    QList<ColumnDesc> columns;
    // The BCD format of "fields" (4th element): 0 when Bcd/Currency values travel as decimal text,
    // as servers send them; when the element is missing they come in the binary form
    // (decodeBinaryBcd in rowcodec.h).
    bool bcdAsText = true;
    qint64 rowsRead = 0;   // rows delivered so far (the position sent with next)
    bool finished = false; // the last block has been read
    bool started = false;  // the sink has been reset with the columns
    bool closed = false;
    // The block already received and not yet decoded (the first block arrives with the execute).
    QByteArray pending;
    bool pendingLast = false;
    bool hasPending = false;
};

struct ExecuteResult
{
    QList<QVariant> values; // one per parameter slot
    QList<Reader> readers;  // in the order of the reader slots
};

struct ConnectionProperty
{
    QString name;
    QString value;
};

class ClientSession
{
public:
    struct Options
    {
        int connectTimeoutMs = 15000;
        int readTimeoutMs = 30000; // longest wait for the next bytes of a reply; 0 or less: no limit
        // Longest wait for the whole greeting inside open() (the handshake answer and the reply to
        // the connect message), so that a server that accepts and then says nothing is given up
        // on in seconds; 0 or less: readTimeoutMs applies to each wait instead.
        int greetingTimeoutMs = 0;
        // When given and set (from any thread), every wait of the session ends soon with a
        // LinkError of kind Cancelled, as interrupt() does.
        std::shared_ptr<const std::atomic<bool>> cancel;
        bool sendHandshake = true;
        // How much of a long input goes inline in the execute row; the rest is uploaded when the server
        // asks. Below 0: by the field's offset in the row, as every writer of the platform does
        // (inlineLimitAt in rowcodec.h).
        qsizetype inlineLimit = -1;
        qsizetype maxFieldBytes = qsizetype(1) << 30; // one stream or string gathered through more_blob
        // How many more_blob requests may be on their way at once for a field whose size its first
        // part announces (announcedLength in rowcodec.h); never more than its remaining bytes surely
        // need. 1 (the default): each request waits for the answer to the one before, as every
        // client of the distributor's server has always asked; more only where a server is known to
        // answer requests sent ahead in order (the reference server does).
        int moreBlobWindow = 1;
        EnvelopeLimits limits;
    };

    ClientSession();
    explicit ClientSession(Options options);
    ~ClientSession(); // closes without a disconnect message when still open
    ClientSession(const ClientSession &) = delete;
    ClientSession &operator=(const ClientSession &) = delete;

    // Connects, sends the handshake and the connect message with every property as a string.
    void open(const QString &host, quint16 port, const QList<ConnectionProperty> &properties);
    bool isOpen() const;
    qint64 connectionHandle() const { return m_connectionHandle; }
    int protocolVersion() const { return m_protocolVersion; }

    Command prepare(const QString &text, const QString &commandType = QStringLiteral("DataSnap.ServerMethod"));
    // `inputs[i]` is the value for slot i (missing or null entries send null).
    ExecuteResult execute(Command &command, const QList<QVariant> &inputs);
    // Delivers every remaining row of the reader into `sink` (reset with the columns first, unless
    // rows of this reader were already delivered), paging with next. Returns the rows delivered.
    qint64 readRows(Reader &reader, RowSink &sink);
    void closeReader(Reader &reader);    // no reply expected
    void closeCommand(Command &command); // no reply expected
    // Sends disconnect and closes the socket. Never throws.
    void close();

    const Options &options() const { return m_options; }
    void setReadTimeout(int ms) { m_options.readTimeoutMs = ms; }

    // Push messages: while an execute is pending (the callback channel's execute does not return while
    // the channel is open), the server may send {"callback":[n,<json>]}. The handler receives the JSON
    // text and returns the JSON answer, sent back as {"data":[n,<answer>]}. Without a handler such a
    // message is a protocol error. The handler runs on the session's thread.
    using CallbackHandler = std::function<QByteArray(const QByteArray &json)>;
    void setCallbackHandler(CallbackHandler handler) { m_callbackHandler = std::move(handler); }

    // Thread-safe: makes a blocking wait of this session end soon with LinkError (e.g. to stop a
    // thread that waits for pushes). The session is closed by that error.
    void interrupt() { m_interrupted = true; }
    bool interrupted() const { return m_interrupted || (m_options.cancel && m_options.cancel->load()); }

private:
    Node call(const Node &request);
    Node readMessage();
    void receiveMore(); // waits for bytes and feeds them to the envelope reader
    void send(const QByteArray &bytes);
    // How long a wait may still last that started `elapsedMs` ago; below 0 when over, and the limit
    // that applies (for the message).
    qint64 waitLeft(qint64 elapsedMs, int &limitMs) const;
    void sendNoReply(const Node &request);
    void drainStrayMessages();
    // The rest of a streamed field after its inline part `first`; `announced` is the size the
    // whole field will have when its first part tells it (announcedLength in rowcodec.h), else -1.
    QByteArray fetchRest(qint64 commandHandle, qint64 row, int ordinal, bool isOutParam, qint64 rowHandle,
                         QByteArray first, qint64 announced);
    struct Upload
    {
        int ordinal;
        QByteArray rest;
    };
    void answerUpload(const Node &request, QList<Upload> &uploads);
    void answerCallback(const Node &callback);
    void decodeBlock(Reader &reader, RowSink &sink);
    void ensureOpen() const;
    template <typename F>
    auto guarded(F &&f) -> decltype(f());
    void fail(); // drops the socket after a framing or link failure

    Options m_options;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<EnvelopeReader> m_reader;
    QByteArray m_readBuffer; // what the socket gives is read through this into m_reader
    QString m_peer;
    qint64 m_connectionHandle = -1;
    int m_protocolVersion = 0;
    qint64 m_blobCounter = 0;
    CallbackHandler m_callbackHandler;
    std::atomic<bool> m_interrupted = false;
    QDeadlineTimer m_greeting{QDeadlineTimer::Forever}; // while open() waits for the greeting
    int m_unansweredCloses = 0;                         // reader_close/command_close sent since the last reply
};

} // namespace dbx
