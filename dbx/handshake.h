#pragma once
// The transport-filter handshake that opens every connection: the client sends five 05 bytes,
// a server without transport filters answers 06 00 00 00 00. A server must also accept a client
// that starts with its first message instead.

#include <QByteArray>

namespace dbx::handshake {

inline QByteArray clientHello()
{
    return QByteArray(5, '\x05');
}
inline QByteArray serverAck()
{
    return QByteArray("\x06\x00\x00\x00\x00", 5);
}
constexpr qsizetype kLength = 5;

} // namespace dbx::handshake
