#pragma once
// Shared pieces for the server and push-channel tests: a started in-process server, a client
// session on it, and a raw socket for bytes no well-behaved client would send.

#include "dbx/clientsession.h"
#include "dbx/server.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dbxtest {

inline QList<dbx::ConnectionProperty> connectionProperties()
{
    return {{QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
            {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
            {QStringLiteral("Filters"), QStringLiteral("{}")}};
}

inline std::unique_ptr<dbx::ClientSession> openClient(quint16 port, int readTimeoutMs = 10000)
{
    dbx::ClientSession::Options o;
    o.readTimeoutMs = readTimeoutMs;
    o.connectTimeoutMs = 10000;
    auto s = std::make_unique<dbx::ClientSession>(o);
    s->open(QStringLiteral("127.0.0.1"), port, connectionProperties());
    return s;
}

// Waits (bounded) until `done` holds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// A raw connection: writes bytes, reads whatever comes back within a time.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        m_connected = m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_connected; }
    void write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(2000);
    }
    // Reads until `enough` says the bytes so far suffice, the peer closes, or the time is up.
    QByteArray read(const std::function<bool(const QByteArray &)> &enough, int timeoutMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!enough(m_in) && t.elapsed() < timeoutMs) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(50) &&
                m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            m_in += m_socket.readAll();
        }
        return m_in;
    }
    QByteArray take()
    {
        QByteArray out = m_in;
        m_in.clear();
        return out;
    }
    bool closedByPeer(int timeoutMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return true;
            m_socket.waitForReadyRead(50);
            m_in += m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_in;
    bool m_connected = false;
};

} // namespace dbxtest
