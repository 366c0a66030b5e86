#pragma once
// The client side of the push channel. The first registered callback opens the channel: on a
// connection and a thread of its own the manager calls DSAdmin.ConnectClientChannel, whose
// execute stays pending while the channel is open; the server's callback frames arrive inside
// it. Each frame is handed to the callbacks ON THE CHANNEL'S THREAD and answered there:
//  - a broadcast goes to every registered callback and is answered true;
//  - an invoke goes to the named callback and is answered with that callback's answer (false
//    when no such callback is registered or it throws).
// Later callbacks are added with DSAdmin.RegisterClientCallback on a short connection of their
// own, removed with UnregisterClientCallback; close() sends CloseClientChannel and waits for the
// pending execute to end (or interrupts the channel's session when the server does not end it in
// time). The channel's connection is a ClientSession with a callback handler and no read limit.
//
// The manager id names the kind of client (every client of this system uses the same one); the
// security token, a fresh random value per manager unless set, tells this manager's channel
// apart from the others on the server.
//
// Handlers must not touch widgets: they run on the channel's thread and should only queue work
// to the UI thread.

#include "dbx/clientsession.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>

namespace dbx {

class CallbackChannel
{
public:
    struct Settings
    {
        QString host;
        quint16 port = 0;
        QString channelName;
        QString managerId;
        QString securityToken;                // empty: a random one is made
        QList<ConnectionProperty> properties; // sent with connect on every connection the manager opens
        int connectTimeoutMs = 15000;
        int replyTimeoutMs = 15000; // for prepare, the short calls and close()
    };
    // Receives the callback's JSON argument, answers a JSON value.
    using Handler = std::function<QJsonValue(const QJsonValue &argument)>;

    explicit CallbackChannel(Settings settings);
    ~CallbackChannel(); // close()
    CallbackChannel(const CallbackChannel &) = delete;
    CallbackChannel &operator=(const CallbackChannel &) = delete;

    const Settings &settings() const;

    // Registers `handler` as the callback `callbackId`. The first registration opens the channel:
    // it returns once the channel's connection is open and ConnectClientChannel is prepared, as
    // the call goes out; a refusal of that call itself ends the channel and reaches the closed
    // handler. Answers false with the reason in *error when the server cannot be reached, does
    // not offer the channel, or refuses a later callback.
    bool registerCallback(const QString &callbackId, Handler handler, QString *error = nullptr);
    bool unregisterCallback(const QString &callbackId, QString *error = nullptr);

    // True while the channel's pending call is open.
    bool isListening() const;
    // Called on the channel's thread when the channel ends without close(): the server closed it,
    // went away, or sent something unreadable. Set before the first registration.
    void setClosedHandler(std::function<void(const QString &reason)> handler);

    // Ends the channel and waits for its thread. Safe to call more than once.
    void close();

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace dbx
