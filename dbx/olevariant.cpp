/*
 * Converts OleVariant wrappers to and from the byte stream of a Variant field, and builds them
 * from packet bytes or from a QVariant. The encoder writes a one-byte kind (1 empty, 2 plain
 * value, 3 data packet) followed by that kind's little-endian body. The decoder reads the same
 * layout and throws on anything short, unknown or followed by extra bytes. Both directions get
 * fixed widths from valueWidth and report every problem through fail. The decoder either copies a
 * data packet out or points into the caller's stream, which must then outlive the result.
 */
#include "dbx/olevariant.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace dbx {

namespace {

// Every error in this file passes through here, so each message carries the same prefix and the
// call never returns.
[[noreturn]] void fail(const QString &what)
{
    throw DataPacketError(QStringLiteral("Bad OleVariant: %1").arg(what));
}

// Value widths of the plain variant types (VT_I2 and VT_BOOL as 2 bytes are inferred from the
// platform's VARIANT layout; the notes give 4 bytes for integers, which is VT_I4).
int valueWidth(quint32 vt)
{
    // BStr falls to the default and gets -1 because its length is variable, so decode handles BStr
    // before it asks for a width.
    switch (vt) {
    case VarType::Empty:
    case VarType::Null:
        return 0;
    case VarType::I2:
    case VarType::Bool:
        return 2;
    case VarType::I4:
        return 4;
    case VarType::R8:
        return 8;
    default:
        return -1;
    }
}

// Writes exactly four little-endian bytes; for example VT_BOOL (11) becomes 0B 00 00 00.
void appendLe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

OleVariant OleVariant::fromPacket(const QByteArray &bytes)
{
    OleVariant v;
    // Only kind and packet are set; varType and value keep their defaults, which a DataPacket
    // ignores.
    v.kind = Kind::DataPacket;
    v.packet = bytes;
    return v;
}

OleVariant OleVariant::fromValue(const QVariant &value)
{
    OleVariant v;
    v.kind = Kind::Value;
    // A null QVariant becomes VT_NULL with no value before its type is looked at.
    if (value.isNull()) {
        v.varType = VarType::Null;
        return v;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        v.varType = VarType::Bool;
        v.value = value.toBool();
        return v;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    // Every integer metatype, signed or unsigned, goes through toLongLong and must fit 32 bits.
    // For example, a UInt of 3000000000 exceeds 2147483647 and throws. The value is kept as a
    // qint64 even though the type is VT_I4.
    case QMetaType::ULong: {
        bool ok = false;
        const qint64 i = value.toLongLong(&ok);
        if (!ok || i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("integer %1 does not fit a 32-bit variant").arg(value.toString()));
        v.varType = VarType::I4;
        v.value = i;
        return v;
    }
    // A Float is widened and sent as VT_R8, so it never travels as a 4-byte float.
    case QMetaType::Double:
    case QMetaType::Float:
        v.varType = VarType::R8;
        v.value = value.toDouble();
        return v;
    case QMetaType::QString:
        v.varType = VarType::BStr;
        v.value = value.toString();
        return v;
    default:
        fail(QStringLiteral("a %1 value has no variant type").arg(QLatin1String(value.typeName())));
    }
}

namespace {

// Reads one whole wrapper. `used` counts the bytes consumed and must equal the stream size at the
// end. With borrowPacket the packet shares the stream's buffer through fromRawData instead of
// being copied.
OleVariant decode(const QByteArray &stream, bool borrowPacket)
{
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype n = stream.size();
    if (n < 1)
        fail(QStringLiteral("empty stream"));
    OleVariant v;
    // Starts at 1 for the kind byte, so a kind-1 stream is complete at exactly one byte.
    qsizetype used = 1;
    switch (p[0]) {
    case 1:
        v.kind = OleVariant::Kind::Empty;
        break;
    case 2: {
        v.kind = OleVariant::Kind::Value;
        if (n < 5)
            fail(QStringLiteral("variant type cut short"));
        v.varType = qFromLittleEndian<quint32>(p + 1);
        used = 5;
        // BStr is handled before valueWidth because its size comes from a character count rather
        // than a fixed width.
        if (v.varType == VarType::BStr) {
            if (n - used < 4)
                fail(QStringLiteral("string length cut short"));
            const quint32 chars = qFromLittleEndian<quint32>(p + used);
            used += 4;
            // Computed in 64 bits so a huge count cannot overflow. For example, a count of 5 needs
            // 10 bytes after the 9 already read, so the stream must be exactly 19 bytes.
            if (qint64(chars) * 2 > n - used)
                fail(QStringLiteral("string of %1 characters runs past the end").arg(chars));
            QString s(qsizetype(chars), Qt::Uninitialized);
            for (quint32 i = 0; i < chars; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(p + used + 2 * i));
            used += qsizetype(chars) * 2;
            v.value = s;
            break;
        }
        // Empty and Null have width 0, so they pass with nothing read. Any type outside
        // valueWidth's list fails here.
        const int width = valueWidth(v.varType);
        if (width < 0)
            fail(QStringLiteral("variant type %1 is not supported").arg(v.varType));
        if (n - used < width)
            fail(QStringLiteral("value cut short"));
        const uchar *q = p + used;
        switch (v.varType) {
        case VarType::I2:
            v.value = qint64(qFromLittleEndian<qint16>(q));
            break;
        case VarType::I4:
            v.value = qint64(qFromLittleEndian<qint32>(q));
            break;
        case VarType::R8:
            v.value = qFromLittleEndian<double>(q);
            break;
        case VarType::Bool:
            // Any nonzero pattern reads as true, not only the FFFF that encode writes.
            v.value = qFromLittleEndian<quint16>(q) != 0;
            break;
        default:
            break; // empty, null: no value
        }
        used += width;
        break;
    }
    case 3: {
        v.kind = OleVariant::Kind::DataPacket;
        if (n < 9)
            fail(QStringLiteral("packet length cut short"));
        const quint64 len = qFromLittleEndian<quint64>(p + 1);
        used = 9;
        // The 64-bit length is compared as unsigned against the bytes left before it is narrowed.
        // A length larger than the stream therefore fails instead of wrapping. For example, a
        // 13-byte stream allows a length of at most 4.
        if (len > quint64(n - used))
            fail(QStringLiteral("packet of %1 bytes runs past the end").arg(len));
        v.packet = borrowPacket ? QByteArray::fromRawData(stream.constData() + used, qsizetype(len))
                                : stream.mid(used, qsizetype(len));
        used += qsizetype(len);
        break;
    }
    default:
        fail(QStringLiteral("unknown kind %1").arg(p[0]));
    }
    // Extra bytes fail even when the value itself is complete; for example, kind 1 followed by any
    // byte is rejected.
    if (used != n)
        fail(QStringLiteral("%1 bytes after the value").arg(n - used));
    return v;
}

} // namespace

OleVariant decodeOleVariant(const QByteArray &stream)
{
    return decode(stream, false);
}

OleVariant decodeOleVariantInPlace(const QByteArray &stream)
{
    return decode(stream, true);
}

// Builds the stream in the same layout decode reads, one kind byte followed by the little-endian
// body.
QByteArray encodeOleVariant(const OleVariant &v)
{
    QByteArray out;
    switch (v.kind) {
    case OleVariant::Kind::Empty:
        out.append(char(1));
        break;
    case OleVariant::Kind::Value: {
        out.append(char(2));
        appendLe32(out, v.varType);
        switch (v.varType) {
        case VarType::Empty:
        case VarType::Null:
            break;
        case VarType::I2: {
            char b[2];
            // toInt is cut to 16 bits, so a value outside the qint16 range keeps only its low 16
            // bits.
            qToLittleEndian(qint16(v.value.toInt()), b);
            out.append(b, 2);
            break;
        }
        case VarType::I4:
            // The cast through qint32 keeps the low 32 bits of the stored qint64, so -1 is written
            // as FF FF FF FF.
            appendLe32(out, quint32(qint32(v.value.toLongLong())));
            break;
        case VarType::R8: {
            char b[8];
            qToLittleEndian(v.value.toDouble(), b);
            out.append(b, 8);
            break;
        }
        case VarType::Bool: {
            static const char yes[2] = {char(0xFF), char(0xFF)};
            static const char no[2] = {0, 0};
            out.append(v.value.toBool() ? yes : no, 2);
            break;
        }
        case VarType::BStr: {
            const QString s = v.value.toString();
            // s.size() counts UTF-16 units, which matches decode reading one unit per two bytes,
            // so a surrogate pair counts as two.
            appendLe32(out, quint32(s.size()));
            for (QChar c : s) {
                char b[2];
                qToLittleEndian(quint16(c.unicode()), b);
                out.append(b, 2);
            }
            break;
        }
        default:
            fail(QStringLiteral("variant type %1 is not supported").arg(v.varType));
        }
        break;
    }
    case OleVariant::Kind::DataPacket: {
        out.append(char(3));
        char b[8];
        // The length counts only the packet bytes, not the 9-byte kind and length prefix.
        qToLittleEndian(quint64(v.packet.size()), b);
        out.append(b, 8);
        out.append(v.packet);
        break;
    }
    }
    return out;
}

} // namespace dbx
