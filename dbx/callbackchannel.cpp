#include "dbx/callbackchannel.h"

#include "dbx/callbackframe.h"
#include "dbx/envelopereader.h"
#include "dbx/envelopewriter.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"
#include "dbx/rowcodec.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace dbx {

namespace {
// How often the channel's thread looks at its stop flag while it waits for the server.
constexpr int kPollMs = 200;

const QString kConnectChannel = QStringLiteral("DSAdmin.ConnectClientChannel");
const QString kRegister = QStringLiteral("DSAdmin.RegisterClientCallback");
const QString kUnregister = QStringLiteral("DSAdmin.UnregisterClientCallback");
const QString kCloseChannel = QStringLiteral("DSAdmin.CloseClientChannel");

class Aborted : public LinkError
{
public:
    Aborted() : LinkError(QStringLiteral("channel closed")) {}
};

// The channel's own link: a socket, the envelope reader, waits that can be cut short.
class Link
{
public:
    Link(const CallbackChannel::Settings &s, const std::atomic<bool> &abort) : m_settings(s), m_abort(abort) {}

    void open()
    {
        m_socket.connectToHost(m_settings.host, m_settings.port);
        if (!m_socket.waitForConnected(m_settings.connectTimeoutMs))
            throw LinkError(QStringLiteral("Cannot connect to %1:%2: %3")
                                .arg(m_settings.host)
                                .arg(m_settings.port)
                                .arg(m_socket.errorString()));
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        send(handshake::clientHello());
        while (!m_reader.handshakeDone()) {
            if (m_reader.take())
                throw ProtocolError(QStringLiteral("A message before the handshake answer"));
            if (!m_reader.handshakeDone())
                receive(m_settings.replyTimeoutMs);
        }
        std::vector<std::pair<QString, Node>> props;
        for (const ConnectionProperty &p : m_settings.properties)
            props.emplace_back(p.name, Node::string(p.value));
        const Node reply = call(methodCall("connect", {Node::object(std::move(props))}));
        m_connection = reply.member(QStringLiteral("result")).at(0).toInt64();
    }

    void send(const QByteArray &bytes)
    {
        if (m_socket.write(bytes) != bytes.size())
            throw LinkError(QStringLiteral("Cannot send: %1").arg(m_socket.errorString()));
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(kPollMs) && (m_abort || m_socket.state() != QAbstractSocket::ConnectedState))
                throw LinkError(QStringLiteral("Cannot send: %1").arg(m_socket.errorString()));
    }

    // Waits for bytes; timeoutMs < 0 waits until aborted or the connection ends.
    void receive(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (m_socket.bytesAvailable() > 0) {
                m_reader.feed(m_socket.readAll());
                return;
            }
            if (m_abort)
                throw Aborted();
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                throw LinkError(QStringLiteral("The server closed the connection"));
            if (timeoutMs >= 0 && t.elapsed() > timeoutMs)
                throw LinkError(QStringLiteral("No reply within %1 ms").arg(timeoutMs));
            m_socket.waitForReadyRead(kPollMs);
        }
    }

    Node read(int timeoutMs)
    {
        for (;;) {
            if (std::optional<Node> m = m_reader.take())
                return std::move(*m);
            receive(timeoutMs);
        }
    }

    static void throwIfError(const Node &m)
    {
        if (const Node *e = m.find(QStringLiteral("error"))) {
            const Node *name = e->isObject() ? e->find(QStringLiteral("name")) : nullptr;
            const Node *text = e->isObject() ? e->find(QStringLiteral("message")) : nullptr;
            throw RemoteError(name && name->isString() ? name->toString() : QStringLiteral("Exception"),
                              text && text->isString() ? text->toString() : QString());
        }
    }

    Node call(const Node &request)
    {
        send(writeMessage(request));
        Node reply = read(m_settings.replyTimeoutMs);
        throwIfError(reply);
        return reply;
    }

    void close()
    {
        if (m_socket.state() == QAbstractSocket::ConnectedState && m_connection >= 0) {
            try {
                m_socket.write(writeMessage(methodCall("disconnect", {Node::integer(m_connection)})));
                m_socket.waitForBytesWritten(kPollMs);
            } catch (...) {
            }
        }
        m_socket.abort();
    }

private:
    const CallbackChannel::Settings &m_settings;
    const std::atomic<bool> &m_abort;
    QTcpSocket m_socket;
    EnvelopeReader m_reader{EnvelopeReader::Handshake::ServerAck};
    qint64 m_connection = -1;
};

// The execute request of a prepared DSAdmin call with `inputs` by ordinal.
Node executeRequest(const Node &prepared, const QList<QVariant> &inputs)
{
    const Node &result = prepared.member(QStringLiteral("result"));
    qint64 handle = -1;
    const Node *params = nullptr;
    for (const Node &item : result.items()) {
        if (!item.isObject())
            continue;
        if (const Node *h = item.find(QStringLiteral("handle")))
            handle = h->at(0).toInt64();
        if (const Node *p = item.find(QStringLiteral("parameters")))
            params = p;
    }
    if (handle < 0 || !params || !params->isArray() || params->size() < 1)
        throw ProtocolError(QStringLiteral("A prepare reply without handle or parameters"));
    QByteArray row;
    for (qsizetype i = 1; i < params->size(); ++i) {
        const Node &d = params->at(i);
        const int type = d.at(0).toInt();
        const int direction = d.at(2).toInt();
        if (direction == Direction::In || direction == Direction::InOut || type == Type::Callback)
            writeValue(row, type, d.at(1).toInt(), inputs.value(i - 1), 0xFFFF);
        else
            writeNull(row);
    }
    return methodCall("execute", {Node::object({{QStringLiteral("handle"), Node::array({Node::integer(handle)})}}),
                                  Node::object({{QStringLiteral("data"), Node::blockWithCount(row.size(), row)}})});
}
} // namespace

struct CallbackChannel::State
{
    Settings settings;
    std::mutex lifecycle;    // guards thread and started; held while the channel opens or closes
    mutable std::mutex lock; // guards handlers and onClosed; never held while waiting
    QHash<QString, Handler> handlers;
    std::function<void(const QString &)> onClosed;
    std::thread thread;
    bool started = false;
    std::atomic<bool> listening{false};
    std::atomic<bool> finished{true};
    std::atomic<bool> closing{false};
    std::atomic<bool> abort{false};

    QJsonValue dispatch(const QByteArray &frame)
    {
        const std::optional<CallbackMessage> m = parseCallbackFrame(frame);
        if (!m)
            return false;
        QList<Handler> targets;
        {
            std::lock_guard g(lock);
            if (m->kind == CallbackMessage::Broadcast)
                targets = handlers.values();
            else if (auto it = handlers.constFind(m->callbackId); it != handlers.constEnd())
                targets << *it;
        }
        if (m->kind == CallbackMessage::Broadcast) {
            for (const Handler &h : std::as_const(targets)) {
                try {
                    h(m->data);
                } catch (...) {
                }
            }
            return true;
        }
        if (targets.isEmpty())
            return false;
        try {
            return targets.first()(m->data);
        } catch (...) {
            return false;
        }
    }

    void run(const QString &firstId, std::promise<QString> *started)
    {
        QString reason;
        {
            Link link(settings, abort);
            try {
                link.open();
                const Node prepared = link.call(methodCall(
                    "prepare", {Node::integer(-1), Node::boolean(false), Node::string(QStringLiteral("DataSnap.ServerMethod")),
                                Node::string(kConnectChannel)}));
                link.send(writeMessage(executeRequest(
                    prepared, {settings.channelName, settings.managerId, firstId, QString(), settings.securityToken, QVariant()})));
                listening = true;
                started->set_value(QString());
                started = nullptr;
                for (;;) {
                    const Node m = link.read(-1);
                    if (const Node *cb = m.find(QStringLiteral("callback"))) {
                        if (!cb->isBlock())
                            throw ProtocolError(QStringLiteral("A callback frame without its bytes"));
                        const QByteArray answer = jsonText(dispatch(cb->blockBytes()));
                        link.send(writeMessage(Node::object({{QStringLiteral("data"), Node::block(answer, false)}})));
                        continue;
                    }
                    Link::throwIfError(m);
                    if (m.find(QStringLiteral("result"))) {
                        reason = QStringLiteral("The server closed the channel");
                        break;
                    }
                    throw ProtocolError(QStringLiteral("Unexpected message on the channel: %1").arg(m.debugText().left(80)));
                }
            } catch (const Error &e) {
                reason = e.message();
            } catch (const std::exception &e) {
                reason = QString::fromUtf8(e.what());
            }
            listening = false;
            link.close();
        }
        if (started)
            started->set_value(reason.isEmpty() ? QStringLiteral("The channel could not be opened") : reason);
        else if (!closing) {
            std::function<void(const QString &)> notify;
            {
                std::lock_guard g(lock);
                notify = onClosed;
            }
            if (notify)
                notify(reason);
        }
        finished = true;
    }

    // One DSAdmin call on a short connection of its own; answers its Boolean result.
    bool adminCall(const QString &method, const QList<QVariant> &inputs)
    {
        ClientSession::Options o;
        o.connectTimeoutMs = settings.connectTimeoutMs;
        o.readTimeoutMs = settings.replyTimeoutMs;
        ClientSession s(o);
        s.open(settings.host, settings.port, settings.properties);
        Command c = s.prepare(method);
        const ExecuteResult r = s.execute(c, inputs);
        s.close();
        return !r.values.isEmpty() && r.values.last().toBool();
    }

    // Starts the channel's thread; answers an empty string once it listens, else the reason.
    QString start(const QString &firstId)
    {
        if (thread.joinable())
            thread.join();
        abort = false;
        closing = false;
        finished = false;
        std::promise<QString> started;
        std::future<QString> result = started.get_future();
        thread = std::thread([this, firstId, &started] { run(firstId, &started); });
        return result.get();
    }
};

CallbackChannel::CallbackChannel(Settings settings) : d(std::make_shared<State>())
{
    if (settings.securityToken.isEmpty())
        settings.securityToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    d->settings = std::move(settings);
}

CallbackChannel::~CallbackChannel() { close(); }

const CallbackChannel::Settings &CallbackChannel::settings() const { return d->settings; }

bool CallbackChannel::isListening() const { return d->listening; }

void CallbackChannel::setClosedHandler(std::function<void(const QString &)> handler)
{
    std::lock_guard g(d->lock);
    d->onClosed = std::move(handler);
}

bool CallbackChannel::registerCallback(const QString &callbackId, Handler handler, QString *error)
{
    const auto failed = [&](const QString &why) {
        std::lock_guard g(d->lock);
        d->handlers.remove(callbackId);
        if (error)
            *error = why;
        return false;
    };
    if (callbackId.isEmpty() || !handler) {
        if (error)
            *error = QStringLiteral("A callback needs a name and a handler");
        return false;
    }
    {
        std::lock_guard g(d->lock);
        d->handlers.insert(callbackId, std::move(handler));
    }
    std::unique_lock life(d->lifecycle);
    if (!d->listening) {
        // The first callback (or the first after the channel ended) opens the channel.
        const QString why = d->start(callbackId);
        d->started = why.isEmpty();
        life.unlock();
        return why.isEmpty() ? true : failed(why);
    }
    life.unlock();
    try {
        if (!d->adminCall(kRegister, {d->settings.managerId, callbackId, QString(), d->settings.securityToken, QVariant()}))
            return failed(QStringLiteral("The server refused the callback %1").arg(callbackId));
        return true;
    } catch (const std::exception &e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

bool CallbackChannel::unregisterCallback(const QString &callbackId, QString *error)
{
    {
        std::lock_guard g(d->lock);
        if (d->handlers.remove(callbackId) == 0)
            return false;
    }
    if (!d->listening)
        return true;
    try {
        return d->adminCall(kUnregister, {d->settings.managerId, callbackId, d->settings.securityToken});
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

void CallbackChannel::close()
{
    std::lock_guard life(d->lifecycle);
    if (!d->thread.joinable())
        return;
    d->closing = true;
    if (d->listening) {
        try {
            d->adminCall(kCloseChannel, {d->settings.managerId, d->settings.securityToken});
        } catch (...) {
            // the server is gone or does not answer: the connection is dropped below
        }
        QElapsedTimer t;
        t.start();
        while (!d->finished && t.elapsed() < d->settings.replyTimeoutMs)
            QThread::msleep(10);
    }
    d->abort = true;
    d->thread.join();
    d->started = false;
    std::lock_guard g(d->lock);
    d->handlers.clear();
}

} // namespace dbx
