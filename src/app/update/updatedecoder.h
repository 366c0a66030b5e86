#pragma once
// Undoes the content coding of an HTTP answer as its bytes arrive: "gzip" (also "x-gzip", and
// several gzip members one after the other), "deflate" (zlib-wrapped, or the bare deflate data
// some servers send instead) and no coding ("identity" or no header). The download asks for
// "gzip, deflate" itself, so the network layer hands the body over still coded.

#include <QByteArray>
#include <QString>

#include <memory>

namespace velkor {

class ContentDecoder
{
public:
    // `contentEncoding` is the answer's Content-Encoding header (case and blanks do not matter).
    explicit ContentDecoder(const QByteArray &contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Decodes `in` and appends the result to `out`. False (with error()) for a coding this class
    // does not know or for data that is not valid in the coding; the decoder is then unusable.
    bool feed(const QByteArray &in, QByteArray &out);
    // True when everything fed so far forms a complete coded body. A compressed stream cut off
    // before its end is not complete.
    bool finish();
    QString error() const { return m_error; }

private:
    enum class Kind { Identity, Gzip, Deflate, Unknown };
    bool start(const QByteArray &firstBytes);

    struct Stream;
    Kind m_kind = Kind::Identity;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_pending; // the first bytes of a "deflate" body, until its wrapping is known
    bool m_ended = false;
    QString m_error;
};

} // namespace velkor
