#pragma once
// A row sink that keeps everything a decoder hands over: the columns, every row as values, and
// how often the columns were set. For tests that read a row set back.

#include "dbx/rowset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace velkor::test {

struct RowCollector : dbx::RowSink
{
    QList<dbx::ColumnDesc> columns;
    QList<QVariantList> rows;
    int resets = 0;

    void reset(const QList<dbx::ColumnDesc> &c) override
    {
        columns = c;
        rows.clear();
        ++resets;
    }
    void appendRow(const QVariant *values, qsizetype count) override
    {
        rows.append(QVariantList(values, values + count));
    }

    // The index of the column called `name`; -1 when there is none.
    int col(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name == name)
                return i;
        return -1;
    }
};

} // namespace velkor::test
