/*
 * Builds column descriptions with a fixed byte size per type, and gives a RowSet lookup by column
 * name, Turkish text ordering and replay into a dbx::RowSink. Columns are found by a linear scan
 * of names, so when names repeat the first one wins.
 */
#include "appserver/rowset.h"

#include "common/turkishcollation.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace velkor::appserver {

namespace col {
// Sizes are 4 for Int32 and Date, 8 for Int64, Double and DateTime, and the given size for text.
static dbx::ColumnDesc make(const QString &name, int type, int size, int subType = dbx::SubType::None)
{
    dbx::ColumnDesc c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.subType = subType;
    return c;
}
dbx::ColumnDesc i32(const QString &name)
{
    return make(name, dbx::Type::Int32, 4);
}
dbx::ColumnDesc i64(const QString &name)
{
    return make(name, dbx::Type::Int64, 8);
}
dbx::ColumnDesc f64(const QString &name)
{
    return make(name, dbx::Type::Double, 8);
}
dbx::ColumnDesc text(const QString &name, int size)
{
    return make(name, dbx::Type::WideString, size);
}
dbx::ColumnDesc date(const QString &name)
{
    return make(name, dbx::Type::Date, 4);
}
dbx::ColumnDesc dateTime(const QString &name)
{
    return make(name, dbx::Type::DateTime, 8);
}
} // namespace col

int RowSet::indexOf(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return i;
    return -1;
}

QVariant RowSet::value(int row, const QString &name) const
{
    const int c = indexOf(name);
    // A row shorter than the column list returns an invalid QVariant from value() rather than
    // throwing.
    if (c < 0 || row < 0 || row >= rows.size())
        throw std::out_of_range("no such row or column: " + name.toStdString());
    return rows[row].value(c);
}

void RowSet::sortByText(const QString &name)
{
    const int c = indexOf(name);
    if (c < 0)
        return;
    const TurkishCollator collator;
    std::vector<TurkishCollator::Key> keys;
    keys.reserve(size_t(rows.size()));
    // Each row's key is computed once here rather than in every comparison. Non-text values are
    // ordered by their toString text.
    for (const QVariantList &r : rows)
        keys.push_back(collator.sortKey(r.value(c).toString()));
    std::vector<int> order(size_t(rows.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Row indices are sorted, not the rows themselves, and stable_sort keeps equal keys in their
    // earlier order. The rows are then moved, not copied, into place.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    QList<QVariantList> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

void RowSet::feed(dbx::RowSink &sink) const
{
    // The sink gets its columns before any row, as a decoder would give them.
    sink.reset(columns);
    sink.reserve(rows.size());
    for (const QVariantList &r : rows)
        sink.appendRow(r.constData(), r.size());
}

} // namespace velkor::appserver
