/*
 * Runs the TCP server. A listener thread polls a QTcpServer and passes each accepted descriptor to
 * accept(), which starts one thread per connection; that thread wraps the descriptor in its own
 * socket and runs a ServerSession on it. State is shared by the Server, the listener and every
 * session thread. Its mutex guards the thread map and the finished-id list, while the stopping
 * flag and the counters are atomics. Each session thread puts its id on the finished list as it
 * ends, and the listener joins those threads on every 200 ms poll. start() blocks until the
 * listener reports whether it could bind; stop() joins the listener and then the remaining
 * sessions.
 */
#include "dbx/server.h"

#include "dbx/connectiontable.h"
#include "dbx/serversession.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace dbx {

namespace {
constexpr int kAcceptPollMs = 200;

class Acceptor : public QTcpServer
{
public:
    std::function<void(qintptr)> onAccept;

protected:
    // Passes the raw descriptor on instead of queueing a socket, so the socket is created on the
    // session's own thread.
    void incomingConnection(qintptr descriptor) override { onAccept(descriptor); }
};

// Closes a connection that is not taken, by wrapping its descriptor in a socket only to abort it.
void refuse(qintptr descriptor)
{
    QTcpSocket s;
    if (s.setSocketDescriptor(descriptor))
        s.abort();
}
} // namespace

struct Server::State
{
    ServerOptions options;
    MethodRegistry registry;
    std::atomic<bool> stopping{false};
    std::atomic<quint64> nextId{0};
    // Counts from accept() until the session thread ends, including connections that admit() turns
    // away.
    std::atomic<int> open{0}; // sessions running

    std::mutex lock; // guards everything below
    bool running = false;
    quint16 port = 0;
    std::thread listener;
    std::map<quint64, std::thread> sessions;
    std::vector<quint64> finished;
    std::unique_ptr<ConnectionTable> table; // made with the options

    void accept(qintptr descriptor)
    {
        std::lock_guard g(lock);
        // Connections asked to make room are on their way out and count no more.
        if (stopping || (open - table->closing() >= options.maxConnections && !table->makeRoom())) {
            refuse(descriptor);
            return;
        }
        const quint64 id = ++nextId;
        ++open;
        sessions.emplace(id, std::thread([this, descriptor, id] { runSession(descriptor, id); }));
    }

    void runSession(qintptr descriptor, quint64 id)
    {
        {
            // Scoped so the socket is destroyed before the thread reports its end under the lock.
            QTcpSocket socket;
            if (socket.setSocketDescriptor(descriptor)) {
                const QHostAddress peer = socket.peerAddress();
                // A null entry means the caller's network is over its cap, and the socket is then
                // only aborted.
                if (const ConnectionTable::EntryPtr entry =
                        table->admit(addressNetwork(peer), options.maxConnectionsPerAddress)) {
                    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // replies are small and awaited
                    ConnectionInfo info;
                    info.id = id;
                    info.peerAddress = peer.toString();
                    SocketLink link(socket);
                    ServerSession session(link, registry, stopping, std::move(info), options);
                    session.watchedBy(*table, *entry);
                    session.run();
                    table->remove(entry);
                }
                socket.abort();
            }
        }
        std::lock_guard g(lock);
        finished.push_back(id);
        --open;
    }

    // Joins the threads of sessions that have ended.
    void reap()
    {
        // Threads are moved out under the lock and joined after it is released, so accept() and
        // ending sessions are not held up by the joins.
        std::vector<std::thread> done;
        {
            std::lock_guard g(lock);
            for (quint64 id : finished) {
                auto it = sessions.find(id);
                if (it != sessions.end()) {
                    done.push_back(std::move(it->second));
                    sessions.erase(it);
                }
            }
            finished.clear();
        }
        for (std::thread &t : done)
            t.join();
    }

    void listen(QHostAddress address, quint16 wanted, std::promise<QString> *started)
    {
        Acceptor acceptor;
        acceptor.onAccept = [this](qintptr d) { accept(d); };
        acceptor.setMaxPendingConnections(256);
        if (!acceptor.listen(address, wanted)) {
            // An empty string reports success and any other text is the reason for failure;
            // start() waits on this value.
            started->set_value(acceptor.errorString().isEmpty() ? QStringLiteral("cannot listen")
                                                                : acceptor.errorString());
            return;
        }
        {
            std::lock_guard g(lock);
            port = acceptor.serverPort();
        }
        started->set_value(QString());
        // waitForNewConnection() calls accept() on this thread for each arrival; its timeout lets
        // the loop notice stopping and reap ended sessions.
        while (!stopping) {
            acceptor.waitForNewConnection(kAcceptPollMs);
            reap();
        }
        acceptor.close();
    }
};

Server::Server(ServerOptions options)
    : d(std::make_shared<State>())
{
    d->options = options;
    d->table = std::make_unique<ConnectionTable>(options.maxUnfinishedInputBytes);
}

Server::~Server()
{
    stop();
}

MethodRegistry &Server::methods()
{
    return d->registry;
}

void Server::registerMethod(const QString &name, QList<ParamDesc> params, MethodHandler handler)
{
    d->registry.add({name, std::move(params), std::move(handler)});
}

bool Server::start(const QHostAddress &address, quint16 port, QString *error)
{
    std::unique_lock g(d->lock);
    if (d->running) {
        if (error)
            *error = QStringLiteral("the server is already running");
        return false;
    }
    d->stopping = false;
    std::promise<QString> started;
    std::future<QString> result = started.get_future();
    // started lives on this stack frame; listen() touches it only up to set_value(), which
    // result.get() waits for.
    d->listener = std::thread([state = d.get(), address, port, &started] { state->listen(address, port, &started); });
    // The lock is released while waiting because listen() takes it to record the port.
    g.unlock();
    const QString failure = result.get();
    g.lock();
    if (!failure.isEmpty()) {
        g.unlock();
        d->listener.join();
        if (error)
            *error = failure;
        return false;
    }
    d->running = true;
    return true;
}

quint16 Server::port() const
{
    std::lock_guard g(d->lock);
    // Reports 0 whenever the server is not running, even if a port was once bound.
    return d->running ? d->port : 0;
}

bool Server::isRunning() const
{
    std::lock_guard g(d->lock);
    return d->running;
}

void Server::stop()
{
    {
        std::lock_guard g(d->lock);
        if (!d->running)
            return;
        d->stopping = true;
    }
    d->listener.join();
    std::map<quint64, std::thread> sessions;
    {
        std::lock_guard g(d->lock);
        sessions.swap(d->sessions);
        d->finished.clear();
    }
    // Each session thread takes the lock as it ends, so the threads are joined only after the lock
    // is released; joining under it would never return.
    for (auto &[id, t] : sessions)
        t.join();
    std::lock_guard g(d->lock);
    // Drops the ids that ended sessions added while the joins ran, since their threads are already
    // joined.
    d->finished.clear();
    d->running = false;
    d->port = 0;
}

int Server::connectionCount() const
{
    return d->open;
}

qsizetype Server::unfinishedInputBytes() const
{
    return d->table->unfinished();
}

} // namespace dbx
