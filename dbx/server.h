#pragma once
// The DataSnap TCP/IP server engine: listens, runs one session per accepted connection, and
// answers connect / prepare / execute / next / more_blob / reader_close / command_close /
// disconnect for the methods registered with it.
//
// Threads: the listener runs on a thread of its own; every accepted connection gets a thread
// of its own for its whole life and does blocking reads and writes there. A handler therefore
// runs on its connection's thread and may block (a pending ConnectClientChannel does) without
// holding up any other connection. Idle threads wake every 200 ms to notice stop(). Handlers
// of different connections run concurrently: whatever they share must be thread-safe.
//
// Use: register methods (any time), start(), read port(), ..., stop(). stop() closes every
// connection and waits for their threads; a handler that never returns would hold stop(), so
// long-running handlers watch CallContext::tunnel().stopping().
//
//   dbx::Server server;
//   server.registerMethod("TServerMethods1.BelgeIndir",
//       {dbx::inParam("sirano", dbx::Type::Int32), dbx::outParam("size", dbx::Type::Int64),
//        dbx::outParam("adi", dbx::Type::WideString), dbx::returnParam(dbx::Type::BinaryBlob)},
//       [&](dbx::CallContext &c) {
//           const QByteArray bytes = store.document(c.toInt(0));
//           c.set(1, qint64(bytes.size()));
//           c.set(2, QStringLiteral("katalog.pdf"));
//           c.setReturn(bytes);
//       });
//   server.registerMethod("TServerMethods1.KargoVer", {dbx::returnParam(dbx::Type::Table)},
//       [&](dbx::CallContext &c) { c.setReturnReader(std::make_shared<dbx::ListReader>(columns, rows)); });
//   dbx::CallbackHub hub;            // push channel: DSAdmin.* methods
//   hub.install(server.methods());
//   server.start(QHostAddress::Any, 9090);
//   hub.broadcastToChannel("Kandrel", QJsonObject{...});
//
// A handler reports a failure by throwing (dbx::ServerError chooses the error's class name);
// the client gets a DataSnap error reply and the connection goes on.

#include "dbx/servermethod.h"

#include <QHostAddress>
#include <QString>

#include <memory>

namespace dbx {

struct ServerOptions
{
    // Connections open at once (each costs a thread). A newcomer beyond them takes the place of
    // the connection idle longest between calls, which is closed; when every connection is inside
    // a call (a listening push channel is) the newcomer is closed at once.
    int maxConnections = 1000;
    // The same per network of the caller's address (its /24, or /64 for IPv6: see
    // addressNetwork()); 0: no cap of its own.
    int maxConnectionsPerAddress = 0;
    // A connection whose first whole message has not arrived this long after it was accepted is
    // closed (a client sends its connect request at once); 0: no limit.
    int handshakeTimeoutMs = 0;
    // A connection that sends nothing for this long between calls is closed; 0 keeps idle
    // connections. A client reopens its connection before a load, so this only frees threads.
    int idleTimeoutMs = 0;
    // A message whose first byte has arrived must be whole this long after; else the connection is
    // closed, however the rest trickles in. 0: no limit.
    int messageDeadlineMs = 0;
    // Bytes received but not yet part of a whole message, all connections together (each counts
    // what it has buffered and the parts of long inputs of the call it is sending). Beyond it the
    // connection holding the most is closed. 0: no budget.
    qsizetype maxUnfinishedInputBytes = 0;
    // What a client may send while one of its calls runs (a pending push channel sends nothing but
    // short answers to callback frames); beyond it the connection is closed.
    qsizetype maxInputDuringCallBytes = 64 << 10;
    // All the inputs of one call together (its parameter row and the parts of long values); a
    // call beyond it is answered with an error and the connection closed.
    qsizetype maxCallInputBytes = 64 << 20;
    // Results a connection's commands hold and the client has not fetched yet (open readers, the
    // rest of long out values); an execute beyond it is answered with an error.
    qsizetype maxPendingResultBytes = 256 << 20;
};

class Server
{
public:
    explicit Server(ServerOptions options = {});
    ~Server(); // stops
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    MethodRegistry &methods();
    // Shorthand for methods().add(): `params` are the declared parameters followed by the
    // return value (ParamDesc::returns) if the method has one.
    void registerMethod(const QString &name, QList<ParamDesc> params, MethodHandler handler);

    // Port 0 picks a free port; port() reports the one in use. Answers false (and the reason in
    // *error) when the address cannot be bound or the server already runs.
    bool start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0, QString *error = nullptr);
    quint16 port() const;
    bool isRunning() const;
    void stop();

    // Connections currently open.
    int connectionCount() const;
    // Bytes of unfinished input the connections hold together (see maxUnfinishedInputBytes).
    qsizetype unfinishedInputBytes() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace dbx
