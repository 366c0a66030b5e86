#pragma once
// What a decoded row set looks like to whoever keeps it: column descriptions, then rows.
// Both the reader decoder (rows in DBX row buffers) and the data-packet decoder feed a RowSink,
// so a local table, a CSV printer or a benchmark can take either without an intermediate copy.

#include <QDate>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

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
//
// Rows arrive either whole (appendRow) or field by field through the typed calls: the decoders
// call exactly one append* per column, in column order, then endRow(). The typed calls carry the
// same kinds as above without building a QVariant for each field; a sink that keeps typed storage
// overrides them all. By default they collect the fields into a QVariant row and hand it to
// appendRow at endRow(), so a sink that only implements appendRow gets the same rows either way.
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

    // ---- typed fields of the row being built -------------------------------------------------
    virtual void appendNull(int column) { field(column) = QVariant(); }
    // Every integer kind (a UInt64 above the qint64 range comes through appendValue as quint64).
    virtual void appendInt(int column, qint64 v) { field(column) = QVariant(v); }
    virtual void appendDouble(int column, double v) { field(column) = QVariant(v); }
    virtual void appendBool(int column, bool v) { field(column) = QVariant(v); }
    // Text; the view is valid only during the call.
    virtual void appendText(int column, QStringView v) { field(column) = QVariant(v.toString()); }
    // Text whose characters all lie below U+0100, as its Latin-1 bytes (the same text
    // appendText would get); valid only during the call. By default it goes to appendText.
    virtual void appendLatin1(int column, QLatin1String v) { appendText(column, QString(v)); }
    virtual void appendDate(int column, QDate v) { field(column) = QVariant(v); }
    // Any other value (times, date-times, bytes, a large quint64) in the QVariant forms above.
    virtual void appendValue(int column, const QVariant &v) { field(column) = v; }
    // Ends the row: every column has had its append* call.
    virtual void endRow()
    {
        appendRow(m_typedRow.data(), qsizetype(m_typedRow.size()));
        m_typedRow.clear();
    }

private:
    QVariant &field(int column)
    {
        if (column == 0) // a new row; whatever an aborted row left behind goes
            m_typedRow.clear();
        if (size_t(column) >= m_typedRow.size())
            m_typedRow.resize(size_t(column) + 1);
        return m_typedRow[size_t(column)];
    }
    std::vector<QVariant> m_typedRow; // the row being collected by the default typed calls
};

} // namespace dbx
