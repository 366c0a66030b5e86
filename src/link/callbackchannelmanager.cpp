#include "link/callbackchannelmanager.h"

#include "link/connection.h"

#include <QDebug>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace velkor {

TDSClientCallbackChannelManager::TDSClientCallbackChannelManager()
    : m_guard(std::make_unique<QObject>())
{
    m_reopenTimer = new QTimer(m_guard.get());
    m_reopenTimer->setSingleShot(true);
    QObject::connect(m_reopenTimer, &QTimer::timeout, m_guard.get(), [this] { reopen(); });
}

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

void TDSClientCallbackChannelManager::setRetryPauses(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstPause = std::max(first, std::chrono::milliseconds(1));
    m_longestPause = std::max(longest, m_firstPause);
    m_pause = m_firstPause;
}

std::unique_ptr<dbx::CallbackChannel> TDSClientCallbackChannelManager::makeChannel(QString *error)
{
    bool ok = false;
    const uint port = DSPort.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        if (error)
            *error = QStringLiteral("Geçersiz bağlantı noktası: %1").arg(DSPort);
        return nullptr;
    }
    dbx::CallbackChannel::Settings s;
    s.host = DSHostname.trimmed();
    s.port = quint16(port);
    s.channelName = ChannelName;
    s.managerId = ManagerId;
    s.connectTimeoutMs = m_connectTimeoutMs;
    for (const auto &p : m_properties)
        s.properties.append({p.first, p.second});
    auto channel = std::make_unique<dbx::CallbackChannel>(s);
    // The channel's thread reports its end; the manager's thread decides what follows. A report
    // still queued when the manager ends is dropped with its guard.
    QObject *guard = m_guard.get();
    channel->setClosedHandler([this, guard](const QString &reason) {
        qWarning().noquote() << "push channel ended:" << reason;
        QMetaObject::invokeMethod(
            guard, [this] { channelLost(); }, Qt::QueuedConnection);
    });
    return channel;
}

dbx::CallbackChannel::Handler TDSClientCallbackChannelManager::handler() const
{
    // The channel's thread only enters Execute, which queues the reload to the UI thread. The
    // guard drops pushes that arrive after the callback object is gone.
    QPointer<TGeriBildirim> target = m_callback;
    return [target](const QJsonValue &argument) -> QJsonValue {
        if (!target)
            return QJsonValue(true);
        return target->Execute(argument);
    };
}

bool TDSClientCallbackChannelManager::RegisterCallback(TGeriBildirim *callback, QString *error)
{
    if (!callback) {
        if (error)
            *error = QStringLiteral("Geri bildirim nesnesi yok");
        return false;
    }
    m_closed = false;
    m_callback = callback;
    if (!m_channel) {
        m_channel = makeChannel(error);
        if (!m_channel)
            return false; // a setting no later try can mend
    }
    if (m_channel->registerCallback(callback->name(), handler(), error))
        return true;
    // Not reachable, or refused: a channel that does not listen is tried again later; one that
    // listens keeps listening.
    if (!m_channel->isListening()) {
        m_channel.reset();
        scheduleReopen();
    }
    return false;
}

bool TDSClientCallbackChannelManager::isListening() const
{
    return m_channel && m_channel->isListening();
}

void TDSClientCallbackChannelManager::close()
{
    m_closed = true;
    m_reopenTimer->stop();
    joinReopen();
    if (m_tried)
        m_tried->close();
    if (m_channel)
        m_channel->close();
}

void TDSClientCallbackChannelManager::channelLost()
{
    if (m_closed || m_reopenThread.joinable() || (m_channel && m_channel->isListening()))
        return;
    scheduleReopen();
}

void TDSClientCallbackChannelManager::scheduleReopen()
{
    if (m_closed || !m_callback || m_reopenTimer->isActive())
        return;
    m_reopenTimer->start(m_pause);
    m_pause = std::min(m_pause * 2, m_longestPause);
}

void TDSClientCallbackChannelManager::reopen()
{
    if (m_closed || !m_callback || m_reopenThread.joinable())
        return;
    ++m_reopenAttempts;
    // The old channel has ended; its thread is waited for here, before a new one starts.
    if (m_channel) {
        m_channel->close();
        m_channel.reset();
    }
    std::unique_ptr<dbx::CallbackChannel> channel = makeChannel(nullptr);
    if (!channel)
        return;
    const QString name = m_callback->name();
    // Opening blocks for as long as the server takes to answer (or the connect timeout): off the
    // manager's thread. The try keeps its channel in m_tried, which the manager's thread reads only
    // after joining it; close() waits for it.
    m_tried = std::move(channel);
    m_reopenThread = std::thread([this, name, handler = handler()] {
        QString error;
        if (!m_tried->registerCallback(name, handler, &error)) {
            qWarning().noquote() << "push channel not opened again:" << error;
            m_tried.reset();
        }
        QMetaObject::invokeMethod(
            m_guard.get(), [this] { reopened(); }, Qt::QueuedConnection);
    });
}

void TDSClientCallbackChannelManager::reopened()
{
    joinReopen();
    std::unique_ptr<dbx::CallbackChannel> channel = std::move(m_tried);
    if (m_closed) {
        if (channel)
            channel->close();
        return;
    }
    if (!channel) {
        scheduleReopen();
        return;
    }
    m_channel = std::move(channel);
    ++m_reopenings;
    m_pause = m_firstPause;
    qInfo().noquote() << "push channel listening again";
    // It may have ended again while the try was finishing.
    if (!m_channel->isListening())
        scheduleReopen();
}

void TDSClientCallbackChannelManager::joinReopen()
{
    if (m_reopenThread.joinable())
        m_reopenThread.join();
}

} // namespace velkor
