#pragma once
// The OleVariant wrapper that travels in a Variant field's stream:
//   kind 1: empty (nothing follows)
//   kind 2: a plain variant: 4-byte LE variant type, then the value
//   kind 3: a data packet: 8-byte LE length, then the packet bytes
// Plain variant values: VT_EMPTY and VT_NULL carry nothing; VT_I2 2 bytes LE; VT_I4 4 bytes LE;
// VT_R8 an 8-byte LE double; VT_BOOL 2 bytes LE (0 false, anything else true; written FFFF);
// VT_BSTR a 4-byte LE character count then UTF-16LE. Other variant types are an error.

#include "dbx/datapacket.h"

#include <QByteArray>
#include <QVariant>

namespace dbx {

namespace VarType {
enum : quint32 { Empty = 0, Null = 1, I2 = 2, I4 = 3, R8 = 5, BStr = 8, Bool = 11 };
}

struct OleVariant
{
    enum class Kind { Empty = 1, Value = 2, DataPacket = 3 };

    Kind kind = Kind::Empty;
    quint32 varType = VarType::Empty; // Kind::Value only
    QVariant value;                   // Kind::Value: null QVariant for VT_EMPTY/VT_NULL, qint64, double, bool, QString
    QByteArray packet;                // Kind::DataPacket: the packet bytes

    static OleVariant empty() { return {}; }
    static OleVariant fromPacket(const QByteArray &bytes);
    // Picks the variant type from the QVariant: null → VT_NULL, bool → VT_BOOL, integers → VT_I4
    // (a value outside 32 bits is an error), floating → VT_R8, text → VT_BSTR.
    static OleVariant fromValue(const QVariant &v);
};

// Throws DataPacketError on a malformed or unsupported stream (also for trailing bytes).
OleVariant decodeOleVariant(const QByteArray &stream);
// The same without copying a data packet out of the stream: OleVariant::packet then points into
// `stream`'s bytes, which must stay unchanged while it is used (a big result is read in place).
OleVariant decodeOleVariantInPlace(const QByteArray &stream);
QByteArray encodeOleVariant(const OleVariant &v);

} // namespace dbx
