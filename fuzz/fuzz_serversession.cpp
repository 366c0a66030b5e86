// Server session engine: the bytes of one client connection, delivered in pieces as a socket would,
// drive a whole session over a registry of sample methods. Whatever arrives, the session ends
// without a crash, a hang or an escaping exception, and everything it wrote back reads as a
// well-formed stream on the client's side.
#include "dbx/envelopereader.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"
#include "dbx/serversession.h"
#include "dbx/sessionlink.h"
#include "sessionmethods.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One connection's bytes in memory: each read hands over the next piece; once they are all taken
// the peer has closed. Replies are kept for checking.
class MemoryLink : public dbx::SessionLink
{
public:
    explicit MemoryLink(std::vector<QByteArray> pieces)
        : m_pieces(std::move(pieces))
    {}

    qint64 bytesAvailable() const override { return m_next < m_pieces.size() ? m_pieces[m_next].size() : 0; }
    QByteArray readAll() override { return m_next < m_pieces.size() ? m_pieces[m_next++] : QByteArray(); }
    bool waitForReadyRead(int) override { return false; } // everything that will come is queued
    bool isOpen() const override { return m_next < m_pieces.size(); }
    bool write(const QByteArray &bytes, const std::atomic<bool> &) override
    {
        m_written += bytes;
        return m_written.size() <= kMaxWritten;
    }
    const QByteArray &written() const { return m_written; }

private:
    static constexpr qsizetype kMaxWritten = 16 << 20;
    std::vector<QByteArray> m_pieces;
    size_t m_next = 0;
    QByteArray m_written;
};

const dbx::MethodRegistry &registry()
{
    static const dbx::MethodRegistry *r = [] {
        auto *methods = new dbx::MethodRegistry;
        velkor::fuzz::registerSessionMethods(*methods);
        return methods;
    }();
    return *r;
}

// Pieces of 1..4*seed bytes from a small generator seeded by `seed`; seed 0 delivers everything at once.
std::vector<QByteArray> cut(const char *data, size_t size, uint8_t seed)
{
    std::vector<QByteArray> pieces;
    uint32_t state = seed * 2654435761u + 1;
    for (size_t at = 0; at < size;) {
        size_t n = size - at;
        if (seed != 0) {
            state = state * 1103515245u + 12345u;
            n = std::min(n, size_t(1 + (state >> 16) % (4u * seed)));
        }
        pieces.emplace_back(data + at, qsizetype(n));
        at += n;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    MemoryLink link(cut(reinterpret_cast<const char *>(data) + 1, size - 1, data[0]));
    dbx::ServerOptions options;
    options.maxCallInputBytes = 1 << 20;
    options.maxPendingResultBytes = 4 << 20;
    const std::atomic<bool> stopping{false};
    dbx::ConnectionInfo info;
    info.id = 1;
    info.peerAddress = QStringLiteral("127.0.0.1");
    dbx::ServerSession session(link, registry(), stopping, info, options);
    session.run();

    // The replies are a stream a client can read to its end.
    const QByteArray &out = link.written();
    const bool acked = out.startsWith(dbx::handshake::serverAck());
    dbx::EnvelopeReader reader(acked ? dbx::EnvelopeReader::Handshake::ServerAck
                                     : dbx::EnvelopeReader::Handshake::None);
    reader.feed(out);
    try {
        while (auto m = reader.take())
            if (!m->isObject())
                std::abort();
    } catch (const dbx::ProtocolError &) {
        std::abort();
    }
    if (reader.buffered() != 0)
        std::abort();
    return 0;
}
