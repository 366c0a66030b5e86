#pragma once
// The keys a grid sorts its rows by: one key per table row for one field, computed once, so a
// sort of 100,000 rows compares integers, doubles or precomputed collation keys instead of
// reading and collating the table's values again and again.
//
// Numbers compare as numbers, dates and times by their moment, text in Turkish alphabetical
// order (common/turkishcollation.h), booleans false before true. Null values (and numbers that
// are not numbers) sort before everything else in ascending order. Rows with equal keys keep the
// table's order in either direction, so the order never depends on the sort algorithm.
//
// Texts are collated once into keys; a sort ranks them first, and every later sort of the same
// keys (the other direction, another filter) compares plain integers.

#include "common/turkishcollation.h"

#include <Qt>

#include <vector>

namespace velkor {

class LocalTable;

class GridSortKeys
{
public:
    // True when the field's values can be ordered (everything but bytes).
    static bool canSort(const LocalTable &table, int field);

    // The keys of `field` for every row of `table`; an unsortable or unknown field makes every
    // key null.
    void build(const LocalTable &table, int field);
    void clear();
    // The field the keys were built for; -1 when none.
    int field() const { return m_field; }
    int size() const { return int(m_null.size()); }

    // Keys for rows appended since build (rows size()..last).
    void appendUpTo(const LocalTable &table, int last);
    // Re-reads the key of one row after its value changed.
    void update(const LocalTable &table, int row);

    // Ranks the texts among each other, so that compare() reads integers until a key changes or
    // rows are added (a sort calls this first; a few comparisons need not).
    void prepare() const;
    // <0, 0, >0 as table row `a` sorts before, with or after `b` in ascending order.
    int compare(int a, int b) const;

private:
    enum class Kind { None, Integer, Real, Text };
    void read(const LocalTable &table, int row);
    void rankTexts() const;

    Kind m_kind = Kind::None;
    int m_field = -1;
    TurkishCollator m_collator;
    std::vector<char> m_null;
    std::vector<qint64> m_ints;
    std::vector<double> m_reals;
    std::vector<TurkishCollator::Key> m_texts;
    // The texts' places among each other (equal texts share one), so sorting again (the other
    // way, after a filter) compares integers; stale after a text key changes or rows are added.
    mutable std::vector<int> m_ranks;
    mutable bool m_ranked = false;
};

} // namespace velkor
