#pragma once
// The push channel of the client (`DSClientCallbackChannelManager1` of the main window): one
// channel "Kandrel" under the manager id "KandrelId", the same on every client. After the login
// the main window copies host and port from `bagc`, creates the callback and registers it; from
// then on the channel listens on a thread of its own until the process ends.
//
// A channel that ends on its own (the server restarted, the network dropped) or could not be
// opened is opened again after a pause, 5 s at first and doubling up to a minute between tries,
// until it listens again or the manager is closed. The tries run on a thread of their own, so an
// unreachable server never holds up the window.

#include "link/geribildirim.h"

#include "dbx/callbackchannel.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <thread>

class QObject;
class QTimer;

namespace velkor {

class DataSnapConnection;

class TDSClientCallbackChannelManager
{
public:
    TDSClientCallbackChannelManager();
    ~TDSClientCallbackChannelManager(); // closes the channel
    TDSClientCallbackChannelManager(const TDSClientCallbackChannelManager &) = delete;
    TDSClientCallbackChannelManager &operator=(const TDSClientCallbackChannelManager &) = delete;

    QString DSHostname;
    QString DSPort;
    QString CommunicationProtocol = QStringLiteral("tcp/ip");
    QString ChannelName = QString::fromLatin1(kPushChannelName);
    QString ManagerId = QStringLiteral("KandrelId");

    // Takes host and port (and the connection properties) from the shared connection.
    void copyFrom(const DataSnapConnection &bagc);

    // Registers the callback under its name; the callback must stay alive until close() (or the
    // manager's end), since the channel's thread calls it. The first registration opens the channel. Answers
    // false with the reason in *error when the server cannot be reached or refuses; nothing is
    // shown (the start-up carries on without pushes, and the channel is tried again later).
    bool RegisterCallback(TGeriBildirim *callback, QString *error = nullptr);

    bool isListening() const;
    // Ends the channel and its tries to open it again.
    void close();

    // The pauses before a try to open the channel again: the first, doubling up to the longest.
    void setRetryPauses(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // Tries made so far to open the channel again, and how many of them made it listen.
    int reopenAttempts() const { return m_reopenAttempts; }
    int reopenings() const { return m_reopenings; }

private:
    std::unique_ptr<dbx::CallbackChannel> makeChannel(QString *error);
    dbx::CallbackChannel::Handler handler() const;
    // On the manager's thread: the channel ended without close(), or a try failed.
    void channelLost();
    void scheduleReopen();
    void reopen();
    void reopened();
    void joinReopen();

    std::unique_ptr<QObject> m_guard; // on the manager's thread: receives what the other threads report
    QTimer *m_reopenTimer = nullptr;  // owned by m_guard
    std::unique_ptr<dbx::CallbackChannel> m_channel;
    std::thread m_reopenThread;
    std::unique_ptr<dbx::CallbackChannel> m_tried; // the try's channel; the manager's thread reads it after joining
    QPointer<TGeriBildirim> m_callback;
    int m_connectTimeoutMs = 2000;
    QList<QPair<QString, QString>> m_properties;
    bool m_closed = false;
    std::chrono::milliseconds m_firstPause{5000};
    std::chrono::milliseconds m_longestPause{60000};
    std::chrono::milliseconds m_pause{5000};
    int m_reopenAttempts = 0;
    int m_reopenings = 0;
};

} // namespace velkor
