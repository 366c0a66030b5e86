/*
 * Keeps one long-lived DataSnap callback channel and hands the server's callback frames to
 * registered handlers. A background thread opens a session and executes
 * DSAdmin.ConnectClientChannel with no read timeout, so that call stays pending while callback
 * frames arrive through the session's callback handler. The first registration starts that thread
 * and blocks on a promise until it listens or fails. Later registrations and unregistrations each
 * use a short connection of their own. close() asks the server to end the channel, then interrupts
 * the session if needed, joins the thread and drops every handler.
 */
#include "dbx/callbackchannel.h"

#include "dbx/callbackframe.h"
#include "dbx/errors.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace dbx {

namespace {
const QString kConnectChannel = QStringLiteral("DSAdmin.ConnectClientChannel");
const QString kRegister = QStringLiteral("DSAdmin.RegisterClientCallback");
const QString kUnregister = QStringLiteral("DSAdmin.UnregisterClientCallback");
const QString kCloseChannel = QStringLiteral("DSAdmin.CloseClientChannel");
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
    std::mutex sessionLock;           // guards session
    ClientSession *session = nullptr; // the channel's session while its thread runs

    // Unparsable frames answer false. A broadcast runs every handler, ignores their exceptions and
    // answers true. Any other frame goes only to the handler under its callbackId, and answers
    // false when there is none or it throws. Handlers are copied under the lock and called outside
    // it, so a handler can call registerCallback or unregisterCallback without blocking on the
    // lock.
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
                } catch (...) {}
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

    // `started` is nulled once the promise is fulfilled. At the end, a non-null pointer means the
    // channel never listened, so the reason goes to start(); otherwise onClosed hears it, unless
    // close() asked for the end.
    void run(const QString &firstId, std::promise<QString> *started)
    {
        QString reason;
        {
            ClientSession::Options o;
            o.connectTimeoutMs = settings.connectTimeoutMs;
            o.readTimeoutMs = settings.replyTimeoutMs;
            ClientSession link(o);
            {
                std::lock_guard g(sessionLock);
                // Published so that close() can call interrupt() on the pending execute from
                // another thread.
                session = &link;
            }
            try {
                link.open(settings.host, settings.port, settings.properties);
                Command connect = link.prepare(kConnectChannel);
                link.setCallbackHandler([this](const QByteArray &frame) { return jsonText(dispatch(frame)); });
                link.setReadTimeout(0); // the channel's call stays pending while the channel is open
                listening = true;
                // Releases start() before execute blocks; run never touches the promise
                // afterwards, so start()'s stack frame may end.
                started->set_value(QString());
                started = nullptr;
                link.execute(
                    connect,
                    {settings.channelName, settings.managerId, firstId, QString(), settings.securityToken, QVariant()});
                // A normal return from execute means the server itself ended the pending call.
                reason = QStringLiteral("The server closed the channel");
            } catch (const Error &e) {
                reason = e.message();
            } catch (const std::exception &e) {
                reason = QString::fromUtf8(e.what());
            }
            listening = false;
            {
                // Cleared under sessionLock before `link` is closed and destroyed, so interrupt()
                // never reaches a dead session.
                std::lock_guard g(sessionLock);
                session = nullptr;
            }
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
        // Set last, so close() sees the thread as done only after onClosed has run.
        finished = true;
    }

    void interrupt()
    {
        std::lock_guard g(sessionLock);
        if (session)
            session->interrupt();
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
        // An empty result counts as a refusal.
        return !r.values.isEmpty() && r.values.last().toBool();
    }

    // Starts the channel's thread; answers an empty string once it listens, else the reason.
    QString start(const QString &firstId)
    {
        // A channel that ended on its own leaves a joinable thread, which has to be joined before
        // the member is reassigned.
        if (thread.joinable())
            thread.join();
        closing = false;
        finished = false;
        std::promise<QString> started;
        std::future<QString> result = started.get_future();
        thread = std::thread([this, firstId, &started] { run(firstId, &started); });
        return result.get();
    }
};

CallbackChannel::CallbackChannel(Settings settings)
    : d(std::make_shared<State>())
{
    // An empty token is replaced by a fresh UUID without braces; every later DSAdmin call sends
    // the same token.
    if (settings.securityToken.isEmpty())
        settings.securityToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    d->settings = std::move(settings);
}

CallbackChannel::~CallbackChannel()
{
    close();
}

const CallbackChannel::Settings &CallbackChannel::settings() const
{
    return d->settings;
}

bool CallbackChannel::isListening() const
{
    return d->listening;
}

void CallbackChannel::setClosedHandler(std::function<void(const QString &)> handler)
{
    std::lock_guard g(d->lock);
    d->onClosed = std::move(handler);
}

bool CallbackChannel::registerCallback(const QString &callbackId, Handler handler, QString *error)
{
    // Removes the handler inserted below, so a refused registration leaves no entry behind.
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
    // Held across start(), so two concurrent first registrations cannot both start a thread.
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
        // While the channel listens, each further callback is announced on its own connection.
        if (!d->adminCall(kRegister,
                          {d->settings.managerId, callbackId, QString(), d->settings.securityToken, QVariant()}))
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
        // An unknown id answers false and leaves `error` untouched.
        if (d->handlers.remove(callbackId) == 0)
            return false;
    }
    // Without a listening channel the server holds nothing, so removing the handler locally is
    // enough.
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
    // Gives the server up to replyTimeoutMs, polling every 10 ms, to end the pending call by
    // itself.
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
    // Repeats because interrupt() does nothing while the thread has no published session yet or
    // has already cleared it.
    while (!d->finished) { // the server did not end the channel in time: drop its connection
        d->interrupt();
        QThread::msleep(10);
    }
    d->thread.join();
    // Clearing the handlers means the next registration must start a new channel with only its own
    // handler.
    d->started = false;
    std::lock_guard g(d->lock);
    d->handlers.clear();
}

} // namespace dbx
