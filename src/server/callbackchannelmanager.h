#pragma once
// The push channel of the client (`DSClientCallbackChannelManager1` of the main window): one
// channel "Kandrel" under the manager id "KandrelId", the same on every client. After the login
// the main window copies host and port from `bagc`, creates the callback and registers it; from
// then on the channel listens on a thread of its own until the process ends.

#include "server/geribildirim.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace dbx {
class CallbackChannel;
}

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
    // shown (the start-up carries on without pushes).
    bool RegisterCallback(TGeriBildirim *callback, QString *error = nullptr);

    bool isListening() const;
    void close();

private:
    std::unique_ptr<dbx::CallbackChannel> m_channel;
    int m_connectTimeoutMs = 2000;
    QList<QPair<QString, QString>> m_properties;
};

} // namespace velkor
