#pragma once
// Shared by the update window and request form tests: the widget application (when the test
// binary has not made one), waiting on the event loop, and a loopback HTTP server that records
// every request head and answers from a script.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace velkor::test {

inline void ensureApplication()
{
    // The web engine reads this when its first view is made; its sandbox refuses to run as root,
    // which is how the tests run here.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "test_app";
    static char *argv[] = {name, nullptr};
    // Never destroyed: tearing the toolkit (and the web engine) down among the static destructors
    // crashes at exit.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool waitUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// One raw HTTP/1.1 answer.
inline QByteArray httpAnswer(int status, const QByteArray &reason, const QByteArray &body,
                             const QList<std::pair<QByteArray, QByteArray>> &headers = {}, bool withLength = true)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    if (withLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
}

class LoopbackHttp
{
public:
    // The answer to a request head; an empty answer keeps the connection open without a word.
    std::function<QByteArray(const QByteArray &head)> answer;
    // Written in pieces of this size, each after the previous one left, to let progress show.
    int pieceSize = 0;
    QList<QByteArray> heads;

    LoopbackHttp()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end + 4);
                    buffer->clear();
                    heads.append(head);
                    const QByteArray reply = answer ? answer(head) : QByteArray();
                    if (reply.isEmpty())
                        return;
                    send(s, reply);
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(path)); }

    // The value of header `name` in request head `head` (names compared without case).
    static QByteArray header(const QByteArray &head, const QByteArray &name)
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

private:
    void send(QTcpSocket *s, const QByteArray &reply)
    {
        if (pieceSize <= 0) {
            s->write(reply);
            s->disconnectFromHost();
            return;
        }
        auto rest = std::make_shared<QByteArray>(reply);
        auto next = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = next;
        QPointer<QTcpSocket> guard(s);
        *next = [this, guard, rest, self] {
            if (!guard)
                return;
            if (rest->isEmpty()) {
                guard->disconnectFromHost();
                return;
            }
            guard->write(rest->left(pieceSize));
            rest->remove(0, pieceSize);
            guard->flush();
            QMetaObject::invokeMethod(
                guard, [again = self.lock()] { (*again)(); }, Qt::QueuedConnection);
        };
        (*next)();
    }

    QTcpServer m_server;
};

} // namespace velkor::test
