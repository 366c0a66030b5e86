/*
 * Keeps the server's list of open push channels and carries deliveries to them. Each pending
 * ConnectClientChannel adds a Channel, and that call's thread loops on the channel's queue: it
 * sends each queued frame through the call's tunnel and sets the delivery's promise from the
 * answer. Senders enqueue under the one mutex and then wait on the promises outside it. The other
 * DSAdmin methods find channels by manager id and token under the same mutex. Only a channel's own
 * handler thread removes it from the list, and m_idle tells the destructor when the list is empty.
 */
#include "dbx/callbackhub.h"

#include "dbx/callbackframe.h"
#include "dbx/servercallcontext.h"
#include "dbx/servererror.h"

namespace dbx {

namespace {
// How often a waiting ConnectClientChannel looks at its socket and at the server's state.
constexpr auto kPollInterval = std::chrono::milliseconds(200);
// Deliveries waiting for one channel; beyond this a client that does not keep up gets no more.
constexpr std::size_t kMaxQueued = 64;

ServerError tooManyNames()
{
    return ServerError(
        QStringLiteral("A callback channel listens to at most %1 channel names").arg(CallbackHub::kMaxChannelNames));
}

// The names of `name` and the comma-separated `names`, each once; refused beyond the cap.
QSet<QString> channelSet(const QString &name, const QString &names)
{
    QSet<QString> out;
    if (!name.isEmpty())
        out.insert(name);
    for (QStringView n : QStringView(names).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringView t = n.trimmed();
        if (t.isEmpty())
            continue;
        out.insert(t.toString());
        // Only distinct names count: 70 copies of one name pass, while a 65th distinct name
        // throws, with a non-empty ChannelName counted among them.
        if (out.size() > CallbackHub::kMaxChannelNames)
            throw tooManyNames();
    }
    return out;
}
} // namespace

CallbackHub::CallbackHub(std::chrono::milliseconds answerTimeout)
    : m_timeout(answerTimeout)
{}

CallbackHub::~CallbackHub()
{
    // closeAll only marks and wakes the channels. The wait then holds until every pending handler
    // has removed its own channel.
    closeAll();
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return m_channels.isEmpty(); });
}

void CallbackHub::install(MethodRegistry &registry)
{
    const auto str = [](const char *name) { return inParam(QString::fromLatin1(name), Type::WideString); };
    const ParamDesc callback = inParam(QStringLiteral("callback"), Type::Callback);
    const ParamDesc ok = returnParam(Type::Boolean);

    registry.add({QStringLiteral("DSAdmin.ConnectClientChannel"),
                  {str("ChannelName"), str("ManagerId"), str("CallbackId"), str("ChannelNames"), str("SecurityToken"),
                   callback, ok},
                  [this](CallContext &ctx) { connectChannel(ctx); }});
    registry.add({QStringLiteral("DSAdmin.RegisterClientCallback"),
                  {str("ManagerId"), str("CallbackId"), str("ChannelNames"), str("SecurityToken"), callback, ok},
                  [this](CallContext &ctx) {
                      // The ctx indices follow the declared list (0 ManagerId, 1 CallbackId, 2
                      // ChannelNames, 3 SecurityToken). registerCallback takes them as (managerId,
                      // token, callbackId, channelNames).
                      ctx.setReturn(
                          registerCallback(ctx.toString(0), ctx.toString(3), ctx.toString(1), ctx.toString(2)));
                  }});
    registry.add({QStringLiteral("DSAdmin.UnregisterClientCallback"),
                  {str("ManagerId"), str("CallbackId"), str("SecurityToken"), ok},
                  [this](CallContext &ctx) {
                      // Index 2 is SecurityToken and index 1 is CallbackId, reordered for
                      // unregisterCallback's (managerId, token, callbackId).
                      ctx.setReturn(unregisterCallback(ctx.toString(0), ctx.toString(2), ctx.toString(1)));
                  }});
    registry.add({QStringLiteral("DSAdmin.CloseClientChannel"),
                  {str("ManagerId"), str("SecurityToken"), ok},
                  [this](CallContext &ctx) { ctx.setReturn(closeChannel(ctx.toString(0), ctx.toString(1))); }});
}

void CallbackHub::connectChannel(CallContext &ctx)
{
    // The channel is built and checked before the lock is taken, so a missing manager id or too
    // many names throws before the channel is ever listed. The CallbackId argument may be empty.
    auto channel = std::make_shared<Channel>();
    channel->managerId = ctx.toString(1);
    channel->token = ctx.toString(4);
    channel->channels = channelSet(ctx.toString(0), ctx.toString(3));
    if (const QString id = ctx.toString(2); !id.isEmpty())
        channel->callbacks << id;
    if (channel->managerId.isEmpty())
        throw ServerError(QStringLiteral("ConnectClientChannel needs a manager id"));

    std::unique_lock lock(m_lock);
    channel->serial = ++m_serial;
    m_channels.append(channel);

    CallbackTunnel &tunnel = ctx.tunnel();
    // The lock is held except while the tunnel is used. An empty queue sleeps on wake, which
    // enqueue and closeChannel notify. Each kPollInterval timeout checks peerAlive with the lock
    // released, so senders to other channels are not held up.
    while (!channel->closed && !tunnel.stopping()) {
        if (channel->queue.empty()) {
            if (channel->wake.wait_for(lock, kPollInterval) == std::cv_status::timeout) {
                lock.unlock();
                const bool alive = tunnel.peerAlive();
                lock.lock();
                if (!alive)
                    break;
            }
            continue;
        }
        // The delivery leaves the queue before the lock is dropped. Every queued delivery's
        // promise is set once, either after the exchange here or in the cleanup after the loop.
        std::shared_ptr<Delivery> d = channel->queue.front();
        channel->queue.pop_front();
        lock.unlock();
        std::optional<QByteArray> answer;
        bool gone = false;
        try {
            // An answer of nullopt goes to the sender as "no answer" and the channel goes on; a
            // throw ends the channel.
            answer = tunnel.exchange(d->json);
        } catch (const std::exception &) {
            gone = true; // the tunnel is unusable: this channel ends
        }
        d->answer.set_value(answer);
        lock.lock();
        if (gone)
            break;
    }
    channel->closed = true;
    m_channels.removeOne(channel);
    // Deliveries still queued get nullopt, so their senders stop waiting now rather than at their
    // deadline.
    for (const auto &d : channel->queue)
        d->answer.set_value(std::nullopt);
    channel->queue.clear();
    m_idle.notify_all();
    lock.unlock();
    ctx.setReturn(true);
}

bool CallbackHub::registerCallback(const QString &managerId, const QString &token, const QString &callbackId,
                                   const QString &channelNames)
{
    const QSet<QString> names = channelSet({}, channelNames);
    std::lock_guard lock(m_lock);
    // Searching from the end picks the latest open channel with this manager id and token, and
    // only that one changes. Names are merged into a copy first, so a refusal leaves the channel
    // as it was. Callbacks are capped by the same constant, and a callback already held is not
    // added twice.
    for (auto it = m_channels.crbegin(); it != m_channels.crend(); ++it) {
        Channel &c = **it;
        if (c.closed || c.managerId != managerId || c.token != token)
            continue;
        QSet<QString> merged = c.channels;
        merged.unite(names);
        if (merged.size() > kMaxChannelNames)
            throw tooManyNames();
        if (!callbackId.isEmpty() && !c.callbacks.contains(callbackId)) {
            if (c.callbacks.size() >= kMaxChannelNames)
                throw ServerError(
                    QStringLiteral("A callback channel holds at most %1 callbacks").arg(kMaxChannelNames));
            c.callbacks << callbackId;
        }
        c.channels = std::move(merged);
        return true;
    }
    return false;
}

bool CallbackHub::unregisterCallback(const QString &managerId, const QString &token, const QString &callbackId)
{
    std::lock_guard lock(m_lock);
    bool found = false;
    for (const auto &c : std::as_const(m_channels))
        if (!c->closed && c->managerId == managerId && c->token == token)
            found = c->callbacks.removeAll(callbackId) > 0 || found;
    return found;
}

bool CallbackHub::closeChannel(const QString &managerId, const QString &token)
{
    std::lock_guard lock(m_lock);
    bool found = false;
    for (const auto &c : std::as_const(m_channels)) {
        if (!c->closed && c->managerId == managerId && c->token == token) {
            // This only marks and wakes the channel. It stays listed until its handler thread
            // leaves the loop and removes it.
            c->closed = true;
            c->wake.notify_all();
            found = true;
        }
    }
    return found;
}

void CallbackHub::closeAll()
{
    std::lock_guard lock(m_lock);
    for (const auto &c : std::as_const(m_channels)) {
        c->closed = true;
        c->wake.notify_all();
    }
}

std::shared_ptr<CallbackHub::Delivery> CallbackHub::enqueue(const std::shared_ptr<Channel> &channel,
                                                            const QByteArray &json)
{
    auto d = std::make_shared<Delivery>();
    d->json = json;
    // The caller holds m_lock. A full queue answers the new delivery nullopt at once and does not
    // queue it; e.g. the 65th frame to a client that has taken none.
    if (channel->queue.size() >= kMaxQueued) {
        d->answer.set_value(std::nullopt);
        return d;
    }
    channel->queue.push_back(d);
    channel->wake.notify_all();
    return d;
}

std::optional<QByteArray> CallbackHub::wait(const std::shared_ptr<Delivery> &d,
                                            std::chrono::steady_clock::time_point deadline)
{
    // A promise yields its future only once, so each delivery may be passed here only once.
    std::future<std::optional<QByteArray>> f = d->answer.get_future();
    // On a timeout the delivery may still be queued or in flight; its later answer is set but no
    // one reads it.
    if (f.wait_until(deadline) != std::future_status::ready)
        return std::nullopt;
    return f.get();
}

QList<QJsonValue> CallbackHub::broadcastToChannel(const QString &channel, const QJsonValue &value)
{
    const QByteArray json = broadcastFrame(channel, value);
    QList<std::shared_ptr<Delivery>> sent;
    {
        std::lock_guard lock(m_lock);
        for (const auto &c : std::as_const(m_channels))
            if (!c->closed && c->channels.contains(channel))
                sent << enqueue(c, json);
    }
    // One deadline covers all deliveries, so the whole broadcast waits about m_timeout at most,
    // not m_timeout per channel. Unreadable answers are left out like missing ones.
    const auto deadline = std::chrono::steady_clock::now() + m_timeout;
    QList<QJsonValue> answers;
    for (const auto &d : std::as_const(sent))
        if (std::optional<QByteArray> a = wait(d, deadline))
            if (std::optional<QJsonValue> v = parseJsonText(*a))
                answers << *v;
    return answers;
}

int CallbackHub::postToChannel(const QString &channel, const QJsonValue &value)
{
    const QByteArray json = broadcastFrame(channel, value);
    std::lock_guard lock(m_lock);
    int n = 0;
    for (const auto &c : std::as_const(m_channels))
        if (!c->closed && c->channels.contains(channel)) {
            enqueue(c, json);
            // The count includes channels whose full queue refused the frame at once.
            ++n;
        }
    return n;
}

std::optional<QJsonValue> CallbackHub::notifyCallback(const QString &managerId, const QString &callbackId,
                                                      const QJsonValue &value)
{
    std::shared_ptr<Delivery> d;
    {
        std::lock_guard lock(m_lock);
        // The loop stops at the latest matching channel. The token is not compared here, so any
        // open channel under the manager id that holds the callback qualifies.
        for (auto it = m_channels.crbegin(); it != m_channels.crend() && !d; ++it)
            if (!(*it)->closed && (*it)->managerId == managerId && (*it)->callbacks.contains(callbackId))
                d = enqueue(*it, invokeFrame(callbackId, value));
    }
    if (!d)
        return std::nullopt;
    if (std::optional<QByteArray> a = wait(d, std::chrono::steady_clock::now() + m_timeout))
        return parseJsonText(*a);
    return std::nullopt;
}

int CallbackHub::channelCount(const QString &channel) const
{
    std::lock_guard lock(m_lock);
    int n = 0;
    for (const auto &c : m_channels)
        n += (!c->closed && (channel.isEmpty() || c->channels.contains(channel))) ? 1 : 0;
    return n;
}

} // namespace dbx
