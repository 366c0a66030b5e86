#pragma once
// What a decoded row set looks like to whoever keeps it: column descriptions, then rows.
// Both the reader decoder (rows in DBX row buffers) and the data-packet decoder feed a RowSink,
// so a local table, a CSV printer or a benchmark can take either without an intermediate copy.

#include <QList>
#include <QString>
#include <QVariant>

namespace dbx {

// DBX value kinds (type codes on the wire).
namespace Type {
enum : int {
    Unknown = 0,
    AnsiString = 1,
    Date = 2,
    Blob = 3,
    Boolean = 4,
    Int16 = 5,
    Int32 = 6,
    Double = 7,
    Bcd = 8,
    Bytes = 9,
    Time = 10,
    DateTime = 11,
    UInt16 = 12,
    UInt32 = 13,
    VarBytes = 15,
    Int64 = 18,
    UInt64 = 19,
    Table = 23,
    TimeStamp = 24,
    Currency = 25,
    WideString = 26,
    Single = 27,
    Int8 = 28,
    UInt8 = 29,
    Object = 30,
    BinaryBlob = 33,
    Variant = 35,
    JsonValue = 37,
    Callback = 38,
};
}

namespace SubType {
enum : int {
    None = 0,
    Money = 21,
    Memo = 22,
    Binary = 23,
    WideMemo = 32,
    User = 40,
};
}

struct ColumnDesc
{
    QString name;
    int type = Type::Unknown; // a Type:: code; data-packet columns are mapped onto these
    int subType = SubType::None;
    int precision = 0;
    int scale = 0;
    int size = 0;
    int flags = 0;
};

// Values handed to a sink: a null QVariant for null, qint64 for every integer kind, double for
// Double/Single/Currency (a Bcd arrives as its decimal text), bool, QString for text, QDate, QTime,
// QDateTime (no time zone: Qt::LocalTime semantics are not applied, the wall time is kept),
// QByteArray for blobs and bytes.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // Replaces the columns; every earlier row is dropped.
    virtual void reset(const QList<ColumnDesc> &columns) = 0;
    // A hint: about this many rows follow.
    virtual void reserve(qsizetype rows) { Q_UNUSED(rows); }
    // One row, `count` values in column order. The buffer is reused by the caller.
    virtual void appendRow(const QVariant *values, qsizetype count) = 0;
};

} // namespace dbx
