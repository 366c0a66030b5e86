#include "dbx/sessionlink.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace dbx {

namespace {
constexpr int kPollMs = 200;
// How long a write may wait for a client that does not read before the connection is dropped.
constexpr int kWriteTimeoutMs = 60000;
} // namespace

qint64 SocketLink::bytesAvailable() const
{
    return m_socket.bytesAvailable();
}

QByteArray SocketLink::readAll()
{
    return m_socket.readAll();
}

bool SocketLink::waitForReadyRead(int ms)
{
    return m_socket.waitForReadyRead(ms);
}

bool SocketLink::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool SocketLink::write(const QByteArray &bytes, const std::atomic<bool> &stopping)
{
    if (m_socket.write(bytes) != bytes.size())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (m_socket.bytesToWrite() > 0) {
        if (m_socket.waitForBytesWritten(kPollMs))
            continue;
        if (!isOpen() || stopping || timer.elapsed() > kWriteTimeoutMs)
            return false;
    }
    return true;
}

} // namespace dbx
