/*
 * Builds one comparable key per table row for a single field, so that a sort compares integers,
 * doubles or collation keys instead of reading the table's values. build() picks the key kind from
 * the field's storage and reads every row. appendUpTo() extends the keys for appended rows, and
 * update() rereads one row. Empty values, NaNs and invalid dates count as null. For text fields,
 * prepare() ranks the collation keys once so that compare() reads integers; appending rows or
 * updating a row drops that ranking.
 */
#include "ui/gridsortkeys.h"

#include "common/localtable.h"

#include <algorithm>
#include <cmath>

namespace velkor {

// Bytes fields have no order, so any other storage within the table's columns can be sorted.
bool GridSortKeys::canSort(const LocalTable &table, int field)
{
    return field >= 0 && field < table.columnCount() && table.storage(field) != StorageKind::Bytes;
}

void GridSortKeys::clear()
{
    m_kind = Kind::None;
    m_field = -1;
    m_null.clear();
    m_ints.clear();
    m_reals.clear();
    m_texts.clear();
    m_ranks.clear();
    m_ranked = false;
}

void GridSortKeys::build(const LocalTable &table, int field)
{
    clear();
    m_field = field;
    if (canSort(table, field)) {
        switch (table.storage(field)) {
        case StorageKind::Real:
            m_kind = Kind::Real;
            break;
        case StorageKind::Text:
            m_kind = Kind::Text;
            break;
        case StorageKind::Bytes:
            m_kind = Kind::None;
            break;
        default: // integers, booleans, dates, times and moments all become 64-bit integers
            m_kind = Kind::Integer;
            break;
        }
    }
    const size_t n = size_t(table.rowCount());
    m_null.reserve(n);
    switch (m_kind) {
    case Kind::Integer:
        m_ints.reserve(n);
        break;
    case Kind::Real:
        m_reals.reserve(n);
        break;
    case Kind::Text:
        m_texts.reserve(n);
        break;
    case Kind::None:
        break;
    }
    appendUpTo(table, table.rowCount() - 1);
}

void GridSortKeys::appendUpTo(const LocalTable &table, int last)
{
    // A ranking survives only when no row is appended: with size 10 and last 9 it stays, with last
    // 10 it is dropped before row 10 is read.
    m_ranked = m_ranked && last < size();
    for (int row = size(); row <= last; ++row) {
        // Each new row is first pushed as null with a zero key, so read() can assign by index and
        // clear the flag when the value is usable.
        m_null.push_back(1);
        switch (m_kind) {
        case Kind::Integer:
            m_ints.push_back(0);
            break;
        case Kind::Real:
            m_reals.push_back(0);
            break;
        case Kind::Text:
            m_texts.emplace_back();
            break;
        case Kind::None:
            break;
        }
        read(table, row);
    }
}

void GridSortKeys::update(const LocalTable &table, int row)
{
    if (row >= 0 && row < size()) {
        read(table, row);
        m_ranked = false;
    }
}

void GridSortKeys::read(const LocalTable &table, int row)
{
    const size_t r = size_t(row);
    // An unsortable field (kind None) and a null cell both mark the row null without touching its
    // key.
    if (m_kind == Kind::None || table.isNull(row, m_field)) {
        m_null[r] = 1;
        return;
    }
    bool null = false;
    const QVariant v = table.value(row, m_field);
    switch (m_kind) {
    case Kind::Real: {
        const double d = v.toDouble();
        null = std::isnan(d); // a NaN has no place in an order; it goes with the empty values
        m_reals[r] = null ? 0 : d;
        break;
    }
    case Kind::Text:
        m_texts[r] = m_collator.sortKey(v.toString());
        break;
    case Kind::Integer:
        // Dates become Julian days, times become milliseconds since midnight, and moments become
        // milliseconds since the epoch; an invalid one is null.
        switch (table.storage(m_field)) {
        case StorageKind::Date:
            null = !v.toDate().isValid();
            m_ints[r] = null ? 0 : v.toDate().toJulianDay();
            break;
        case StorageKind::Time:
            null = !v.toTime().isValid();
            m_ints[r] = null ? 0 : v.toTime().msecsSinceStartOfDay();
            break;
        case StorageKind::DateTime:
            null = !v.toDateTime().isValid();
            m_ints[r] = null ? 0 : v.toDateTime().toMSecsSinceEpoch();
            break;
        case StorageKind::Bool:
            m_ints[r] = v.toBool() ? 1 : 0;
            break;
        default:
            m_ints[r] = v.toLongLong();
            break;
        }
        break;
    case Kind::None:
        break;
    }
    m_null[r] = null ? 1 : 0;
}

int GridSortKeys::compare(int a, int b) const
{
    const size_t ra = size_t(a), rb = size_t(b);
    // Null keys come before every value in ascending order and equal each other: with a null and b
    // not, 0 - 1 gives -1.
    if (m_null[ra] || m_null[rb])
        return int(m_null[rb]) - int(m_null[ra]);
    switch (m_kind) {
    case Kind::Integer:
        return m_ints[ra] < m_ints[rb] ? -1 : (m_ints[rb] < m_ints[ra] ? 1 : 0);
    case Kind::Real:
        return m_reals[ra] < m_reals[rb] ? -1 : (m_reals[rb] < m_reals[ra] ? 1 : 0);
    case Kind::Text:
        if (m_ranked)
            return m_ranks[ra] < m_ranks[rb] ? -1 : (m_ranks[rb] < m_ranks[ra] ? 1 : 0);
        // Without a ranking, texts compare by their collation keys directly.
        return m_texts[ra].compare(m_texts[rb]);
    case Kind::None:
        break;
    }
    return 0;
}

void GridSortKeys::rankTexts() const
{
    if (m_ranked)
        return;
    std::vector<int> all;
    all.reserve(m_texts.size());
    // Only non-null rows get a rank; null rows keep 0, which compare() never reads because it
    // tests nulls first.
    for (int r = 0; r < size(); ++r)
        if (!m_null[size_t(r)])
            all.push_back(r);
    std::sort(all.begin(), all.end(), [this](int a, int b) {
        const int c = m_texts[size_t(a)].compare(m_texts[size_t(b)]);
        return c != 0 ? c < 0 : a < b;
    });
    m_ranks.assign(m_texts.size(), 0);
    int rank = 0;
    // Equal collation keys share a rank, which rises by one at each new key: keys b, a, b give
    // rows 0, 1, 2 the ranks 1, 0, 1.
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && m_texts[size_t(all[i - 1])].compare(m_texts[size_t(all[i])]) != 0)
            ++rank;
        m_ranks[size_t(all[i])] = rank;
    }
    m_ranked = true;
}

void GridSortKeys::prepare() const
{
    if (m_kind == Kind::Text)
        rankTexts();
}

} // namespace velkor
