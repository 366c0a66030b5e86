#pragma once
// The value filter of a grid as data: per column, the keys a row may have there to be shown.
// A row passes when its key in every filtered column is one of that column's keys; a column
// without keys does not filter. What a row's key is (its shown text, a status's description)
// the caller decides: the filter only compares strings, so it is checked without any widget.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velkor {

class GridValueFilter
{
public:
    // Keeps the rows whose key in `column` is one of `values`; an empty list clears the column.
    void set(int column, const QStringList &values);
    void clear(int column) { m_values.remove(column); }
    void clear() { m_values.clear(); }

    bool isEmpty() const { return m_values.isEmpty(); }
    bool has(int column) const { return m_values.contains(column); }
    QList<int> columns() const { return m_values.keys(); }
    // The keys of a column, sorted.
    QStringList values(int column) const;

    // True when a row passes; `keyOf(column)` is the row's key in a filtered column.
    template <typename KeyOf>
    bool accepts(KeyOf &&keyOf) const
    {
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
            if (!it.value().contains(keyOf(it.key())))
                return false;
        return true;
    }

private:
    QHash<int, QSet<QString>> m_values;
};

} // namespace velkor
