#pragma once
// A reader result (a TDBXReader on the wire) as a handler hands it to the engine: column
// descriptions, then rows pulled one at a time. The engine pulls rows only as the client pages
// through them ("next"), so a producer over a database cursor never holds the whole result.
//
// Row values use the same kinds as a RowSink gets them: a null QVariant for null, integers as
// qint64 (or int), double, bool, QString, QDate, QTime, QDateTime, QByteArray for blobs.

#include "dbx/rowset.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

namespace dbx {

class ReaderSource
{
public:
    virtual ~ReaderSource() = default;
    virtual QList<ColumnDesc> columns() const = 0;
    // Fills `row` with one value per column and answers true, or answers false at the end.
    // Runs on the connection's thread; may throw (the client gets an error reply).
    virtual bool next(QVariantList &row) = 0;
    // About how many bytes of memory the rows not yet pulled hold (0 for a producer that makes
    // them as it goes). The engine caps what one connection may hold this way.
    virtual qsizetype pendingBytes() const { return 0; }
};

// A reader over rows already in memory.
class ListReader : public ReaderSource
{
public:
    ListReader(QList<ColumnDesc> columns, QList<QVariantList> rows)
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
    {
        for (const QVariantList &row : std::as_const(m_rows))
            m_bytes += rowBytes(row);
    }
    QList<ColumnDesc> columns() const override { return m_columns; }
    bool next(QVariantList &row) override
    {
        if (m_pos >= m_rows.size())
            return false;
        row = m_rows[m_pos++];
        m_bytes -= rowBytes(row);
        return true;
    }
    qsizetype pendingBytes() const override { return m_bytes; }

private:
    static qsizetype rowBytes(const QVariantList &row)
    {
        qsizetype n = 0;
        for (const QVariant &v : row) {
            n += qsizetype(sizeof(QVariant));
            if (v.typeId() == QMetaType::QString)
                n += v.toString().size() * 2;
            else if (v.typeId() == QMetaType::QByteArray)
                n += v.toByteArray().size();
        }
        return n;
    }

    QList<ColumnDesc> m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
    qsizetype m_bytes = 0; // of the rows not yet pulled
};

// A reader whose rows come from a function (e.g. a stepping SQL query or a generator).
class FunctionReader : public ReaderSource
{
public:
    using Producer = std::function<bool(QVariantList &row)>;
    FunctionReader(QList<ColumnDesc> columns, Producer producer)
        : m_columns(std::move(columns))
        , m_producer(std::move(producer))
    {}
    QList<ColumnDesc> columns() const override { return m_columns; }
    bool next(QVariantList &row) override { return m_producer(row); }

private:
    QList<ColumnDesc> m_columns;
    Producer m_producer;
};

using ReaderPtr = std::shared_ptr<ReaderSource>;

} // namespace dbx
