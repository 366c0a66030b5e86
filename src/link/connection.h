#pragma once
// A DataSnap connection over TCP/IP: the shared connection `bagc` and its clones.
//
// It is closed until opened, and opened only by the link check or by an unguarded call (see
// callshapes.h). It belongs to the thread that opened it: the UI thread for `bagc`, a worker for a
// clone made on that worker. A clone has the same settings and nothing else in common.

#include "common/openable.h"
#include "link/connectionsettings.h"

#include <atomic>
#include <memory>

namespace dbx {
class ClientSession;
}

namespace velkor {

class DataSnapConnection : public Openable
{
public:
    explicit DataSnapConnection(ConnectionSettings settings = {});
    ~DataSnapConnection() override;
    DataSnapConnection(const DataSnapConnection &) = delete;
    DataSnapConnection &operator=(const DataSnapConnection &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    // Changing settings closes the connection first.
    void setSettings(const ConnectionSettings &settings);
    void setHostName(const QString &host);
    void setPort(const QString &port);
    QString hostName() const { return m_settings.hostName; }
    QString port() const { return m_settings.port; }

    // A new, closed connection with the same settings.
    std::unique_ptr<DataSnapConnection> Clone() const;

    // Openable. open() connects and sends the connection properties; it throws dbx::LinkError
    // when the server cannot be reached, dbx::Error for a bad answer, std::invalid_argument for
    // a port that is not a number from 1 to 65535. Opening an open connection does nothing.
    void open() override;
    void close() override;
    bool isOpen() const override;

    // A flag that, once set from any thread, makes every wait of this connection end soon with a
    // dbx::LinkError of kind Cancelled and every later open() fail the same way: how a worker's
    // clone is abandoned. A clone does not share it.
    void setCancelFlag(std::shared_ptr<const std::atomic<bool>> flag) { m_cancel = std::move(flag); }
    bool isCancelled() const { return m_cancel && m_cancel->load(); }

    // The open session; throws dbx::LinkError when the connection is closed.
    dbx::ClientSession &session();
    // Counts the opens: prepared commands belong to one open session (a call object compares).
    quint64 sessionSerial() const { return m_serial; }

private:
    ConnectionSettings m_settings;
    std::unique_ptr<dbx::ClientSession> m_session;
    quint64 m_serial = 0;
    std::shared_ptr<const std::atomic<bool>> m_cancel;
};

} // namespace velkor
