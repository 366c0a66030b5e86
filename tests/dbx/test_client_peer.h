#pragma once
// A scripted stand-in for a DataSnap server on loopback: it answers the handshake and hands every
// request to the test's script, which replies with raw bytes. It runs on a thread of its own with
// blocking sockets, so the client under test can block as it does in the program.

#include "dbx/envelopereader.h"
#include "dbx/envelopewriter.h"
#include "dbx/handshake.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace dbx::test {

class PeerLink
{
public:
    PeerLink(QTcpSocket &s, EnvelopeReader &r, bool answerHandshake)
        : m_socket(s)
        , m_reader(r)
        , m_answerHandshake(answerHandshake)
    {}
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(5000)) {}
    }
    void send(const Node &message) { send(writeMessage(message)); }
    // The next request, or nothing once the client has gone.
    std::optional<Node> read()
    {
        for (;;) {
            if (auto m = m_reader.take())
                return m;
            if (m_reader.handshakeSeen() && m_answerHandshake) {
                m_answerHandshake = false;
                send(handshake::serverAck());
            }
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            // Requests may already wait in the socket's buffer (read while a reply was written).
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(10000))
                return std::nullopt;
            m_reader.feed(m_socket.readAll());
        }
    }
    void drop() { m_socket.abort(); }

private:
    QTcpSocket &m_socket;
    EnvelopeReader &m_reader;
    bool m_answerHandshake;
};

class FakePeer
{
public:
    // Called for every request except connect (answered with handle 7) and disconnect.
    using Script = std::function<void(PeerLink &link, const Node &request)>;

    explicit FakePeer(Script script, bool answerHandshake = true)
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        m_thread = std::thread([this, script = std::move(script), answerHandshake, port = std::move(port)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            port.set_value(server.serverPort());
            if (!server.waitForNewConnection(10000))
                return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            EnvelopeReader reader(EnvelopeReader::Handshake::ClientHello);
            PeerLink link(*socket, reader, answerHandshake);
            while (auto request = link.read()) {
                m_requests.push_back(*request);
                const QString method = request->find("method") ? request->member("method").toString() : QString();
                if (method == QLatin1String("connect")) {
                    link.send(resultMessage({Node::integer(7), Node::string("DataSnap"), Node::integer(2)}));
                    continue;
                }
                if (method == QLatin1String("disconnect")) {
                    m_disconnected = true;
                    break;
                }
                script(link, *request);
            }
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(2000);
        });
        m_port = ready.get();
    }

    ~FakePeer()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    quint16 port() const { return m_port; }
    // Read them only after the client is done (the thread has been joined or the session closed).
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    const std::vector<Node> &requests() const { return m_requests; }
    bool disconnected() const { return m_disconnected; }

private:
    std::thread m_thread;
    quint16 m_port = 0;
    std::vector<Node> m_requests;
    std::atomic<bool> m_disconnected = false;
};

} // namespace dbx::test
