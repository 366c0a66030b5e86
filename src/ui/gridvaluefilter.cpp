/*
 * Stores each column's accepted keys as a set and returns them as a sorted list; an empty list
 * removes the column's filter.
 */
#include "ui/gridvaluefilter.h"

namespace velkor {

void GridValueFilter::set(int column, const QStringList &values)
{
    if (values.isEmpty())
        m_values.remove(column);
    else
        m_values.insert(column, QSet<QString>(values.begin(), values.end()));
}

QStringList GridValueFilter::values(int column) const
{
    QStringList out = m_values.value(column).values();
    out.sort();
    return out;
}

} // namespace velkor
