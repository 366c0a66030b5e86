/*
 * Implements ContentDecoder over zlib. The constructor picks the coding from the header text,
 * feed() inflates each chunk into the caller's buffer, and finish() tells whether the stream
 * reached its end. The zlib stream is created on the first feed that holds at least two bytes,
 * because a deflate body must be inspected to tell a zlib header from bare deflate data; until
 * then the bytes wait in m_pending. Any error is kept in m_error and makes every later feed()
 * fail.
 */
#include "app/update/updatedecoder.h"

#include <zlib.h>

#include <cstring>

namespace velkor {

struct ContentDecoder::Stream
{
    z_stream z;
    // Zeroes the stream so that zalloc, zfree and opaque are null and zlib uses its default
    // allocator; the destructor releases what inflateInit2 set up.
    Stream() { std::memset(&z, 0, sizeof z); }
    ~Stream() { inflateEnd(&z); }
};

namespace {

// A zlib header has compression method 8 in the low nibble of the first byte and a window field of
// at most 7 in its high nibble, and the two bytes read as a big-endian 16-bit number are divisible
// by 31.
bool isZlibHeader(unsigned char cmf, unsigned char flg)
{
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

} // namespace

ContentDecoder::ContentDecoder(const QByteArray &contentEncoding)
{
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (coding.isEmpty() || coding == "identity")
        m_kind = Kind::Identity;
    else if (coding == "gzip" || coding == "x-gzip")
        m_kind = Kind::Gzip;
    else if (coding == "deflate")
        m_kind = Kind::Deflate;
    else {
        // The error is set at once, so the very first feed() already fails.
        m_kind = Kind::Unknown;
        m_error = QStringLiteral("Bilinmeyen içerik kodlaması: %1").arg(QString::fromLatin1(coding));
    }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::start(const QByteArray &firstBytes)
{
    // Adding 16 to 15 window bits makes inflate take only a gzip wrapper; for deflate, 15 means a
    // zlib wrapper and -15 means bare deflate data.
    int windowBits = 15 + 16; // gzip wrapping only
    if (m_kind == Kind::Deflate) {
        const auto cmf = static_cast<unsigned char>(firstBytes.at(0));
        const auto flg = static_cast<unsigned char>(firstBytes.at(1));
        windowBits = isZlibHeader(cmf, flg) ? 15 : -15;
    }
    m_stream = std::make_unique<Stream>();
    if (inflateInit2(&m_stream->z, windowBits) != Z_OK) {
        m_error = QStringLiteral("Sıkıştırma çözücüsü başlatılamadı");
        m_stream.reset();
        return false;
    }
    return true;
}

bool ContentDecoder::feed(const QByteArray &in, QByteArray &out)
{
    if (!m_error.isEmpty())
        return false;
    if (m_kind == Kind::Identity) {
        out.append(in);
        return true;
    }

    QByteArray data = in;
    if (!m_stream) {
        // Example: a first chunk of one byte returns true with no output, and when a 99-byte chunk
        // follows, all 100 bytes are decoded together.
        m_pending.append(in);
        if (m_pending.size() < 2)
            return true;
        data = m_pending;
        m_pending.clear();
        if (!start(data))
            return false;
    }

    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    char buffer[64 * 1024];
    while (z.avail_in > 0) {
        if (m_ended) {
            // Another gzip member may follow; anything else after a complete body is ignored.
            if (m_kind == Kind::Gzip && z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
                // inflateReset keeps the gzip window setting, so the next member is decoded like
                // the first.
                inflateReset(&z);
                m_ended = false;
            } else {
                break;
            }
        }
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        if (rc == Z_STREAM_END) {
            m_ended = true;
            continue;
        }
        // No input left with Z_BUF_ERROR only means more input is needed, not bad data.
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
        if (rc != Z_OK) {
            m_error =
                QStringLiteral("Sıkıştırılmış veri bozuk: %1").arg(QString::fromLatin1(z.msg ? z.msg : "inflate"));
            return false;
        }
    }
    // Output still held back by zlib although the input is used up.
    while (!m_ended && z.avail_in == 0) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const auto produced = static_cast<qsizetype>(sizeof buffer - z.avail_out);
        out.append(buffer, produced);
        if (rc == Z_STREAM_END)
            m_ended = true;
        if (produced == 0 || (rc != Z_OK && rc != Z_STREAM_END))
            break;
    }
    return true;
}

bool ContentDecoder::finish()
{
    switch (m_kind) {
    case Kind::Identity:
        return true;
    case Kind::Unknown:
        return false;
    case Kind::Gzip:
    case Kind::Deflate:
        break;
    }
    if (!m_error.isEmpty())
        return false;
    if (!m_stream) {
        // A body with nothing fed counts as empty; a single pending byte counts as cut off.
        if (m_pending.isEmpty())
            return true; // an empty body
        m_error = QStringLiteral("Sıkıştırılmış veri eksik");
        return false;
    }
    if (!m_ended) {
        m_error = QStringLiteral("Sıkıştırılmış veri eksik");
        return false;
    }
    return true;
}

} // namespace velkor
