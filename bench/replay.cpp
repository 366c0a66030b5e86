/*
 * Records one client–server conversation by standing between the client and the real server,
 * passing bytes both ways unchanged while splitting each direction into messages and keeping the
 * raw reply bytes of connect, prepare, execute and more_blob. ReplayServer later serves those
 * recorded bytes from two loopback listeners: one answers requests message by message, the other
 * writes the execute reply and every blob chunk as soon as a connection arrives. Replies are
 * paired with requests by order, through a queue of the methods that expect one. Each listener
 * runs on its own thread and starts a worker thread per accepted connection; setting m_stop and
 * joining ends them all.
 */
#include "bench/replay.h"

#include "dbx/envelopereader.h"
#include "dbx/envelopewriter.h"
#include "dbx/handshake.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <optional>
#include <stdexcept>

namespace bench {

namespace {

// A listener whose accepted sockets are handed over by descriptor, so each can live on the thread
// that serves it.
class DescriptorServer : public QTcpServer
{
public:
    // Filled by incomingConnection during waitForNewConnection on the same thread; the caller
    // reads it and clears it itself.
    std::vector<qintptr> accepted;

protected:
    // Keeping only the descriptor means no QTcpSocket is made on the listening thread; the worker
    // builds its own socket from it.
    void incomingConnection(qintptr descriptor) override { accepted.push_back(descriptor); }
};

// Splits a byte stream into messages and keeps each message's own bytes beside its parse.
class Splitter
{
public:
    // Limits raised to 1 GiB so that no recorded reply is refused for its size.
    explicit Splitter(dbx::EnvelopeReader::Handshake h)
        : m_reader(h, unlimited())
    {}

    void feed(const QByteArray &bytes)
    {
        // m_raw takes the bytes before the reader does, so it always holds the reader's unparsed
        // bytes plus those already consumed for the message being taken.
        m_raw += bytes;
        m_reader.feed(bytes);
    }
    // The next message and the bytes it came in (the handshake bytes before the first message are
    // not part of it).
    std::optional<std::pair<dbx::Node, QByteArray>> take()
    {
        std::optional<dbx::Node> m = m_reader.take();
        // Done once: when the handshake completes, its prefix is cut from m_raw so that the first
        // message starts at offset 0. It runs before the return on no message, so a handshake that
        // arrives alone is still dropped.
        if (m_reader.handshakeDone() && !m_handshakeDropped) {
            m_handshakeDropped = true;
            if (m_reader.handshakeSeen())
                m_raw.remove(0, dbx::handshake::kLength);
        }
        if (!m)
            return std::nullopt;
        // A message's bytes are everything fed minus what the reader still buffers: with 300 bytes
        // in m_raw and 120 buffered, the first 180 belong to this message and 120 stay for the
        // next.
        const qsizetype used = m_raw.size() - m_reader.buffered();
        QByteArray bytes = m_raw.left(used);
        m_raw.remove(0, used);
        return std::make_pair(std::move(*m), std::move(bytes));
    }
    bool handshakeSeen() const { return m_reader.handshakeSeen(); }

private:
    static dbx::EnvelopeLimits unlimited()
    {
        dbx::EnvelopeLimits l;
        l.maxBlockBytes = l.maxMessageBytes = qsizetype(1) << 30;
        return l;
    }
    dbx::EnvelopeReader m_reader;
    QByteArray m_raw;
    bool m_handshakeDropped = false;
};

QString methodOf(const dbx::Node &request)
{
    const dbx::Node *m = request.find(QStringLiteral("method"));
    // An absent or non-string method gives an empty string, which expectsReply still counts as
    // wanting a reply.
    return m && m->isString() ? m->toString() : QString();
}

bool expectsReply(const QString &method)
{
    // These three get no answer; every other request is taken to get exactly one, which keeps the
    // recorder's queue aligned with the replies.
    return method != QLatin1String("reader_close") && method != QLatin1String("command_close") &&
        method != QLatin1String("disconnect");
}

void writeAll(QTcpSocket &s, const QByteArray &bytes)
{
    s.write(bytes);
    // Blocks until the socket's buffer is empty or a 5 s wait for progress fails.
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {}
}

QByteArray errorReply(const QString &message)
{
    // Built in the ordinary envelope format with name EReplay and code 5, so the client treats it
    // like any server error.
    return dbx::writeMessage(
        dbx::Node::object({{QStringLiteral("error"),
                            dbx::Node::object({{QStringLiteral("name"), dbx::Node::string(QStringLiteral("EReplay"))},
                                               {QStringLiteral("code"), dbx::Node::integer(5)},
                                               {QStringLiteral("message"), dbx::Node::string(message)}})}}));
}

} // namespace

qsizetype Recording::bytes() const
{
    qsizetype n = handshakeAck.size() + connect.size() + prepare.size() + execute.size();
    for (const QByteArray &c : moreBlob)
        n += c.size();
    return n;
}

// ---- recorder ---------------------------------------------------------------------------------

Recorder::Recorder(const QString &host, quint16 port)
{
    // The promise passes the bound port back; the constructor blocks on it until the thread is
    // listening.
    std::promise<quint16> ready;
    std::future<quint16> listening = ready.get_future();
    m_thread = std::thread([this, host, port, ready = std::move(ready)]() mutable {
        DescriptorServer server;
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        // Waits up to 60 s, and only the first accepted connection is recorded.
        if (!server.waitForNewConnection(60000) || server.accepted.empty()) {
            m_error = QStringLiteral("no client came");
            return;
        }
        QTcpSocket client;
        client.setSocketDescriptor(server.accepted.front());
        QTcpSocket upstream;
        upstream.connectToHost(host, port);
        if (!upstream.waitForConnected(10000)) {
            m_error = QStringLiteral("cannot reach the server: %1").arg(upstream.errorString());
            return;
        }
        // Low delay on both sides so small messages are not held back before forwarding.
        client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        upstream.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Splitter requests(dbx::EnvelopeReader::Handshake::ClientHello);
        Splitter replies(dbx::EnvelopeReader::Handshake::ServerAck);
        std::vector<QString> waiting; // requests that expect a reply, oldest first
        bool ackRecorded = false;
        // Bytes pass on as they come, in both directions; the messages are taken apart on the side.
        while (client.state() == QAbstractSocket::ConnectedState || client.bytesAvailable() > 0) {
            bool moved = false;
            // One-millisecond waits let the loop alternate directions without one side blocking
            // the other.
            if (client.bytesAvailable() > 0 || client.waitForReadyRead(1)) {
                const QByteArray bytes = client.readAll();
                // Bytes go upstream before they are parsed, so the parsing only observes the
                // conversation and never changes it.
                writeAll(upstream, bytes);
                requests.feed(bytes);
                while (auto m = requests.take()) {
                    const QString method = methodOf(m->first);
                    if (method == QLatin1String("prepare"))
                        m_recording.preparedText = m->first.member(QStringLiteral("params")).at(3).toString();
                    if (expectsReply(method))
                        waiting.push_back(method);
                }
                moved = true;
            }
            if (upstream.bytesAvailable() > 0 || upstream.waitForReadyRead(1)) {
                const QByteArray bytes = upstream.readAll();
                // The stored ack is the library's constant, kept once the server's first bytes
                // start with it.
                if (!ackRecorded && bytes.startsWith(dbx::handshake::serverAck())) {
                    m_recording.handshakeAck = dbx::handshake::serverAck();
                    ackRecorded = true;
                }
                writeAll(client, bytes);
                replies.feed(bytes);
                while (auto m = replies.take()) {
                    // A reply with no request waiting means the two streams no longer line up, so
                    // recording stops with an error.
                    if (waiting.empty()) {
                        m_error = QStringLiteral("a server message nobody asked for");
                        return;
                    }
                    const QString method = waiting.front();
                    waiting.erase(waiting.begin());
                    // Later connect, prepare or execute replies overwrite earlier ones, more_blob
                    // chunks pile up in order, and replies to other methods are forwarded but not
                    // kept.
                    if (method == QLatin1String("connect"))
                        m_recording.connect = m->second;
                    else if (method == QLatin1String("prepare"))
                        m_recording.prepare = m->second;
                    else if (method == QLatin1String("execute"))
                        m_recording.execute = m->second;
                    else if (method == QLatin1String("more_blob"))
                        m_recording.moreBlob.push_back(m->second);
                }
                moved = true;
            }
            // Stops when a round moved nothing and the server side has closed.
            if (!moved && upstream.state() != QAbstractSocket::ConnectedState)
                break;
        }
    });
    m_port = listening.get();
}

Recorder::~Recorder()
{
    // The thread captures this, so it must finish before the object goes; a joinable std::thread
    // destroyed would end the program.
    if (m_thread.joinable())
        m_thread.join();
}

Recording Recorder::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_error.isEmpty())
        throw std::runtime_error("recording: " + m_error.toStdString());
    if (m_recording.connect.isEmpty() || m_recording.prepare.isEmpty() || m_recording.execute.isEmpty())
        throw std::runtime_error("recording: the conversation holds no complete call");
    return std::move(m_recording);
}

// ---- replay server ----------------------------------------------------------------------------

ReplayServer::ReplayServer(Recording recording)
    : m_recording(std::move(recording))
{
    // Each listener polls every 50 ms to notice m_stop and joins its workers before it returns.
    auto start = [this](bool stream, quint16 *port) {
        std::promise<quint16> ready;
        std::future<quint16> listening = ready.get_future();
        std::thread t([this, stream, ready = std::move(ready)]() mutable {
            DescriptorServer server;
            server.listen(QHostAddress::LocalHost, 0);
            ready.set_value(server.serverPort());
            std::vector<std::thread> workers;
            while (!m_stop) {
                server.waitForNewConnection(50);
                for (qintptr d : server.accepted)
                    workers.emplace_back([this, stream, d] { stream ? pour(d) : answer(d); });
                server.accepted.clear();
            }
            for (std::thread &w : workers)
                w.join();
        });
        *port = listening.get();
        return t;
    };
    m_acceptor = start(false, &m_port);
    m_streamAcceptor = start(true, &m_streamPort);
}

ReplayServer::~ReplayServer()
{
    // m_stop must be set before the joins or the accept loops never end; answer checks it between
    // 50 ms waits too.
    m_stop = true;
    m_acceptor.join();
    m_streamAcceptor.join();
}

void ReplayServer::answer(qintptr descriptor) const
{
    QTcpSocket s;
    s.setSocketDescriptor(descriptor);
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Splitter requests(dbx::EnvelopeReader::Handshake::ClientHello);
    bool acked = false;
    // Index of the next recorded blob chunk; reset by each execute so one connection can run the
    // query again.
    size_t chunk = 0;
    try {
        while (!m_stop) {
            if (s.bytesAvailable() == 0 && !s.waitForReadyRead(50)) {
                if (s.state() != QAbstractSocket::ConnectedState)
                    return;
                continue;
            }
            requests.feed(s.readAll());
            QByteArray out;
            for (;;) {
                auto m = requests.take();
                // The recorded ack goes out once the client hello is seen, even with no complete
                // message yet, ahead of any reply in the same batch.
                if (requests.handshakeSeen() && !acked) {
                    acked = true;
                    out += m_recording.handshakeAck;
                }
                if (!m)
                    break;
                const QString method = methodOf(m->first);
                if (method == QLatin1String("connect")) {
                    out += m_recording.connect;
                } else if (method == QLatin1String("prepare")) {
                    const QString text = m->first.member(QStringLiteral("params")).at(3).toString();
                    // Only the recorded statement gets the recorded prepare reply; any other text
                    // gets an error reply.
                    out += text == m_recording.preparedText
                        ? m_recording.prepare
                        : errorReply(QStringLiteral("%1 was not recorded").arg(text));
                } else if (method == QLatin1String("execute")) {
                    out += m_recording.execute;
                    chunk = 0;
                } else if (method == QLatin1String("more_blob")) {
                    out += chunk < m_recording.moreBlob.size() ? m_recording.moreBlob[chunk++]
                                                               : errorReply(QStringLiteral("no more recorded"));
                } else if (method == QLatin1String("disconnect")) {
                    // disconnect gets no reply of its own, but the replies gathered earlier in
                    // this batch are sent first.
                    writeAll(s, out);
                    s.disconnectFromHost();
                    return;
                } else if (expectsReply(method)) {
                    out += errorReply(QStringLiteral("%1 was not recorded").arg(method));
                }
            }
            // All replies for one read leave in a single write.
            if (!out.isEmpty())
                writeAll(s, out);
        }
    } catch (const std::exception &) {
        // Any exception from reading or parsing drops the connection at once.
        s.abort();
    }
}

void ReplayServer::pour(qintptr descriptor) const
{
    QTcpSocket s;
    s.setSocketDescriptor(descriptor);
    // No request is read here, so the client measures only reading the reply stream.
    writeAll(s, m_recording.execute);
    for (const QByteArray &c : m_recording.moreBlob)
        writeAll(s, c);
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState)
        s.waitForDisconnected(5000);
}

} // namespace bench
