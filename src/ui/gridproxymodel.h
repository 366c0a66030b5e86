#pragma once
// The model a grid shows: its source (GridTableModel, one row per table row) sorted by one column
// and narrowed by the value filter. Sorting only orders the shown rows: the table keeps the
// server's order, and tableRow()/modelRow() translate between the two (mapToSource and
// mapFromSource underneath), so persistent indexes (the view's focused row) stay on the same
// table rows across sorts, filters and appended rows.
//
// Rows are ordered by precomputed keys (gridsortkeys.h): a comparison reads two integers or
// doubles, never the table's values. Rows appended to the table take their sorted places and pass
// the filter as they come. The header learns of the sort and the filters through two roles.

#include "ui/gridcolumn.h"
#include "ui/gridsortkeys.h"
#include "ui/gridvaluefilter.h"

#include <QLocale>
#include <QSortFilterProxyModel>

namespace velkor {

class GridTableModel;

class GridProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Roles of the horizontal header.
    enum HeaderRole {
        SortOrderRole = Qt::UserRole + 80, // the Qt::SortOrder of the sorted column; none for others
        FilteredRole,                      // true while the column filters the rows
    };

    explicit GridProxyModel(GridTableModel *source, QObject *parent = nullptr);

    GridTableModel *tableModel() const { return m_source; }
    // Declares the source's columns; the sort stays when the new declaration still has its column,
    // the filters are dropped.
    void setColumns(const GridColumns &columns);
    // The locale of the shown texts (the source's).
    QLocale locale() const;
    void setLocale(const QLocale &locale);

    // ---- Rows ------------------------------------------------------------------------------
    // The table row behind a shown row; -1 for none.
    int tableRow(int row) const;
    // The shown row of a table row; -1 when filtered out or out of range.
    int modelRow(int tableRow) const;
    // Sum of a column's numbers over the rows shown.
    double sum(int column) const;

    // ---- Value filter ----------------------------------------------------------------------
    // Keeps only rows whose filter key in `column` is one of `values` (an empty list clears the
    // column's filter). Filters of several columns all apply.
    void setFilter(int column, const QStringList &values);
    void clearFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const { return m_filter.has(column); }
    bool isFiltered() const { return !m_filter.isEmpty(); }
    QStringList filterValues(int column) const { return m_filter.values(column); }
    // The distinct filter keys of a column over all table rows, sorted, at most `limit`.
    QStringList distinctValues(int column, int limit = 1000) const;

    // ---- Sorting ---------------------------------------------------------------------------
    // True when the column may be sorted: declared sortable, bound to a field of the table whose
    // values have an order, and not a picture or button column.
    bool canSort(int column) const;
    // Orders the rows by a column (see gridsortkeys.h for the order of values). Returns false,
    // changing nothing, for a column that cannot be sorted.
    bool sortBy(int column, Qt::SortOrder order);
    // Back to the table's order.
    void clearSort();
    // The column the rows are sorted by; -1 when they are in the table's order. The choice
    // survives a reload of the table and a new column declaration that keeps the column; while a
    // loaded table lacks the column's field the rows stay in the table's order.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void sortChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // The keys of the sort column for every table row, built or extended as needed; `rank` readies
    // them for a whole sort.
    void ensureKeys(bool rank) const;
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    GridTableModel *m_source;
    GridValueFilter m_filter;
    int m_sortColumn = -1; // the chosen sort column, even while the table lacks its field
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Valid for the table as loaded until its next reset; built on the first comparison.
    mutable GridSortKeys m_keys;
    mutable bool m_keysValid = false;
};

} // namespace velkor
