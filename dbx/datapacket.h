#pragma once
// The binary data packet: a complete table image (column descriptions, dataset properties and
// every record) as a provider sends it inside an OleVariant. Little-endian throughout.
//
// Decoding feeds a RowSink; the packet's field types are mapped onto DBX type codes:
//   INT 1/2/4/8 → Int8/Int16/Int32/Int64     UINT 1/2/4/8 → UInt8/UInt16/UInt32/UInt64
//   BOOL → Boolean     FLOATIEEE → Double (Currency with SUBTYPE "Money")     SINGLE → Single
//   BCD, FMTBCD → Bcd (value: decimal text, read digit by digit, never through a double)
//   DATE → Date   TIME → Time   TIMESTAMP → TimeStamp (a double of milliseconds)
//   DATETIME → DateTime (a 16-byte record of its parts)
//   ZSTRING → AnsiString (text in the packet's code page)
//   UNICODE → WideString (UTF-16LE; its WIDTH counts bytes, the ColumnDesc size characters)
//   BYTES fixed → Bytes; varying with a 4-byte length → Blob (SUBTYPE "Text" → Memo, "WideText" →
//   WideMemo, both delivered as text; otherwise Binary, delivered as bytes); varying with a
//   shorter length → VarBytes.
// Values follow RowSink's rules; a UInt64 above the qint64 range arrives as quint64, date-times as
// QDateTime with the wall time kept (Qt::UTC, no zone conversion).
//
// Every malformed packet is a DataPacketError: nothing is read past the end, and counts are
// checked against the bytes that are actually there before anything is allocated for them.
// After an error the sink may hold part of the rows; the caller discards them.

#include "dbx/errors.h"
#include "dbx/rowset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace dbx {

class DataPacketError : public Error
{
public:
    using Error::Error;
};

// Field type codes of the packet (the low six bits of a column's type word) and its flags.
namespace PacketType {
enum : int {
    Int = 1,
    UInt = 2,
    Bool = 3,
    FloatIeee = 4,
    Bcd = 5,
    Date = 6,
    Time = 7,
    TimeStamp = 8,
    ZString = 9,
    Unicode = 10,
    Bytes = 11,
    DateTime = 17,
    FmtBcd = 18,
    Single = 27,
    TypeMask = 0x3F,
    Varying = 0x40,
    Array = 0x80,
};
}

namespace PacketAttr {
enum : int { Hidden = 1, ReadOnly = 2, Required = 4, Link = 8 };
}

// Windows code page of single-byte text in a packet.
inline constexpr int kTurkishCodePage = 1254;
inline constexpr int kTurkishLcid = 0x041F;

// A column or dataset property. Integers → qint64, text (SUBTYPE, …) → QString without its
// terminating NUL, booleans → bool, arrays of integers → QVariantList, anything else → raw bytes.
struct PacketProperty
{
    QString name;
    int type = 0; // packet type word, flags included
    QVariant value;
};

struct PacketColumn
{
    QString name;
    int packetType = 0; // type word as in the packet, flags included
    int size = 0;       // fixed types: byte size (BCD: from the precision); varying: width of the length prefix
    int attributes = 0; // PacketAttr bits
    QList<PacketProperty> properties;
};

struct DataPacketInfo
{
    int majorVersion = 0;
    int minorVersion = 0;
    QList<PacketColumn> columns;      // as in the packet
    QList<ColumnDesc> mapped;         // what the sink was given
    QList<PacketProperty> properties; // dataset properties (LCID, PRIMARY_KEY, CHANGE_LOG, …)
    qint64 rowCount = 0;
    // The LCID dataset property, 0 when absent.
    int lcid() const;
};

struct DataPacketOptions
{
    int codePage = kTurkishCodePage; // for ZSTRING values, memo text and column names
};

// Decodes `packet` into `sink` (reset with the mapped columns, then one appendRow per record).
DataPacketInfo decodeDataPacket(const QByteArray &packet, RowSink &sink, const DataPacketOptions &options = {});

// ---- encoding (the reference server) ------------------------------------------------------------

struct DataPacketEncodeOptions
{
    int codePage = kTurkishCodePage; // for AnsiString values and memo text
    int lcid = kTurkishLcid;         // written as the LCID dataset property
};

// Writes a packet as its rows come, without a QVariant per field: reset() with the columns (a text
// column needs its width in ColumnDesc::size), then per row one append* per column in column order
// (the RowSink calls, as a decoder makes them) and endRow(); take() gives the packet. Types and
// checks as encodeDataPacket below; a value of another kind than its column's (an integer for a
// double column, say) is converted the way encodeDataPacket converts it. Throws DataPacketError.
class DataPacketWriter : public RowSink
{
public:
    explicit DataPacketWriter(const DataPacketEncodeOptions &options = {});
    ~DataPacketWriter() override;
    DataPacketWriter(const DataPacketWriter &) = delete;
    DataPacketWriter &operator=(const DataPacketWriter &) = delete;

    void reset(const QList<ColumnDesc> &columns) override;
    // The same with the text columns' widths in characters given apart (0: 1).
    void start(const QList<ColumnDesc> &columns, const std::vector<qsizetype> &textWidths);
    void reserve(qsizetype rows) override;
    void appendRow(const QVariant *values, qsizetype count) override;
    void appendNull(int column) override;
    void appendInt(int column, qint64 v) override;
    void appendDouble(int column, double v) override;
    void appendBool(int column, bool v) override;
    void appendText(int column, QStringView v) override;
    void appendLatin1(int column, QLatin1String v) override;
    void appendDate(int column, QDate v) override;
    void appendValue(int column, const QVariant &v) override;
    void endRow() override;

    qint64 rowCount() const;
    // The packet; the writer then waits for the next reset().
    QByteArray take();

private:
    struct State;
    State &state();
    State &beginField(int column);

    DataPacketEncodeOptions m_options;
    std::unique_ptr<State> m_state;
};

// Builds a packet from DBX column descriptions and rows of QVariants (a null QVariant is a null
// field). Types written: Int8/16/32/64 → INT 1/2/4/8, UInt… → UINT, Boolean → BOOL, Double → FLOATIEEE,
// Currency → FLOATIEEE + SUBTYPE "Money", Single → SINGLE, Bcd → FMTBCD (WIDTH = precision, 32 when
// ColumnDesc::precision is 0, DECIMALS = scale), Date/Time → DATE/TIME, DateTime → DATETIME,
// TimeStamp → TIMESTAMP, AnsiString → ZSTRING (WIDTH in characters), WideString → UNICODE (WIDTH in
// bytes, at most 32,767 characters); both widths come from ColumnDesc::size (characters), or the
// longest value when size is 0. Blob/Bytes/VarBytes/BinaryBlob → BYTES with a 4-byte length and
// SUBTYPE "Binary", "Text" (Memo) or "WideText" (WideMemo).
// Throws DataPacketError for a value that does not convert to its column's type, a row of the
// wrong length, or an unsupported column type.
QByteArray encodeDataPacket(const QList<ColumnDesc> &columns, const QList<QVariantList> &rows,
                            const DataPacketEncodeOptions &options = {});

} // namespace dbx
