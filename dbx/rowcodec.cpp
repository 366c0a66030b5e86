/*
 * Encodes and decodes row fields, each made of a header byte and a payload. The header bits select
 * null, a tiny value with its length in the low five bits, a big value with a two-byte length,
 * JSON with a four-byte length, or the deferred and callback forms. writeValue appends one field
 * per DBX type. Length-prefixed writers cut a payload longer than the inline limit and return the
 * rest to the caller. RowReader::readField parses one field into a FieldView whose payload points
 * into the row, and the decode functions turn that view into typed values, either as a QVariant or
 * pushed straight into a RowSink by decodeAnyInto. Numbers travel as big-endian magnitudes with
 * the sign in the header's PositiveOrMore bit.
 */
#include "dbx/rowcodec.h"

#include "dbx/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace dbx {

namespace {

// Appends the low `bytes` bytes of v, most significant first. For example, v=0x1234 with bytes=2
// appends 12 34, and bytes=0 appends nothing.
void appendBE(QByteArray &row, quint64 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        row += char((v >> (8 * i)) & 0xFF);
}

// Header and payload for a length-prefixed field: tiny up to 31 bytes when `tinyAllowed`,
// else `10 hi lo`; a payload above `inlineLimit` (or 65535) is cut, written with the "more"
// header, and the rest returned.
QByteArray writeLengthPrefixed(QByteArray &row, const QByteArray &payload, bool tinyAllowed, qsizetype inlineLimit)
{
    // An empty payload is a tiny header with length 0 and nothing left over, even when tinyAllowed
    // is false.
    if (payload.isEmpty()) {
        row += char(FieldHeader::Tiny);
        return {};
    }
    // A negative limit means the limit comes from the row's current size, so the field fits in
    // what is left of the row buffer.
    if (inlineLimit < 0)
        inlineLimit = inlineLimitAt(row.size());
    // Clamped to 1..65535 so the two-byte big length can hold it and every cut makes progress.
    const qsizetype limit = std::max<qsizetype>(1, std::min<qsizetype>(inlineLimit, 0xFFFF));
    // For example, a 100000-byte payload with limit 65535 writes a big header with PositiveOrMore,
    // the length FF FF and 65535 bytes, and returns the other 34465 bytes.
    if (payload.size() > limit) {
        row += char(FieldHeader::Big | FieldHeader::PositiveOrMore);
        appendBE(row, quint64(limit), 2);
        row.append(payload.constData(), limit);
        return payload.mid(limit);
    }
    // Tiny headers are used only when the caller allows them. writeBytes passes false, so even a
    // 5-byte blob is written as a big header followed by 00 05.
    if (tinyAllowed && payload.size() <= 31) {
        row += char(FieldHeader::Tiny | payload.size());
    } else {
        row += char(FieldHeader::Big);
        appendBE(row, quint64(payload.size()), 2);
    }
    row += payload;
    return {};
}

void writeMagnitude(QByteArray &row, bool negative, quint64 magnitude)
{
    // n is the count of significant bytes, and 0 for zero. For example, 300 (0x012C) gives n=2, so
    // the field is the header Tiny|PositiveOrMore|2 followed by 01 2C; a negative value clears
    // PositiveOrMore.
    int n = 0;
    for (quint64 m = magnitude; m; m >>= 8)
        ++n;
    row += char((negative ? FieldHeader::Tiny : (FieldHeader::Tiny | FieldHeader::PositiveOrMore)) | n);
    appendBE(row, magnitude, n);
}

quint64 magnitudeOf(const FieldView &f)
{
    if (f.form != RawField::Form::Value)
        throw ProtocolError(QStringLiteral("Expected a number field"));
    // At most 8 big-endian bytes are read; an empty payload gives 0.
    if (f.payload.size() > 8)
        throw ProtocolError(QStringLiteral("Number field of %1 bytes").arg(f.payload.size()));
    quint64 m = 0;
    for (char c : f.payload)
        m = (m << 8) | quint8(c);
    return m;
}

// IEEE bits, trailing zero bytes dropped, sign in the header as well.
void writeFloatBits(QByteArray &row, quint64 bits, int width)
{
    QByteArray bytes;
    appendBE(bytes, bits, width);
    // For example, 1.0 as a double is 3FF0000000000000, which shrinks to the two bytes 3F F0, and
    // 0.0 shrinks to no bytes.
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    // The sign comes from the IEEE sign bit in the first byte. For example, -0.0 is stored as the
    // single byte 80 with a negative header.
    const bool negative = (quint8(bytes.isEmpty() ? 0 : bytes.at(0)) & 0x80) != 0;
    row += char((negative ? FieldHeader::Tiny : (FieldHeader::Tiny | FieldHeader::PositiveOrMore)) | bytes.size());
    row += bytes;
}

quint64 floatBits(const FieldView &f, int width)
{
    if (f.form != RawField::Form::Value)
        throw ProtocolError(QStringLiteral("Expected a floating-point field"));
    if (f.payload.size() > width)
        throw ProtocolError(QStringLiteral("Floating-point field of %1 bytes").arg(f.payload.size()));
    // Missing trailing bytes come back as zeros, which undoes writeFloatBits. The header flag is
    // not read because the bits carry the sign.
    quint64 bits = 0;
    for (int i = 0; i < width; ++i)
        bits = (bits << 8) | (i < f.payload.size() ? quint8(f.payload[i]) : 0u);
    return bits;
}

const QDate kEpoch(1970, 1, 1);

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward negative infinity, unlike C++ division. For example, floorDiv(-1500, 1000) is
    // -2 where -1500/1000 is -1, so times before the epoch split correctly.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

// ---- writers -------------------------------------------------------------------------------

qsizetype inlineLimitAt(qsizetype offset)
{
    // Three bytes are kept for a big header. When fewer than kMinInline bytes remain, kMinInline
    // is still returned, so a field near the end of the row is not cut to almost nothing.
    const qsizetype left = kRowBufferSize - offset - 3;
    return left < kMinInline ? kMinInline : std::min<qsizetype>(left, 0xFFFF);
}

void writeNull(QByteArray &row)
{
    row += char(FieldHeader::Null);
}

void writeSigned(QByteArray &row, qint64 v)
{
    // The negation is done in unsigned arithmetic, so the smallest qint64 becomes the magnitude
    // 2^63 without signed overflow.
    if (v < 0)
        writeMagnitude(row, true, quint64(0) - quint64(v));
    else
        writeMagnitude(row, false, quint64(v));
}

void writeUnsigned(QByteArray &row, quint64 v)
{
    writeMagnitude(row, false, v);
}

void writeBoolean(QByteArray &row, bool v)
{
    // No payload is written; the flag bit alone carries the value, and decodeBoolean reads it.
    row += char(v ? (FieldHeader::Tiny | FieldHeader::PositiveOrMore) : FieldHeader::Tiny);
}

void writeDouble(QByteArray &row, double v)
{
    quint64 bits;
    // memcpy copies the bit pattern without breaking aliasing rules; writeSingle does the same for
    // 4 bytes.
    std::memcpy(&bits, &v, sizeof bits);
    writeFloatBits(row, bits, 8);
}

void writeSingle(QByteArray &row, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeFloatBits(row, bits, 4);
}

// Characters up to 0xFE take one byte each until the first higher one. From there a single FF byte
// switches every remaining character, even low ones, to two big-endian bytes. For example, "ab€c"
// becomes 61 62 FF 20 AC 00 63. U+00FF itself triggers the switch because it would collide with
// the switch byte.
QByteArray encodeWideText(const QString &v)
{
    QByteArray out;
    out.reserve(v.size());
    qsizetype i = 0;
    for (; i < v.size(); ++i) {
        const char16_t c = v.at(i).unicode();
        if (c > 0xFE)
            break;
        out += char(c);
    }
    if (i < v.size()) {
        out += char(0xFF);
        out.reserve(out.size() + 2 * (v.size() - i));
        for (; i < v.size(); ++i) {
            const char16_t c = v.at(i).unicode();
            out += char(c >> 8);
            out += char(c & 0xFF);
        }
    }
    return out;
}

QString decodeWideText(QByteArrayView bytes)
{
    QString s;
    s.reserve(bytes.size());
    qsizetype i = 0;
    for (; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        if (b == 0xFF)
            break;
        s += QChar(char16_t(b));
    }
    if (i < bytes.size()) {
        ++i; // the FF switch
        // After the switch the rest must split into two-byte pairs; an odd remainder is rejected.
        if ((bytes.size() - i) % 2 != 0)
            throw ProtocolError(QStringLiteral("Wide text ends inside a two-byte character"));
        for (; i < bytes.size(); i += 2)
            s += QChar(char16_t((quint8(bytes[i]) << 8) | quint8(bytes[i + 1])));
    }
    return s;
}

namespace {

// The wide-string byte form into `out` (resized to the text's length), without a QString.
template <typename Buffer>
void decodeWideTextInto(QByteArrayView bytes, Buffer &out)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    // A single memchr finds the switch, so the output is sized once and filled without appending.
    // Buffer must offer resize and data() giving char16_t.
    const void *ff = n ? std::memchr(p, 0xFF, size_t(n)) : nullptr;
    const qsizetype narrow = ff ? static_cast<const uchar *>(ff) - p : n;
    const qsizetype wideBytes = ff ? n - narrow - 1 : 0;
    if (wideBytes % 2 != 0)
        throw ProtocolError(QStringLiteral("Wide text ends inside a two-byte character"));
    out.resize(narrow + wideBytes / 2);
    char16_t *d = out.data();
    for (qsizetype i = 0; i < narrow; ++i)
        d[i] = p[i];
    // Without FF, wideBytes is 0 and w is never read.
    const uchar *w = p + narrow + 1;
    for (qsizetype i = 0; i < wideBytes / 2; ++i)
        d[narrow + i] = char16_t((w[2 * i] << 8) | w[2 * i + 1]);
}

} // namespace

namespace {

QByteArray ansiCodecName()
{
    return "windows-" + QByteArray::number(kAnsiCodePage);
}

} // namespace

QByteArray encodeAnsiText(const QString &v)
{
    // When the code page's codec is not available, Latin-1 is used instead.
    QStringEncoder encoder(ansiCodecName().constData());
    if (!encoder.isValid())
        return v.toLatin1();
    QByteArray out = encoder.encode(v);
    // If any character fails, the whole string is encoded again one character at a time with a
    // fresh encoder. Each failing character then becomes '?' while the others keep their bytes.
    if (encoder.hasError()) {
        // Encode character by character so the ones the code page lacks become '?'.
        out.clear();
        for (QChar c : v) {
            QStringEncoder one(ansiCodecName().constData());
            const QByteArray b = one.encode(QStringView(&c, 1));
            out += one.hasError() || b.isEmpty() ? QByteArray("?") : b;
        }
    }
    return out;
}

QString decodeAnsiText(QByteArrayView bytes)
{
    // Falls back to Latin-1 when the code page's codec is not available.
    QStringDecoder decoder(ansiCodecName().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray writeWideString(QByteArray &row, const QString &v, qsizetype inlineLimit)
{
    // Text may use a tiny header; raw bytes in writeBytes may not.
    return writeLengthPrefixed(row, encodeWideText(v), true, inlineLimit);
}

QByteArray writeBytes(QByteArray &row, const QByteArray &v, qsizetype inlineLimit)
{
    return writeLengthPrefixed(row, v, false, inlineLimit);
}

void writeDecimalText(QByteArray &row, const QString &decimal)
{
    // Uses the fixed limit 0xFFFF instead of one taken from the row position.
    writeLengthPrefixed(row, decimal.toLatin1(), true, 0xFFFF);
}

void writeDate(QByteArray &row, QDate v)
{
    if (!v.isValid())
        throw ProtocolError(QStringLiteral("Invalid date"));
    // The year goes in bits 9 and up, the month in bits 5–8 and the day in bits 0–4. For example,
    // month 12 and day 31 give low bits 12*32+31 = 415. decodeDate splits the value the same way.
    writeSigned(row, (qint64(v.year()) << 9) | (v.month() << 5) | v.day());
}

void writeTime(QByteArray &row, QTime v)
{
    if (!v.isValid())
        throw ProtocolError(QStringLiteral("Invalid time"));
    // Sent as milliseconds since midnight, from 0 to 86399999.
    writeSigned(row, v.msecsSinceStartOfDay());
}

void writeTimeStamp(QByteArray &row, const QDateTime &v)
{
    if (!v.isValid())
        throw ProtocolError(QStringLiteral("Invalid date and time"));
    // The server keeps no time zone: the wall time counts from 1970-01-01 00:00.
    const qint64 ms = kEpoch.daysTo(v.date()) * 86400000LL + v.time().msecsSinceStartOfDay();
    // The milliseconds count whole seconds only; the fraction travels in the nanoseconds alone.
    const qint64 fractionMs = ms - floorDiv(ms, 1000) * 1000;
    // For example, ms=1500 gives fractionMs=500, so the field holds 1000 followed by 500000000
    // nanoseconds as four bytes. For ms=-1500, floorDiv gives -2 seconds, so the field holds -2000
    // and the same fraction.
    QByteArray inner;
    writeSigned(inner, ms - fractionMs);
    if (fractionMs != 0)
        appendBE(inner, quint64(fractionMs * 1000000), 4);
    // The inner part is at most 9 bytes of signed field plus 4 bytes, so a tiny header with a
    // 31-byte limit always fits.
    row += char(FieldHeader::Tiny | inner.size());
    row += inner;
}

QByteArray encodeJsonText(const QString &jsonText)
{
    QByteArray out;
    out.reserve(jsonText.size());
    for (qsizetype i = 0; i < jsonText.size(); ++i) {
        const char16_t c = jsonText.at(i).unicode();
        if (c == u'\\' && i + 1 < jsonText.size()) {
            // An escape pair is kept as it is ("\/" stays "\/", "\\/" stays a backslash then "\/").
            const char16_t e = jsonText.at(i + 1).unicode();
            out += '\\';
            if (e >= 0x20 && e < 0x7F) {
                out += char(e);
            } else {
                char buf[7];
                std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(e));
                out.chop(1);
                out += buf;
            }
            ++i;
        } else if (c == u'/') {
            out += "\\/";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[7];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

void writeJson(QByteArray &row, const QString &jsonText)
{
    const QByteArray text = encodeJsonText(jsonText);
    row += char(FieldHeader::Json);
    // A four-byte length follows the Json header, which is what readField expects for that form.
    appendBE(row, quint64(text.size()), 4);
    row += text;
}

void writeTableHandle(QByteArray &row, qint32 rowHandle)
{
    writeSigned(row, rowHandle);
}

void writeCallback(QByteArray &row)
{
    row += char(FieldHeader::Callback);
}

// Produces compact JSON. A scalar QJsonValue is wrapped and then unwrapped; for example, 5 is
// written as "[5]" and cut back to "5". Any other type goes through toString, so a QString is sent
// as JSON text as it stands.
static QString jsonTextOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    case QMetaType::QJsonObject:
        return QString::fromUtf8(QJsonDocument(value.toJsonObject()).toJson(QJsonDocument::Compact));
    case QMetaType::QJsonArray:
        return QString::fromUtf8(QJsonDocument(value.toJsonArray()).toJson(QJsonDocument::Compact));
    case QMetaType::QJsonValue: {
        const QJsonValue v = value.toJsonValue();
        if (v.isObject())
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        if (v.isArray())
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        // A scalar: wrap it in an array to let QJsonDocument write it, then unwrap.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(a.mid(1, a.size() - 2));
    }
    default:
        return value.toString();
    }
}

// Accepts a double only when it is a whole number, and any value only inside [lo, hi]. For
// example, 3.0 passes as 3, while 300 for an Int8 slot fails the range check.
static qint64 toInteger(const QVariant &value, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    const int id = value.typeId();
    if ((id == QMetaType::Double || id == QMetaType::Float) && value.toDouble() != double(v))
        ok = false; // 2.5 for an integer slot is a mistake, not 2
    if (!ok || v < lo || v > hi)
        throw ProtocolError(QStringLiteral("Value %1 is not a whole number in range").arg(value.toString()));
    return v;
}

QByteArray writeValue(QByteArray &row, int type, int subType, const QVariant &value, qsizetype inlineLimit)
{
    Q_UNUSED(subType);
    // Callback comes before the null check, so a callback column always gets the callback header,
    // even for a null value.
    if (type == Type::Callback) {
        writeCallback(row);
        return {};
    }
    // Any invalid or null value becomes a null field whatever the column type.
    if (!value.isValid() || value.isNull()) {
        writeNull(row);
        return {};
    }
    switch (type) {
    case Type::Int8:
        writeSigned(row, toInteger(value, -128, 127));
        return {};
    case Type::Int16:
        writeSigned(row, toInteger(value, -32768, 32767));
        return {};
    case Type::Int32:
    case Type::Table:
        writeSigned(row, toInteger(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        return {};
    case Type::Int64:
        writeSigned(row, toInteger(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
        return {};
    case Type::UInt8:
        writeUnsigned(row, quint64(toInteger(value, 0, 255)));
        return {};
    case Type::UInt16:
        writeUnsigned(row, quint64(toInteger(value, 0, 65535)));
        return {};
    case Type::UInt32:
        writeUnsigned(row, quint64(toInteger(value, 0, std::numeric_limits<quint32>::max())));
        return {};
    // Uses toULongLong because values above the qint64 maximum are valid here.
    case Type::UInt64: {
        bool ok = false;
        const quint64 v = value.toULongLong(&ok);
        if (!ok)
            throw ProtocolError(QStringLiteral("Value %1 is not an unsigned whole number").arg(value.toString()));
        writeUnsigned(row, v);
        return {};
    }
    case Type::Boolean:
        writeBoolean(row, value.toBool());
        return {};
    case Type::Double:
    case Type::Single: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw ProtocolError(QStringLiteral("Value %1 is not a number").arg(value.toString()));
        if (type == Type::Double)
            writeDouble(row, d);
        else
            writeSingle(row, float(d));
        return {};
    }
    // A string must parse as a number but is sent as the text given. A number is formatted with 4
    // decimals for Currency or 10 for Bcd, then trailing zeros and the point are stripped. For
    // example, Currency 2.5 gives "2.5000" and then "2.5", and 3.0 gives "3".
    case Type::Bcd:
    case Type::Currency: {
        QString text;
        if (value.typeId() == QMetaType::QString) {
            text = value.toString();
            bool ok = false;
            text.toDouble(&ok);
            if (!ok)
                throw ProtocolError(QStringLiteral("\"%1\" is not a decimal number").arg(text.left(40)));
        } else {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw ProtocolError(QStringLiteral("Value %1 is not a number").arg(value.toString()));
            text = QString::number(d, 'f', type == Type::Currency ? 4 : 10);
            // The loop runs only while a point is present, so the zeros of "100" are never
            // stripped.
            while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
                text.chop(1);
        }
        writeDecimalText(row, text);
        return {};
    }
    case Type::WideString:
        return writeWideString(row, value.toString(), inlineLimit);
    case Type::AnsiString:
        // A QByteArray is sent as raw bytes; any other value is encoded to the ANSI code page
        // first.
        return writeBytes(
            row, value.typeId() == QMetaType::QByteArray ? value.toByteArray() : encodeAnsiText(value.toString()),
            inlineLimit);
    case Type::Blob:
        // Memo subtypes holding a QString are written as wide text; any other value is written as
        // bytes.
        if (subType == SubType::WideMemo || subType == SubType::Memo) {
            if (value.typeId() == QMetaType::QString)
                return writeWideString(row, value.toString(), inlineLimit);
        }
        return writeBytes(row, value.toByteArray(), inlineLimit);
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob:
    case Type::Variant:
        return writeBytes(row, value.toByteArray(), inlineLimit);
    case Type::Date:
        writeDate(row, value.toDate());
        return {};
    case Type::Time:
        writeTime(row, value.toTime());
        return {};
    case Type::DateTime:
    case Type::TimeStamp:
        writeTimeStamp(row, value.toDateTime());
        return {};
    case Type::JsonValue:
    case Type::Object:
        writeJson(row, jsonTextOf(value));
        return {};
    default:
        throw ProtocolError(QStringLiteral("No encoding for DBX type %1").arg(type));
    }
}

// ---- readers -------------------------------------------------------------------------------

RawField FieldView::toRawField() const
{
    RawField f;
    f.form = form;
    f.flag = flag;
    // The payload is copied, so the RawField stays valid after the row it came from changes.
    f.payload = payload.toByteArray();
    f.totalLength = totalLength;
    return f;
}

// Reads one field at m_pos and moves past it. The payload view points into m_row and is valid only
// while m_row is unchanged. The header is tested in order: the null bit, then the tiny forms, then
// the big forms, then the headers that must match exactly.
FieldView RowReader::readField()
{
    const char *row = m_row.constData(); // const access: no detach
    // Throws with the current offset when fewer than n bytes remain.
    auto need = [&](qsizetype n) {
        if (m_row.size() - m_pos < n)
            throw ProtocolError(QStringLiteral("Row ends inside a field at byte %1").arg(m_pos));
    };
    auto readBE = [&](int n) {
        need(n);
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(row[m_pos + i]);
        m_pos += n;
        return v;
    };
    need(1);
    const quint8 h = quint8(row[m_pos]);
    ++m_pos;
    FieldView f;
    // The null bit takes precedence over every other bit, and a null field has no payload.
    if (h & FieldHeader::NullBit) {
        f.form = FieldView::Form::Null;
        return f;
    }
    if (h & FieldHeader::Tiny) {
        const qsizetype n = h & 0x1F;
        need(n);
        f.form = FieldView::Form::Value;
        f.flag = (h & FieldHeader::PositiveOrMore) != 0;
        f.payload = QByteArrayView(row + m_pos, n);
        m_pos += n;
        return f;
    }
    // Masking out PositiveOrMore lets both big headers match. For a non-numeric column the flag
    // then marks a payload that writeLengthPrefixed cut, with more bytes to follow.
    if ((h & ~FieldHeader::PositiveOrMore) == FieldHeader::Big) {
        const qsizetype n = qsizetype(readBE(2));
        need(n);
        f.form = FieldView::Form::Value;
        f.flag = (h & FieldHeader::PositiveOrMore) != 0;
        f.payload = QByteArrayView(row + m_pos, n);
        m_pos += n;
        return f;
    }
    switch (h) {
    case FieldHeader::Json: {
        const qsizetype n = qsizetype(readBE(4));
        need(n);
        f.form = FieldView::Form::Json;
        f.payload = QByteArrayView(row + m_pos, n);
        m_pos += n;
        return f;
    }
    // Deferred carries a four-byte total length but no payload; DeferredNoLength leaves
    // totalLength at its default.
    case FieldHeader::Deferred:
        f.form = FieldView::Form::Deferred;
        f.totalLength = qint64(readBE(4));
        return f;
    case FieldHeader::DeferredNoLength:
        f.form = FieldView::Form::Deferred;
        return f;
    case FieldHeader::Callback:
        f.form = FieldView::Form::Callback;
        return f;
    default:
        throw ProtocolError(QStringLiteral("Unknown field header 0x%1 at byte %2")
                                .arg(QString::number(h, 16).toUpper().rightJustified(2, u'0'))
                                .arg(m_pos - 1));
    }
}

bool isNumericType(int type)
{
    // These are the types whose flag bit is a sign rather than a "more" marker.
    if (isSignedWholeType(type))
        return true;
    switch (type) {
    case Type::UInt64:
    case Type::Boolean:
    case Type::Double:
    case Type::Single:
    case Type::Date:
    case Type::Time:
    case Type::DateTime:
    case Type::TimeStamp:
        return true;
    default:
        return false;
    }
}

bool needsMoreBlob(const FieldView &f, int type)
{
    if (f.form == RawField::Form::Deferred)
        return true;
    // For example, a Value with the flag set needs more bytes in a WideString column, but in an
    // Int32 column the flag only means the number is positive.
    return f.form == RawField::Form::Value && f.flag && !isNumericType(type);
}

qint64 announcedLength(const FieldView &f, int type)
{
    if (f.form == FieldView::Form::Deferred)
        return f.totalLength;
    // For a Variant whose payload starts with the data-packet kind 3, the total is the packet
    // length plus the 9-byte kind and length prefix. -1 means the length is unknown.
    if (f.form != FieldView::Form::Value || type != Type::Variant || f.payload.size() < 9 || f.payload.at(0) != 3)
        return -1;
    const quint64 packet = qFromLittleEndian<quint64>(f.payload.data() + 1);
    // Guards the addition of 9 against qint64 overflow.
    if (packet > quint64(std::numeric_limits<qint64>::max() - 9))
        return -1;
    return qint64(packet) + 9;
}

qint64 decodeSigned(const FieldView &f)
{
    const quint64 m = magnitudeOf(f);
    // A set flag means positive, up to the qint64 maximum. A clear flag means negative, which
    // allows the magnitude 2^63 for the qint64 minimum. Zero gives 0 under either flag.
    if (f.flag) {
        if (m > quint64(std::numeric_limits<qint64>::max()))
            throw ProtocolError(QStringLiteral("Integer out of range"));
        return qint64(m);
    }
    if (m > quint64(std::numeric_limits<qint64>::max()) + 1)
        throw ProtocolError(QStringLiteral("Integer out of range"));
    return qint64(quint64(0) - m);
}

quint64 decodeUnsigned(const FieldView &f)
{
    const quint64 m = magnitudeOf(f);
    // A zero with a negative flag is accepted as 0.
    if (!f.flag && m != 0)
        throw ProtocolError(QStringLiteral("Negative value in an unsigned field"));
    return m;
}

bool decodeBoolean(const FieldView &f)
{
    if (f.form != RawField::Form::Value)
        throw ProtocolError(QStringLiteral("Expected a boolean field"));
    // `60` true, `20` false; a payload, if any, is a magnitude.
    return f.flag && (f.payload.isEmpty() || magnitudeOf(f) != 0);
}

double decodeDouble(const FieldView &f)
{
    const quint64 bits = floatBits(f, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float decodeSingle(const FieldView &f)
{
    const quint32 bits = quint32(floatBits(f, 4));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QDate decodeDate(const FieldView &f)
{
    const qint64 v = decodeSigned(f);
    const QDate d(int(v >> 9), int((v >> 5) & 0x0F), int(v & 0x1F));
    // v is checked before the date is used, because QDate is built from shifted parts that may be
    // out of range.
    if (v < 0 || (v >> 9) > 9999 || !d.isValid())
        throw ProtocolError(QStringLiteral("Invalid date value %1").arg(v));
    return d;
}

QTime decodeTime(const FieldView &f)
{
    const qint64 v = decodeSigned(f);
    // Only one day's worth of milliseconds is accepted.
    if (v < 0 || v >= 86400000)
        throw ProtocolError(QStringLiteral("Invalid time value %1").arg(v));
    return QTime::fromMSecsSinceStartOfDay(int(v));
}

QDateTime decodeTimeStamp(const RawField &f)
{
    if (f.form != RawField::Form::Value)
        throw ProtocolError(QStringLiteral("Expected a timestamp field"));
    // The payload is itself a short field sequence: a signed millisecond count, then optionally 4
    // big-endian nanosecond bytes.
    RowReader inner(f.payload);
    qint64 ms = decodeSigned(inner.next());
    if (!inner.atEnd()) {
        const qsizetype rest = f.payload.size() - inner.position();
        if (rest != 4)
            throw ProtocolError(QStringLiteral("Timestamp with %1 trailing bytes").arg(rest));
        quint32 ns = 0;
        for (qsizetype i = inner.position(); i < f.payload.size(); ++i)
            ns = (ns << 8) | quint8(f.payload[i]);
        if (ns >= 1000000000u)
            throw ProtocolError(QStringLiteral("Timestamp nanoseconds out of range"));
        // Floors the milliseconds to a whole second and adds the nanoseconds' milliseconds. For
        // example, -2000 with 500000000 ns gives -1500, which reverses writeTimeStamp.
        ms = floorDiv(ms, 1000) * 1000 + ns / 1000000;
    }
    // The day count is floored so a time before 1970 lands on the right day. Out-of-range days are
    // rejected before QDate is built, and the result is marked UTC.
    const qint64 days = floorDiv(ms, 86400000LL);
    if (days < -719162 || days > 2932896) // years 1 to 9999
        throw ProtocolError(QStringLiteral("Timestamp out of range"));
    const qint64 msOfDay = ms - days * 86400000LL;
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msOfDay)), Qt::UTC);
}

QString decodeBinaryBcd(const FieldView &f)
{
    constexpr qsizetype kMaxMagnitudeBytes = 32; // 256 bits, 78 decimal digits
    if (f.form != RawField::Form::Value || f.payload.isEmpty())
        throw ProtocolError(QStringLiteral("Expected a binary decimal field"));
    // The first byte's low 7 bits give the number of digits after the point. The remaining bytes,
    // at most 32, are a big-endian magnitude, and the flag gives the sign.
    const int scale = quint8(f.payload[0]) & 0x7F;
    const QByteArrayView magnitude = QByteArrayView(f.payload).sliced(1);
    if (magnitude.size() > kMaxMagnitudeBytes)
        throw ProtocolError(QStringLiteral("Binary decimal of %1 magnitude bytes").arg(magnitude.size()));
    // Base 256 to base 10, least significant digit first.
    QByteArray digits;
    // Each byte multiplies the little-endian decimal digits by 256 and adds the byte. For example,
    // 01 2C gives [1] and then 1*256+44 = 300, stored as [0,0,3].
    for (char byte : magnitude) {
        int carry = quint8(byte);
        for (char &d : digits) {
            const int v = d * 256 + carry;
            d = char(v % 10);
            carry = v / 10;
        }
        while (carry) {
            digits += char(carry % 10);
            carry /= 10;
        }
    }
    // Pads with zeros so at least one digit comes before the point. For example, 300 with scale 2
    // gives "3.00", and 5 with scale 2 gives "0.05".
    while (digits.size() <= scale)
        digits += char(0);
    bool zero = true;
    QString text;
    text.reserve(digits.size() + 2);
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        zero = zero && digits[i] == 0;
        // With scale 0 this test never matches, so no point is written.
        if (i == scale - 1)
            text += u'.';
        text += QChar(u'0' + digits[i]);
    }
    // The minus sign is added only for a nonzero value, so a negative zero prints without a sign.
    if (!f.flag && !zero)
        text.prepend(u'-');
    return text;
}

QString decodeJson(const RawField &f)
{
    if (f.form != RawField::Form::Json && f.form != RawField::Form::Value)
        throw ProtocolError(QStringLiteral("Expected a JSON field"));
    // Read as Latin-1, since encodeJsonText writes ASCII only.
    return QString::fromLatin1(f.payload);
}

QVariant decodeValue(int type, int subType, const RawField &f)
{
    // Null and callback fields give an invalid QVariant. A deferred field must have its bytes
    // filled in before it is decoded.
    if (f.isNull() || f.form == RawField::Form::Callback)
        return {};
    if (f.form == RawField::Form::Deferred)
        throw ProtocolError(QStringLiteral("Field still waits for its bytes"));
    if (isSignedWholeType(type))
        return QVariant(decodeSigned(f));
    switch (type) {
    case Type::UInt64: {
        const quint64 v = decodeUnsigned(f);
        // Stays a qint64 when the value fits, and becomes qulonglong only above the qint64
        // maximum.
        if (v > quint64(std::numeric_limits<qint64>::max()))
            return QVariant(qulonglong(v));
        return QVariant(qint64(v));
    }
    case Type::Boolean:
        return decodeBoolean(f);
    case Type::Double:
        return decodeDouble(f);
    case Type::Single:
        return double(decodeSingle(f));
    case Type::Currency: {
        bool ok = false;
        // Currency arrives as decimal text and is returned as a double.
        const double d = QString::fromLatin1(f.payload).toDouble(&ok);
        if (!ok)
            throw ProtocolError(
                QStringLiteral("Bad currency text \"%1\"").arg(QString::fromLatin1(f.payload.left(40))));
        return d;
    }
    case Type::Bcd:
        return decodeWideText(f.payload);
    case Type::WideString:
        return decodeWideText(f.payload);
    case Type::AnsiString:
        return decodeAnsiText(f.payload);
    case Type::Blob:
        if (subType == SubType::WideMemo || subType == SubType::Memo)
            return decodeWideText(f.payload);
        return f.payload;
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob:
    case Type::Variant:
        return f.payload;
    case Type::Date:
        return decodeDate(f);
    case Type::Time:
        return decodeTime(f);
    case Type::DateTime:
    case Type::TimeStamp:
        return decodeTimeStamp(f);
    case Type::JsonValue:
    case Type::Object:
        return decodeJson(f);
    default:
        throw ProtocolError(QStringLiteral("No decoding for DBX type %1").arg(type));
    }
}

// Uses the same type mapping as decodeValue but calls the sink's typed methods, so common types
// skip building a QVariant.
void decodeAnyInto(RowSink &sink, int column, int type, int subType, const FieldView &f)
{
    if (f.isNull() || f.form == FieldView::Form::Callback) {
        sink.appendNull(column);
        return;
    }
    if (f.form == FieldView::Form::Deferred)
        throw ProtocolError(QStringLiteral("Field still waits for its bytes"));
    auto text = [&] {
        // Without the FF switch every byte is one character below U+0100: Latin-1 as it stands.
        const qsizetype n = f.payload.size();
        // Without FF the payload is handed over as a Latin-1 view with no copy.
        if (n == 0 || !std::memchr(f.payload.data(), 0xFF, size_t(n))) {
            sink.appendLatin1(column, QLatin1String(f.payload.data(), n));
            return;
        }
        // Up to 256 characters stay on the stack; longer wide text makes the buffer grow.
        QVarLengthArray<char16_t, 256> buffer;
        decodeWideTextInto(f.payload, buffer);
        sink.appendText(column, QStringView(buffer.data(), buffer.size()));
    };
    if (isSignedWholeType(type)) {
        sink.appendInt(column, decodeSigned(f));
        return;
    }
    switch (type) {
    case Type::UInt64: {
        const quint64 v = decodeUnsigned(f);
        if (v > quint64(std::numeric_limits<qint64>::max()))
            sink.appendValue(column, QVariant(qulonglong(v)));
        else
            sink.appendInt(column, qint64(v));
        return;
    }
    case Type::Boolean:
        sink.appendBool(column, decodeBoolean(f));
        return;
    case Type::Double:
        sink.appendDouble(column, decodeDouble(f));
        return;
    case Type::Single:
        sink.appendDouble(column, double(decodeSingle(f)));
        return;
    case Type::Bcd:
    case Type::WideString:
        text();
        return;
    case Type::Blob:
        if (subType == SubType::WideMemo || subType == SubType::Memo)
            text();
        else
            sink.appendValue(column, QVariant(f.payload.toByteArray()));
        return;
    case Type::AnsiString:
        sink.appendText(column, decodeAnsiText(f.payload));
        return;
    case Type::Date:
        sink.appendDate(column, decodeDate(f));
        return;
    case Type::Currency:
    case Type::Time:
    case Type::DateTime:
    case Type::TimeStamp:
    case Type::Bytes:
    case Type::VarBytes:
    case Type::BinaryBlob:
    case Type::Variant:
    case Type::JsonValue:
    case Type::Object:
    default: {
        // Rare kinds: the same value decodeValue gives, handed over whole.
        const QVariant v = decodeValue(type, subType, f.toRawField());
        if (v.typeId() == QMetaType::Double)
            sink.appendDouble(column, v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            sink.appendText(column, v.toString());
        else
            sink.appendValue(column, v);
        return;
    }
    }
}

} // namespace dbx
