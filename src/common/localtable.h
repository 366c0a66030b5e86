#pragma once
// An in-memory table that holds one server result: named, typed columns and rows that are
// replaced as a whole by each load. The grids show it read-only; the link code fills it from a
// decoded row set (it is a dbx::RowSink) on a worker thread while no view is attached.
//
// Rows are stored by column: every column keeps one typed vector (integers, doubles, text, ...)
// and a null flag per row, so a result of 100,000 rows by 40 columns stays compact and a column
// sum or a locate walks one contiguous vector.
//
// The table is not a QObject and takes no locks: whoever fills it must be the only one touching
// it (the tab load pattern guarantees that by detaching the grid first). Listeners are called on
// the thread that changes the table; while controls are disabled nobody is called, and enabling
// them again reports one reset if anything changed in between.

#include "dbx/rowset.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {

// Field types the table distinguishes. Integer kinds keep their width for fixed column
// definitions and for display; all of them are stored as 64-bit integers.
enum class FieldType {
    Unknown,
    String,     // single-byte text on the server side
    WideString, // Unicode text
    Memo,       // long text
    SmallInt,   // 8 and 16 bit integers
    Integer,    // 32 bit integers and unsigned 16 bit
    LargeInt,   // 64 bit integers and unsigned 32/64 bit
    Float,      // exactly floating point (double or single)
    Currency,
    Bcd, // decimal; kept as a double for display and sums
    Boolean,
    Date,
    Time,
    DateTime,
    Blob, // bytes of any kind
};

// How a field type is kept in memory.
enum class StorageKind { Int, Real, Text, Bool, Date, Time, DateTime, Bytes };

StorageKind storageOf(FieldType type);
// The field type that a wire column description maps to.
FieldType fieldTypeOf(const dbx::ColumnDesc &desc);
// True for the types that hold numbers (integer kinds, float, currency, BCD).
bool isNumeric(FieldType type);
const char *fieldTypeName(FieldType type);

// One column of the table.
struct LocalField
{
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;          // text length or BCD precision, informational
    QString displayFormat; // picture pattern for numbers ("#,###,##0.00"); empty = default form
};

class LocalTable : public dbx::RowSink
{
public:
    // What a view learns about changes. Called on the thread that changed the table.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Columns, rows or formats changed wholesale: everything must be re-read.
        virtual void tableReset() = 0;
        // Rows were appended at the end (first..last). The default treats it as a reset.
        virtual void rowsAppended(int first, int last)
        {
            Q_UNUSED(first);
            Q_UNUSED(last);
            tableReset();
        }
        // One value changed.
        virtual void valueChanged(int row, int column)
        {
            Q_UNUSED(row);
            Q_UNUSED(column);
            tableReset();
        }
        // The current row moved.
        virtual void currentChanged(int row) { Q_UNUSED(row); }
    };

    LocalTable();
    explicit LocalTable(const QString &name);
    ~LocalTable() override;
    LocalTable(const LocalTable &) = delete;
    LocalTable &operator=(const LocalTable &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // ---- Definition and loading ----------------------------------------------------------
    // dbx::RowSink: the wire's columns replace the column set, every row is dropped, the table
    // opens. appendRow converts each value to its column's type; a value that cannot be
    // converted (text in an integer column, say) is stored as null and counted in
    // conversionFailures().
    void reset(const QList<dbx::ColumnDesc> &columns) override;
    void reserve(qsizetype rows) override;
    void appendRow(const QVariant *values, qsizetype count) override;
    void appendRow(const QVariantList &values) { appendRow(values.constData(), values.size()); }
    // The typed calls put each field straight into its column (the same conversions apply).
    void appendNull(int column) override;
    void appendInt(int column, qint64 v) override;
    void appendDouble(int column, double v) override;
    void appendBool(int column, bool v) override;
    void appendText(int column, QStringView v) override;
    void appendLatin1(int column, QLatin1String v) override;
    void appendDate(int column, QDate v) override;
    void appendValue(int column, const QVariant &v) override;
    void endRow() override;

    // A fixed column definition (reports define their tables in code): replaces the columns,
    // drops the rows and opens the table.
    void define(const QList<LocalField> &fields);

    // Drops rows and columns; the table is closed until the next load.
    void close();
    bool isOpen() const { return m_open; }
    // Drops every row, keeps the columns.
    void clearRows();

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_rows == 0; }
    // Values that appendRow could not convert since the last reset/define.
    qsizetype conversionFailures() const { return m_conversionFailures; }

    // ---- Columns -------------------------------------------------------------------------
    // Index of a field by name, ignoring case; -1 when the table has no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const LocalField &field(int column) const;
    QList<LocalField> fields() const;
    StorageKind storage(int column) const;

    void setDisplayFormat(int column, const QString &pattern);
    bool setDisplayFormat(const QString &name, const QString &pattern);

    // ---- Values by position --------------------------------------------------------------
    bool isNull(int row, int column) const;
    // The value as a QVariant of the column's storage type (qint64, double, QString, bool,
    // QDate, QTime, QDateTime, QByteArray); an invalid QVariant for null or out of range.
    QVariant value(int row, int column) const;
    // Typed reads; null and out-of-range give 0 / empty. Numbers convert between int and
    // real; text columns parse their text (C locale).
    qint64 intValue(int row, int column) const;
    double realValue(int row, int column) const;
    QString textValue(int row, int column) const; // plain text form, no display format
    bool boolValue(int row, int column) const;
    // The value as a grid shows it: numbers through the column's display format in `locale`
    // (without a format: the shortest plain form with the locale's decimal separator), dates
    // and times in the locale's short form, booleans "True"/"False", blobs empty.
    QString displayText(int row, int column, const QLocale &locale = QLocale()) const;

    // ---- Values by row and field name ----------------------------------------------------
    // The same reads with the field named (ignoring case); an unknown field reads as null.
    bool isNull(int row, const QString &name) const { return isNull(row, fieldIndex(name)); }
    QVariant value(int row, const QString &name) const { return value(row, fieldIndex(name)); }
    qint64 intValue(int row, const QString &name) const { return intValue(row, fieldIndex(name)); }
    double realValue(int row, const QString &name) const { return realValue(row, fieldIndex(name)); }
    QString textValue(int row, const QString &name) const { return textValue(row, fieldIndex(name)); }

    // Sets one value (converted to the column's type; an invalid QVariant sets null).
    // Returns false for an unknown position or an unconvertible value.
    bool setValue(int row, int column, const QVariant &value);

    // Sum of a numeric column over all rows (nulls count as 0); 0 for other columns.
    double sum(int column) const;

    // ---- Cursor --------------------------------------------------------------------------
    // The current row; -1 when the table is empty. eof/bof follow the familiar data-set rules:
    // next() past the last row sets eof and stays on the last row, prior() before the first
    // sets bof; on an empty table both are true.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Moves to the first row whose `fieldName` equals `value`; text compares ignoring case when
    // asked. Returns false (cursor unchanged) when no row matches or the field is unknown.
    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false);

    // Field access on the current row; an unknown field or no current row gives an invalid
    // QVariant / 0 / empty (and setFieldValue returns false).
    QVariant fieldValue(const QString &name) const;
    qint64 fieldInt(const QString &name) const;
    double fieldReal(const QString &name) const;
    QString fieldText(const QString &name) const;
    bool setFieldValue(const QString &name, const QVariant &value);

    // ---- Notifications -------------------------------------------------------------------
    void addListener(Listener *listener);
    void removeListener(Listener *listener);
    // Suspends notifications (nestable). Enabling the last level reports one reset when
    // anything changed while disabled.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

private:
    struct Column;
    void notifyReset();
    void notifyValue(int row, int column);
    void notifyAppended(int row);
    void notifyCurrent();
    void resetCursor();
    bool store(Column &c, const QVariant &v, qsizetype row);
    Column *typedColumn(int column);
    void storeConverted(Column &c, const QVariant &v);
    void finishRow();
    void defineColumns(const QList<LocalField> &fields);

    QString m_name;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_rows = 0;
    bool m_open = false;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    qsizetype m_conversionFailures = 0;
    int m_disabled = 0;
    bool m_changedWhileDisabled = false;
    std::vector<Listener *> m_listeners;
};

} // namespace velkor
