#pragma once
// A tiny HTTP responder on loopback for the IP lookup: each incoming connection gets the next
// behaviour of a script (the last one repeats), so a test can make the first attempts fail.

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <atomic>

namespace velkor::test {

class IpResponder : public QObject
{
public:
    enum class Behaviour {
        Answer,      // 200 with `answer` as the body
        Close,       // drops the connection without a word
        ServerError, // 500
        Silent,      // accepts and never answers
    };

    explicit IpResponder(QList<Behaviour> script, QByteArray answer = "  85.105.12.34 \r\n")
        : m_script(std::move(script))
        , m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRequest(s); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ip.php").arg(m_server.serverPort())); }
    int requests() const { return m_requests.load(); }
    QByteArray lastPath() const { return m_lastPath; }

private:
    void onRequest(QTcpSocket *s)
    {
        m_buffer[s] += s->readAll();
        if (!m_buffer[s].contains("\r\n\r\n"))
            return;
        const QByteArray head = m_buffer.take(s);
        m_lastPath = head.split(' ').value(1);
        const int n = m_requests++;
        const Behaviour b = m_script.isEmpty() ? Behaviour::Answer : m_script.value(n, m_script.last());
        switch (b) {
        case Behaviour::Answer:
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(m_answer.size()) + "\r\n\r\n" + m_answer);
            s->disconnectFromHost();
            break;
        case Behaviour::Close:
            s->abort();
            break;
        case Behaviour::ServerError:
            s->write("HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            s->disconnectFromHost();
            break;
        case Behaviour::Silent:
            break;
        }
    }

    QTcpServer m_server;
    QList<Behaviour> m_script;
    QByteArray m_answer;
    QHash<QTcpSocket *, QByteArray> m_buffer;
    std::atomic<int> m_requests{0};
    QByteArray m_lastPath;
};

} // namespace velkor::test
