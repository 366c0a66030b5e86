/*
 * Wraps a dbx::ClientSession behind the Openable interface. The connection holds only settings
 * until open() checks them and builds a fresh session; close() ends and discards that session.
 * Every setter goes through setSettings, which closes first, so an open session always matches the
 * current settings. A clone copies the settings and nothing else.
 */
#include "link/connection.h"

#include "dbx/clientsession.h"
#include "dbx/errors.h"

#include <limits>
#include <stdexcept>

namespace velkor {

DataSnapConnection::DataSnapConnection(ConnectionSettings settings)
    : m_settings(std::move(settings))
{}

DataSnapConnection::~DataSnapConnection()
{
    close();
}

void DataSnapConnection::setSettings(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
}

void DataSnapConnection::setHostName(const QString &host)
{
    ConnectionSettings s = m_settings;
    s.hostName = host;
    setSettings(s);
}

void DataSnapConnection::setPort(const QString &port)
{
    ConnectionSettings s = m_settings;
    s.port = port;
    setSettings(s);
}

std::unique_ptr<DataSnapConnection> DataSnapConnection::Clone() const
{
    return std::make_unique<DataSnapConnection>(m_settings);
}

void DataSnapConnection::open()
{
    // Opening twice is a no-op; otherwise a session left closed by the server is dropped before
    // the checks below.
    if (isOpen())
        return;
    m_session.reset();
    // A set cancel flag fails the open before any network wait begins.
    if (isCancelled())
        throw dbx::LinkError(QStringLiteral("Bağlantı kullanıcı tarafından bırakıldı"), dbx::LinkError::Cancelled);

    bool ok = false;
    // "9090" gives 9090; "abc", "0" and "70000" all throw invalid_argument, before the host check
    // runs.
    const uint port = m_settings.port.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw std::invalid_argument("Geçersiz bağlantı noktası: " + m_settings.port.toStdString());
    if (m_settings.hostName.trimmed().isEmpty())
        throw dbx::LinkError(QStringLiteral("Sunucu adresi tanımlı değil"), dbx::LinkError::HostNotFound);

    dbx::ClientSession::Options options;
    options.connectTimeoutMs = m_settings.connectTimeoutMs;
    // A read timeout of 0 becomes the largest int, so replies are waited for without limit.
    options.readTimeoutMs = m_settings.readTimeoutMs > 0 ? m_settings.readTimeoutMs : std::numeric_limits<int>::max();
    options.greetingTimeoutMs = m_settings.greetingTimeoutMs;
    options.cancel = m_cancel;

    QList<dbx::ConnectionProperty> properties;
    for (const auto &p : m_settings.properties())
        properties.append({p.first, p.second});

    auto session = std::make_unique<dbx::ClientSession>(options);
    session->open(m_settings.hostName.trimmed(), quint16(port), properties);
    m_session = std::move(session);
    // Counted only after session->open() succeeded: a throwing open leaves m_session empty and the
    // serial unchanged.
    ++m_serial;
}

void DataSnapConnection::close()
{
    if (m_session) {
        m_session->close(); // never throws
        m_session.reset();
    }
}

bool DataSnapConnection::isOpen() const
{
    return m_session && m_session->isOpen();
}

dbx::ClientSession &DataSnapConnection::session()
{
    if (!isOpen())
        throw dbx::LinkError(QStringLiteral("Bağlantı açık değil"), dbx::LinkError::Closed);
    return *m_session;
}

} // namespace velkor
