#pragma once
// One server-side connection: the handshake, then messages until the client disconnects, the
// connection breaks, the stream stops making sense or the server stops. Runs on the thread that
// owns the link (see server.h) with blocking reads and writes; the link is a socket for the
// server, or bytes in memory.
//
// Per connection it keeps the prepared commands (by handle), for each command the rest of any
// out value still to be fetched with more_blob, and the open readers of its last execute.
//
// How it writes and reads, each kept in one named place below:
//  - error replies carry "Remote error: " before the text (kRemoteErrorPrefix);
//  - an input field that did not fit inline is asked for with {"more_blob":[H,1,0,ordinal,0]}
//    (uploadRequest: command, blob id, row, ordinal, row handle 0 = the parameter row); the client
//    answers with bare {"data":[±n,<bytes>]} chunks until a count of zero or below;
//  - a client's more_blob is served by its row handle (0 = the parameter row) and ordinal alone,
//    going on from where the field stopped; its blob id, row and boolean are not looked at. A
//    reader row with a field that goes on by more_blob is the last row of its block, so the
//    ordinal names one field of the latest block;
//  - long fields carry inline what inlineLimitAt() allows for their offset in the row buffer (the
//    parameter row, or the row block being filled);
//  - more_blob replies end with a negative count on the last chunk, even a full one: the bytes
//    still to send are always known;
//  - the position sent with "next" is not checked: the reader simply continues.

#include "dbx/connectiontable.h"
#include "dbx/envelopereader.h"
#include "dbx/rowcodec.h"
#include "dbx/server.h"
#include "dbx/servercallcontext.h"
#include "dbx/servermethod.h"
#include "dbx/sessionlink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <atomic>
#include <map>
#include <optional>

namespace dbx {

// Sizes on the wire.
namespace ServerLimits {
constexpr qsizetype kRowBuffer = kRowBufferSize;     // one parameter row, and the point where a row block closes
constexpr qsizetype kBlobChunk = dbx::kBlobChunk;    // bytes per more_blob reply
constexpr qsizetype kMaxUpload = 256 << 20;          // one uploaded input value
constexpr qsizetype kMaxCommands = 1024;             // prepared and not closed, per connection
constexpr int kMaxConnectProperties = 64;            // kept from a connect request; the rest are ignored
constexpr qsizetype kMaxConnectPropertyChars = 1024; // a longer name or value is ignored
} // namespace ServerLimits

inline const QString kRemoteErrorPrefix = QStringLiteral("Remote error: ");

class ServerSession : public CallbackTunnel
{
public:
    ServerSession(SessionLink &link, const MethodRegistry &registry, const std::atomic<bool> &stopping,
                  ConnectionInfo info, const ServerOptions &options = {});

    // Lets the server's table see this session: whether it is inside a call, how much unfinished
    // input it holds; and ends it when the table asks. Both must outlive the session.
    void watchedBy(ConnectionTable &table, ConnectionTable::Entry &entry);

    // Serves the connection until it ends. Never throws.
    void run();

    // CallbackTunnel
    QByteArray exchange(const QByteArray &json) override;
    bool peerAlive() override;
    bool stopping() const override { return m_stopping.load(); }

private:
    struct OpenReader
    {
        ReaderPtr source;
        QList<ColumnDesc> columns;
        qint64 rowsSent = 0;             // rows written in earlier blocks
        bool finished = false;           // the last block has gone out
        std::map<int, QByteArray> blobs; // column → bytes still to send, of the latest block's last row
    };
    struct Prepared
    {
        ServerMethod method;
        QHash<int, QByteArray> outBlobs;  // ordinal → bytes of an out value still to send
        QMap<qint64, OpenReader> readers; // by row handle
    };

    // I/O
    bool fill();
    bool inputWithinLimits();    // after bytes arrived or a message was taken
    bool messageOverdue() const; // a started message is not whole within its time
    Node readMessage();          // throws LinkError when the connection ends
    void send(const QByteArray &bytes);
    void send(const Node &message);
    void sendError(const QString &name, const QString &message, int code = 5);

    void handle(const Node &message);
    void onConnect(const Node &params);
    void onPrepare(const Node &params);
    void onExecute(const Node &params);
    void onNext(const Node &params);
    void onMoreBlob(const Node &params);
    void onReaderClose(const Node &params);
    void onCommandClose(const Node &params);

    Prepared &command(qint64 handle);
    QVariantList decodeInputs(qint64 handle, const ServerMethod &method, const Node *data);
    QByteArray upload(qint64 handle, int ordinal, QByteArray first, qsizetype budget);
    qsizetype pendingResultBytes() const;
    QByteArray encodeOutputs(Prepared &cmd, const CallContext &ctx);
    Node tableMetadata(qint64 handle, qint64 rowHandle, const QList<ColumnDesc> &columns) const;
    Node nextBlock(OpenReader &reader);

    SessionLink &m_link;
    const MethodRegistry &m_registry;
    const std::atomic<bool> &m_stopping;
    ConnectionInfo m_info;
    const ServerOptions m_options; // the time and size limits
    QElapsedTimer m_sinceAccept;
    bool m_gotMessage = false;
    QElapsedTimer m_messageStarted; // valid while part of a message has arrived
    bool m_handlerRunning = false;
    qsizetype m_callInputBytes = 0; // parts of long inputs of the call being received
    bool m_connected = false;       // the first connect has been answered
    ConnectionTable *m_table = nullptr;
    ConnectionTable::Entry *m_entry = nullptr;
    int m_waitLimitMs = 0; // while waiting for a callback answer
    EnvelopeReader m_reader;
    bool m_acked = false;
    bool m_done = false;
    qint64 m_nextHandle = 0;
    QHash<qint64, Prepared> m_commands;
};

} // namespace dbx
