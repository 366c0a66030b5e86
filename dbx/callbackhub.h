#pragma once
// The server side of the push channel. install() registers the DSAdmin methods a client
// channel manager calls:
//   DSAdmin.ConnectClientChannel(ChannelName, ManagerId, CallbackId, ChannelNames, SecurityToken, callback): Boolean
//   DSAdmin.RegisterClientCallback(ManagerId, CallbackId, ChannelNames, SecurityToken, callback): Boolean
//   DSAdmin.UnregisterClientCallback(ManagerId, CallbackId, SecurityToken): Boolean
//   DSAdmin.CloseClientChannel(ManagerId, SecurityToken): Boolean
// ConnectClientChannel does not return while the channel is open: its handler keeps the
// connection's thread and carries every delivery for that client as a callback frame inside the
// pending execute. It returns (true) when the channel is closed, the client goes away or the
// server stops.
//
// Every client of this system uses the same manager id, so a channel is identified by the
// manager id together with the security token its manager sent; calls that name a manager id
// with a token only touch the channels opened with that token (an empty token matches only
// channels opened with an empty token).
//
// A channel listens to at most kMaxChannelNames names (each call's list is de-duplicated before
// the hub's lock is taken); a call that would pass it is refused with an error.
//
// broadcastToChannel and notifyCallback may be called from any thread; they wait (up to the
// answer timeout) for the clients' answers; postToChannel does not wait. A client that vanished is dropped; the others are
// not disturbed.

#include "dbx/servermethod.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

namespace dbx {

class CallContext;

class CallbackHub
{
public:
    static constexpr int kMaxChannelNames = 64;

    explicit CallbackHub(std::chrono::milliseconds answerTimeout = std::chrono::seconds(10));
    ~CallbackHub();
    CallbackHub(const CallbackHub &) = delete;
    CallbackHub &operator=(const CallbackHub &) = delete;

    // Registers the DSAdmin methods. The hub must outlive the server that calls them.
    void install(MethodRegistry &registry);

    // Sends `value` to every open channel that listens to `channel` and answers the answers that
    // came back in time, in no particular order.
    QList<QJsonValue> broadcastToChannel(const QString &channel, const QJsonValue &value);
    // Queues `value` for every open channel that listens to `channel` and returns at once, with
    // the number of channels it went to; their answers are not waited for. For a caller that must
    // not stall on a client that does not answer (the server's own thread).
    int postToChannel(const QString &channel, const QJsonValue &value);
    // Sends `value` to the callback `callbackId` of the channels opened under `managerId` (the
    // latest one when several share the id) and answers its answer; nullopt when there is no
    // such callback or no answer came.
    std::optional<QJsonValue> notifyCallback(const QString &managerId, const QString &callbackId,
                                             const QJsonValue &value);

    // Open channels listening to `channel` (all channels when empty).
    int channelCount(const QString &channel = {}) const;
    // Ends every pending ConnectClientChannel.
    void closeAll();

private:
    struct Delivery
    {
        QByteArray json;
        std::promise<std::optional<QByteArray>> answer;
    };
    struct Channel
    {
        quint64 serial = 0;
        QString managerId;
        QString token;
        QSet<QString> channels; // ChannelName and the ChannelNames list
        QStringList callbacks;
        std::deque<std::shared_ptr<Delivery>> queue;
        bool closed = false;
        std::condition_variable wake;
    };

    void connectChannel(CallContext &ctx);
    bool registerCallback(const QString &managerId, const QString &token, const QString &callbackId,
                          const QString &channelNames);
    bool unregisterCallback(const QString &managerId, const QString &token, const QString &callbackId);
    bool closeChannel(const QString &managerId, const QString &token);
    std::shared_ptr<Delivery> enqueue(const std::shared_ptr<Channel> &channel, const QByteArray &json);
    std::optional<QByteArray> wait(const std::shared_ptr<Delivery> &d, std::chrono::steady_clock::time_point deadline);

    std::chrono::milliseconds m_timeout;
    mutable std::mutex m_lock;
    std::condition_variable m_idle;
    QList<std::shared_ptr<Channel>> m_channels;
    quint64 m_serial = 0;
};

} // namespace dbx
