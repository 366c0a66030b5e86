#pragma once
// Sans-I/O envelope reader: feed it bytes as they arrive, take complete messages out.
//
//   dbx::EnvelopeReader r(dbx::EnvelopeReader::Handshake::ServerAck);
//   r.feed(socket.readAll());
//   while (auto m = r.take()) handle(*m);
//
// Messages are JSON-like objects written back to back. Text is Latin-1 (one byte per character)
// with backslash escapes. Inside arrays named "data", "callback" and "metadata" a leading number is a
// byte count, plain or blank-padded: after the comma exactly that many raw bytes follow (see
// Node::block). An error reply {"error":{…} is complete at the inner '}' (its outer brace is never
// written); a stray '}' right after such a reply is skipped, in case a peer does close it.
//
// A message split at any byte boundary parses identically, and at about the cost of one piece: the
// parse of an incomplete message goes on where it stopped when more bytes arrive. Every size is bounded by Limits: a
// violation throws ProtocolError, after which the reader is unusable (the stream has lost its framing).

#include "dbx/message.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace dbx {

class MessageParser;

struct EnvelopeLimits
{
    int maxDepth = 64;                    // nesting of objects and arrays
    qsizetype maxStringBytes = 1 << 20;   // one string or number token, before unescaping
    qsizetype maxBlockBytes = 16 << 20;   // |count| of one binary block
    qsizetype maxMessageBytes = 64 << 20; // one whole message
    qsizetype maxNodes = 1 << 20;         // values in one message
};

class EnvelopeReader
{
public:
    enum class Handshake {
        None,        // the stream starts with the first message
        ServerAck,   // client side: the stream must start with 06 00 00 00 00
        ClientHello, // server side: the stream may start with 05 05 05 05 05 (skipped when present)
    };

    explicit EnvelopeReader(Handshake handshake = Handshake::None, EnvelopeLimits limits = {});
    ~EnvelopeReader();
    EnvelopeReader(EnvelopeReader &&) noexcept;
    EnvelopeReader &operator=(EnvelopeReader &&) noexcept;

    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }

    // The next complete message, or nothing when more bytes are needed. Throws ProtocolError.
    std::optional<Node> take();

    // Whether the handshake bytes were seen (ClientHello: whether the client sent them; they are
    // known only once five bytes or a first message arrived).
    bool handshakeSeen() const { return m_handshakeSeen; }
    // ServerAck/ClientHello: whether the handshake phase is over.
    bool handshakeDone() const { return m_handshake == Handshake::None || m_handshakeDecided; }
    // Bytes received but not yet part of a taken message.
    qsizetype buffered() const { return m_buffer.size() - m_pos; }

private:
    bool settleHandshake();

    Handshake m_handshake;
    EnvelopeLimits m_limits;
    QByteArray m_buffer;
    qsizetype m_pos = 0;                     // start of the next message in m_buffer
    qsizetype m_needed = 0;                  // no parse is tried until the buffer holds this many bytes
    std::unique_ptr<MessageParser> m_parser; // the message being read, kept between feeds
    bool m_handshakeSeen = false;
    bool m_handshakeDecided = false;
    bool m_afterError = false; // the previous message was an error reply
    bool m_broken = false;
};

} // namespace dbx
