#pragma once
// The DBX row buffer: one field per parameter slot or column, back to back, no row header.
//
// Field header byte:
//   C0 (any byte with bit 80)  null
//   0x20 | n (n = 0..31)       tiny field, n payload bytes follow; bit 40 = "positive" on numbers,
//                              "more segments follow" on strings and blobs
//   10 hi lo / 50 hi lo        big field with a 16-bit BE length (50: bit 40 as above)
//   40 + 4-byte BE length      a JSON block (never chunked)
//   08 + 4-byte BE length      a blob whose bytes all come through more_blob (none inline)
//   0C                         the same without a length
//   02                         a callback slot
//
// Writers append one field to a row. Each kind has its own function; writeValue() dispatches on a
// DBX type code. Readers split a row into RawFields; the decode* functions turn a complete
// (reassembled) RawField into a value.

#include "dbx/rowset.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtEndian>

#include <cstring>

namespace dbx {

// Header bytes.
namespace FieldHeader {
constexpr quint8 Null = 0xC0;
constexpr quint8 NullBit = 0x80;
constexpr quint8 Tiny = 0x20;
constexpr quint8 PositiveOrMore = 0x40;
constexpr quint8 Big = 0x10;
constexpr quint8 Json = 0x40;
constexpr quint8 Deferred = 0x08;
constexpr quint8 DeferredNoLength = 0x0C;
constexpr quint8 Callback = 0x02;
} // namespace FieldHeader

// A writer fills a row buffer of 32 KB less 2 KB: a parameter row, or a reader's row block.
constexpr qsizetype kRowBufferSize = 30 * 1024;
// The least a long field carries inline, however late in the buffer it starts.
constexpr qsizetype kMinInline = 1024;
// How much of a long string or stream goes inline when its field starts `offset` bytes into the row
// buffer: what is left of the buffer after the offset less the 3 header bytes, at most 65,535, and
// exactly kMinInline once less than that is left (a field starting past 29,693 bytes). The first
// field of a fresh buffer carries 30,717 bytes. The rest travels through more_blob.
qsizetype inlineLimitAt(qsizetype offset);
// Passed as an inline limit: follow inlineLimitAt() for the row's current size.
constexpr qsizetype kInlineByOffset = -1;
// Bytes in one more_blob chunk from a server (32 KB buffers less their bookkeeping).
constexpr qsizetype kBlobChunk = 32736;
// Bytes in one upload chunk from a client (a 32 KB write buffer less 21).
constexpr qsizetype kUploadChunk = 32747;

// ---- writers -------------------------------------------------------------------------------

void writeNull(QByteArray &row);
void writeSigned(QByteArray &row, qint64 v);    // Int8/16/32/64
void writeUnsigned(QByteArray &row, quint64 v); // UInt8/16/32/64
void writeBoolean(QByteArray &row, bool v);
void writeDouble(QByteArray &row, double v);
void writeSingle(QByteArray &row, float v);
// WideString and memo text. Returns the encoded bytes that did not fit inline (empty when all fit);
// the field is then written with the "more" header and the caller sends the rest by more_blob.
// `row` is the whole row buffer so far: by default its size is the field's offset (see inlineLimitAt).
QByteArray writeWideString(QByteArray &row, const QString &v, qsizetype inlineLimit = kInlineByOffset);
// AnsiString (see encodeAnsiText), Bytes, VarBytes, BinaryBlob and Variant content: `10 hi lo` + bytes, empty = `20`.
// Returns the bytes that did not fit inline, as above.
QByteArray writeBytes(QByteArray &row, const QByteArray &v, qsizetype inlineLimit = kInlineByOffset);
void writeDecimalText(QByteArray &row, const QString &decimal); // Bcd, Currency: "123.45"
void writeDate(QByteArray &row, QDate v);
void writeTime(QByteArray &row, QTime v);
void writeTimeStamp(QByteArray &row, const QDateTime &v); // DateTime, TimeStamp (wall time kept)
// JsonValue: `40`, 4-byte BE length, the JSON text re-escaped to ASCII (\uXXXX, "\/").
void writeJson(QByteArray &row, const QString &jsonText);
void writeTableHandle(QByteArray &row, qint32 rowHandle);
void writeCallback(QByteArray &row);

// The wide-string byte form (without header): one byte per character up to FE, then FF and two
// bytes BE per character from the first character above FE on.
QByteArray encodeWideText(const QString &v);
QString decodeWideText(QByteArrayView bytes); // throws ProtocolError on an odd two-byte tail
// AnsiString text is in the server's Windows code page (Turkish servers: 1254); characters the
// code page lacks are written '?'.
constexpr int kAnsiCodePage = 1254;
QByteArray encodeAnsiText(const QString &v);
QString decodeAnsiText(QByteArrayView bytes);
// JSON text as it travels: ASCII only, upper-case \uXXXX, "/" written "\/".
QByteArray encodeJsonText(const QString &jsonText);

// Encodes `value` as a field of DBX type `type`. A null QVariant writes C0. Accepted QVariants:
// integers for the integer kinds and Table; bool; double for Double/Single/Currency (Bcd/Currency
// also take decimal text); QString for strings and JsonValue (its JSON text; a QJsonValue,
// QJsonObject, QJsonArray or QJsonDocument is also taken); QByteArray for bytes, blobs and Variant;
// QDate, QTime, QDateTime; anything for Callback. Returns the part that did not fit inline.
// Throws ProtocolError for a type it cannot write or a value it cannot convert.
QByteArray writeValue(QByteArray &row, int type, int subType, const QVariant &value,
                      qsizetype inlineLimit = kInlineByOffset);

// ---- readers -------------------------------------------------------------------------------

struct RawField;

// A field as it lies in the row: the payload points into the reader's bytes and stays valid as
// long as the RowReader (or the RawField it was taken from) does.
struct FieldView
{
    enum class Form { Null, Value, Json, Deferred, Callback };
    Form form = Form::Null;
    bool flag = false;       // bit 40: positive number, or more segments follow
    QByteArrayView payload;  // value bytes (for Json: the JSON text)
    qint64 totalLength = -1; // Deferred with `08`: the announced total
    bool isNull() const { return form == Form::Null; }
    RawField toRawField() const; // a copy that owns its bytes
};

struct RawField
{
    using Form = FieldView::Form;
    Form form = Form::Null;
    bool flag = false;       // bit 40: positive number, or more segments follow
    QByteArray payload;      // value bytes (for Json: the JSON text)
    qint64 totalLength = -1; // Deferred with `08`: the announced total
    bool isNull() const { return form == Form::Null; }
    FieldView view() const { return {form, flag, QByteArrayView(payload), totalLength}; }
};

class RowReader
{
public:
    // Keeps a (shared, not copied) reference to the bytes, so a temporary row is safe.
    explicit RowReader(QByteArray row)
        : m_row(std::move(row))
    {}
    bool atEnd() const { return m_pos >= m_row.size(); }
    qsizetype position() const { return m_pos; }
    // The next field; throws ProtocolError when the row ends inside it or the header is unknown.
    RawField next() { return nextView().toRawField(); }
    // The same without copying the payload out of the row.
    FieldView nextView()
    {
        // Nulls and tiny fields (numbers, short texts) are most of a row: read them inline.
        if (m_pos < m_row.size()) {
            const char *at = m_row.constData() + m_pos;
            const quint8 h = quint8(*at);
            if (h & FieldHeader::NullBit) {
                ++m_pos;
                return {};
            }
            const qsizetype n = h & 0x1F;
            if ((h & FieldHeader::Tiny) && m_row.size() - m_pos - 1 >= n) {
                FieldView f;
                f.form = FieldView::Form::Value;
                f.flag = (h & FieldHeader::PositiveOrMore) != 0;
                f.payload = QByteArrayView(at + 1, n);
                m_pos += 1 + n;
                return f;
            }
        }
        return readField();
    }

private:
    FieldView readField();

    QByteArray m_row;
    qsizetype m_pos = 0;
};

// Whether bit 40 of a field of this type means "positive" (numbers) rather than "more follows".
bool isNumericType(int type);
// Whether the rest of this field of DBX type `type` still has to come through more_blob.
bool needsMoreBlob(const FieldView &f, int type);
inline bool needsMoreBlob(const RawField &f, int type)
{
    return needsMoreBlob(f.view(), type);
}
// The size the whole of a streamed field will have, when its first part tells it: a `08` header
// announces it, and the stream of a Variant that holds a data packet starts with the packet's
// length (kind byte 3, then 8 bytes LE; see olevariant.h). -1 when nothing tells. Only a hint for
// reserving room: what arrives decides.
qint64 announcedLength(const FieldView &f, int type);

qint64 decodeSigned(const FieldView &f); // throws on more than 8 bytes or out of range
inline qint64 decodeSigned(const RawField &f)
{
    return decodeSigned(f.view());
}
quint64 decodeUnsigned(const FieldView &f); // throws on a negative value or more than 8 bytes
inline quint64 decodeUnsigned(const RawField &f)
{
    return decodeUnsigned(f.view());
}
bool decodeBoolean(const FieldView &f);
inline bool decodeBoolean(const RawField &f)
{
    return decodeBoolean(f.view());
}
double decodeDouble(const FieldView &f);
inline double decodeDouble(const RawField &f)
{
    return decodeDouble(f.view());
}
float decodeSingle(const FieldView &f);
inline float decodeSingle(const RawField &f)
{
    return decodeSingle(f.view());
}
QDate decodeDate(const FieldView &f);
inline QDate decodeDate(const RawField &f)
{
    return decodeDate(f.view());
}
QTime decodeTime(const FieldView &f);
inline QTime decodeTime(const RawField &f)
{
    return decodeTime(f.view());
}
QDateTime decodeTimeStamp(const RawField &f); // Qt::UTC, carrying the server's wall time
QString decodeJson(const RawField &f);        // the JSON text
// A Bcd/Currency field in the binary form a reader uses when its "fields" carry no BCD format
// element: header 20|(n+1), plus 40 when not negative; a scale byte (bit 80 marks the padded form,
// which changes nothing in the value); then n magnitude bytes big-endian. Gives the exact decimal
// text with `scale` places ("-12.50"), never going through a double. Throws ProtocolError.
QString decodeBinaryBcd(const FieldView &f);
inline QString decodeBinaryBcd(const RawField &f)
{
    return decodeBinaryBcd(f.view());
}

// Decodes a complete field of DBX type `type` into the QVariant forms of RowSink (rowset.h):
// null QVariant for null, qint64 for integers (quint64 for UInt64 above the qint64 range), bool,
// double, QString (text, Bcd, JSON), QDate, QTime, QDateTime, QByteArray (bytes, blobs, Variant).
// Table gives its row handle as qint64; Callback a null QVariant. Throws ProtocolError.
QVariant decodeValue(int type, int subType, const RawField &f);

// The types whose values travel as a sign flag and magnitude bytes and read as a qint64.
constexpr bool isSignedWholeType(int type)
{
    switch (type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
    case Type::Table:
        return true;
    default:
        return false;
    }
}

// Decodes a complete field of DBX type `type` straight into column `column` of the row `sink` is
// building, through its typed calls: integers by appendInt (a UInt64 above the qint64 range by
// appendValue), Double/Single/Currency by appendDouble, Boolean by appendBool, text, Bcd and JSON
// by appendText (wide text without characters above FE by appendLatin1), Date by appendDate, null
// and Callback by appendNull, the rest by appendValue in decodeValue's forms. Throws ProtocolError
// as decodeValue does.
void decodeAnyInto(RowSink &sink, int column, int type, int subType, const FieldView &f);

// The unsigned big-endian number in the `n` (0..8) bytes at `p`, read without a loop over them:
// the bytes' count differs from field to field, and a loop's end mispredicts on nearly every one.
// Two loads that overlap in the middle cover 4..8 bytes; three single bytes (some the same) 1..3.
inline quint64 bigEndianUpTo8(const uchar *p, qsizetype n)
{
    if (n >= 4) {
        const quint64 high = qFromBigEndian<quint32>(p);
        const quint64 low = qFromBigEndian<quint32>(p + n - 4);
        return (high << (8 * (n - 4))) | low;
    }
    if (n > 0)
        return quint64(p[0]) << (8 * (n - 1)) | quint64(p[n / 2]) << (8 * (n - 1 - n / 2)) | p[n - 1];
    return 0;
}
// The same; the common cases are decoded inline (it is called once per field) and the rest are
// handed to decodeAnyInto.
inline void decodeInto(RowSink &sink, int column, int type, int subType, const FieldView &f)
{
    // Most fields of a result are nulls, whole numbers, doubles and short texts: those are decoded
    // here without a detour; everything else (and anything out of range) takes the general path,
    // which also gives the errors.
    if (f.form == FieldView::Form::Value) {
        const uchar *p = reinterpret_cast<const uchar *>(f.payload.data());
        const qsizetype n = f.payload.size();
        if (isSignedWholeType(type)) {
            if (n < 8) { // at most 7 magnitude bytes: always within range
                const quint64 m = bigEndianUpTo8(p, n);
                sink.appendInt(column, f.flag ? qint64(m) : -qint64(m));
                return;
            }
            decodeAnyInto(sink, column, type, subType, f);
            return;
        }
        switch (type) {
        case Type::Double:
            if (n <= 8) { // IEEE bits big-endian, trailing zero bytes left out
                const quint64 bits = n ? bigEndianUpTo8(p, n) << (8 * (8 - n)) : 0;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sink.appendDouble(column, d);
                return;
            }
            break;
        case Type::WideString: {
            // Without the FF switch every byte is one character below U+0100: Latin-1 as it stands.
            bool wide = false;
            if (n <= 32) { // a short text: scanned here rather than by a library call
                for (qsizetype i = 0; i < n; ++i)
                    wide |= p[i] == 0xFF;
            } else {
                wide = std::memchr(p, 0xFF, size_t(n)) != nullptr;
            }
            if (!wide) {
                sink.appendLatin1(column, QLatin1String(f.payload.data(), n));
                return;
            }
            break;
        }
        default:
            break;
        }
    } else if (f.form == FieldView::Form::Null) {
        sink.appendNull(column);
        return;
    }
    decodeAnyInto(sink, column, type, subType, f);
}

} // namespace dbx
