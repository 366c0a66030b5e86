#pragma once
// A row-set result of a remote method as the server builds it: typed column descriptions, then
// rows of values in column order. The same shape serves reader results and table images.

#include "dbx/rowset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace velkor::appserver {

namespace col {
dbx::ColumnDesc i32(const QString &name);
dbx::ColumnDesc i64(const QString &name);
dbx::ColumnDesc f64(const QString &name);
dbx::ColumnDesc text(const QString &name, int size = 100);
dbx::ColumnDesc date(const QString &name);
dbx::ColumnDesc dateTime(const QString &name);
} // namespace col

struct RowSet
{
    QList<dbx::ColumnDesc> columns;
    QList<QVariantList> rows;

    // Position of a column by name, -1 when there is none.
    int indexOf(const QString &name) const;
    // The value of a named column in one row; throws std::out_of_range for an unknown name or row.
    QVariant value(int row, const QString &name) const;
    qsizetype rowCount() const { return rows.size(); }
    // Orders the rows by a text column in Turkish alphabetical order (Ç after C, İ after I, Ş
    // after S...); rows with equal texts keep their order. An unknown column changes nothing.
    void sortByText(const QString &name);
    // Feeds columns and rows to a sink, as a decoder would.
    void feed(dbx::RowSink &sink) const;
};

// Gathers the rows a writer gives field by field (the RowSink calls) into a RowSet.
class RowSetSink : public dbx::RowSink
{
public:
    explicit RowSetSink(RowSet &target)
        : m_target(target)
    {}
    void reset(const QList<dbx::ColumnDesc> &columns) override
    {
        m_target.columns = columns;
        m_target.rows.clear();
    }
    void reserve(qsizetype rows) override { m_target.rows.reserve(rows); }
    void appendRow(const QVariant *values, qsizetype count) override
    {
        m_target.rows.append(QVariantList(values, values + count));
    }

private:
    RowSet &m_target;
};

} // namespace velkor::appserver
