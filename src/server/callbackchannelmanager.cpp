/*
 * Holds the push channel's settings and creates the channel on the first callback registration.
 * Each callback is wrapped so that the channel's thread reaches it only while it still exists. The
 * channel is closed by close() or by destruction.
 */
#include "server/callbackchannelmanager.h"

#include "server/connection.h"

#include "dbx/callbackchannel.h"

namespace velkor {

TDSClientCallbackChannelManager::TDSClientCallbackChannelManager() = default;

TDSClientCallbackChannelManager::~TDSClientCallbackChannelManager()
{
    close();
}

void TDSClientCallbackChannelManager::copyFrom(const DataSnapConnection &bagc)
{
    DSHostname = bagc.settings().hostName;
    DSPort = bagc.settings().port;
    m_connectTimeoutMs = bagc.settings().connectTimeoutMs;
    m_properties = bagc.settings().properties();
}

bool TDSClientCallbackChannelManager::RegisterCallback(TGeriBildirim *callback, QString *error)
{
    // A null callback fails before any channel is created.
    if (!callback) {
        if (error)
            *error = QStringLiteral("Geri bildirim nesnesi yok");
        return false;
    }
    if (!m_channel) {
        bool ok = false;
        // The port text is trimmed and must parse to 1–65535: " 8080 " passes, while "0" or
        // "70000" fails. A failure creates no channel, so a later call tries again.
        const uint port = DSPort.trimmed().toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            if (error)
                *error = QStringLiteral("Geçersiz bağlantı noktası: %1").arg(DSPort);
            return false;
        }
        dbx::CallbackChannel::Settings s;
        s.host = DSHostname.trimmed();
        s.port = quint16(port);
        s.channelName = ChannelName;
        s.managerId = ManagerId;
        s.connectTimeoutMs = m_connectTimeoutMs;
        for (const auto &p : m_properties)
            s.properties.append({p.first, p.second});
        m_channel = std::make_unique<dbx::CallbackChannel>(s);
    }
    // The channel's thread only enters Execute, which queues the reload to the UI thread. The
    // guard drops pushes that arrive after the callback object is gone.
    QPointer<TGeriBildirim> target(callback);
    return m_channel->registerCallback(
        callback->name(),
        [target](const QJsonValue &argument) -> QJsonValue {
            // A push for a destroyed callback is answered with true and calls nothing.
            if (!target)
                return QJsonValue(true);
            return target->Execute(argument);
        },
        error);
}

bool TDSClientCallbackChannelManager::isListening() const
{
    return m_channel && m_channel->isListening();
}

void TDSClientCallbackChannelManager::close()
{
    if (m_channel)
        m_channel->close();
}

} // namespace velkor
