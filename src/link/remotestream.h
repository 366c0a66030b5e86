#pragma once
// Stream results of remote methods. A stream always comes with the length the server reports for
// it; its content is used only when the bytes read match that length.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace velkor {

inline constexpr qint64 kStreamChunkSize = 1024;

// Reads `stream` from its start in chunks of 1024 bytes until a read returns fewer, then compares
// the count with `reportedLength`. Returns the bytes when they match; nothing when the reported
// length is 0 or below (nothing to read), when the count differs, or when the stream cannot be
// read. The caller drops a missing content without a message.
std::optional<QByteArray> readReportedStream(QIODevice &stream, qint64 reportedLength);

struct RemoteStream
{
    QByteArray stream; // the stream's bytes as received
    qint64 boy = 0;    // the length the server reported (the method's out Int64)

    // The content, read and checked as readReportedStream does.
    std::optional<QByteArray> bytes() const;
};

// BelgeIndir also names the file.
struct RemoteDocument : RemoteStream
{
    QString adi;
};

} // namespace velkor
