#pragma once
// The byte stream one server session talks over. The engine serves accepted sockets through
// SocketLink; anything else that hands over received bytes and takes replies will do, so the whole
// session can also be driven from memory.

#include <QByteArray>

#include <atomic>

class QTcpSocket;

namespace dbx {

class SessionLink
{
public:
    virtual ~SessionLink() = default;
    // Bytes received and not yet read.
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    // Waits up to `ms` for more bytes; false when none arrived in that time.
    virtual bool waitForReadyRead(int ms) = 0;
    // False once the peer has gone or the link broke (bytes already received can still be read).
    virtual bool isOpen() const = 0;
    // Writes every byte and waits for them to leave; false when they could not (the link broke,
    // the peer stopped reading for too long, or `stopping` became true meanwhile).
    virtual bool write(const QByteArray &bytes, const std::atomic<bool> &stopping) = 0;
};

// A connected socket, used with blocking waits on the thread that owns it.
class SocketLink : public SessionLink
{
public:
    explicit SocketLink(QTcpSocket &socket)
        : m_socket(socket)
    {}

    qint64 bytesAvailable() const override;
    QByteArray readAll() override;
    bool waitForReadyRead(int ms) override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes, const std::atomic<bool> &stopping) override;

private:
    QTcpSocket &m_socket;
};

} // namespace dbx
