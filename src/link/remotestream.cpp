/*
 * Reads a whole stream into memory and keeps it only if its byte count equals the length the
 * server announced. RemoteStream::bytes wraps its held bytes in a read-only buffer and runs the
 * same check on them.
 */
#include "link/remotestream.h"

#include <QBuffer>

namespace velkor {

std::optional<QByteArray> readReportedStream(QIODevice &stream, qint64 reportedLength)
{
    if (reportedLength <= 0)
        return std::nullopt;
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (!stream.isSequential() && !stream.seek(0))
        return std::nullopt;

    QByteArray content;
    char chunk[kStreamChunkSize];
    for (;;) {
        const qint64 n = stream.read(chunk, kStreamChunkSize);
        if (n < 0)
            return std::nullopt;
        // Never keep more than was announced: a stream that runs on is wrong anyway.
        if (content.size() + n > reportedLength)
            return std::nullopt;
        content.append(chunk, qsizetype(n));
        // A short read marks the end. For example, 2500 reported bytes arrive as 1024, 1024 and
        // 452, and the loop stops after the 452.
        if (n < kStreamChunkSize)
            break;
    }
    if (content.size() != reportedLength)
        return std::nullopt;
    return content;
}

std::optional<QByteArray> RemoteStream::bytes() const
{
    QByteArray copy = stream;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readReportedStream(buffer, boy);
}

} // namespace velkor
