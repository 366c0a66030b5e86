#pragma once
// The model between a local table and a grid: one model column per declared GridColumn (hidden
// ones included, the view hides them), one model row per table row that passes the filter, in the
// table's order or sorted by one column. Sorting only orders the model's rows: the table keeps
// the server's order, and tableRow()/modelRow() translate between the two.
//
// Detaching makes the model forget the table (it shows nothing and listens to nothing), so a
// worker may refill the table; attaching reads it again. Changes reported by the table on another
// thread are carried to the model's thread before the model touches anything.

#include "common/localtable.h"
#include "ui/gridcolumn.h"
#include "ui/gridsortkeys.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <vector>

namespace velkor {

class GridModel : public QAbstractTableModel, private LocalTable::Listener
{
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1, // the raw field value
        KindRole,                     // the column's ColumnKind as int
        FilterKeyRole,                // the text the value filter compares
        TableRowRole,                 // the table row behind a model row
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // ---- Declaration -----------------------------------------------------------------------
    void setColumns(const GridColumns &columns);
    const GridColumns &columns() const { return m_columns; }
    const GridColumn &column(int index) const;
    // Index of a column by object name, or failing that by bound field (ignoring case); -1 if none.
    int columnIndex(const QString &name) const;
    // Updates the declaration of one column (shown, offered, caption...); the view re-reads it.
    void setColumnShown(int index, bool shown);
    void setColumnOffered(int index, bool offered);

    // ---- The table -------------------------------------------------------------------------
    // Binds the table (not owned) and attaches to it.
    void setTable(LocalTable *table);
    LocalTable *table() const { return m_table; }
    void detach();
    void attach();
    bool isAttached() const { return m_attached; }

    void setLocale(const QLocale &locale);
    QLocale locale() const { return m_locale; }

    // ---- Rows ------------------------------------------------------------------------------
    int tableRow(int modelRow) const;
    // The model row showing a table row; -1 when filtered out or out of range.
    int modelRow(int tableRow) const;
    // The table column bound to a model column; -1 for unbound or unknown fields.
    int fieldColumn(int column) const;

    QString cellText(int modelRow, int column) const;
    QVariant cellValue(int modelRow, int column) const;
    QString filterKey(int modelRow, int column) const;

    // ---- Value filter ----------------------------------------------------------------------
    // Keeps only rows whose filter key in `column` is one of `values` (an empty list clears the
    // column's filter). Filters of several columns all apply.
    void setFilter(int column, const QStringList &values);
    void clearFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const { return m_filters.contains(column); }
    bool isFiltered() const { return !m_filters.isEmpty(); }
    QStringList filterValues(int column) const;
    // The distinct filter keys of a column over all table rows, sorted, at most `limit`.
    QStringList distinctValues(int column, int limit = 1000) const;

    // Sum of a column's numbers over the rows shown.
    double sum(int column) const;

    // ---- Sorting ---------------------------------------------------------------------------
    // True when the column may be sorted: declared sortable, bound to a field of the table whose
    // values have an order, and not a picture or button column.
    bool canSort(int column) const;
    // Orders the rows by a column (see gridsortkeys.h for the order of values). The rows keep
    // their identity: persistent indexes (the view's focused row) stay on the same table rows.
    // Returns false, changing nothing, for a column that cannot be sorted.
    bool sortBy(int column, Qt::SortOrder order);
    // Back to the table's order.
    void clearSort();
    // The column the rows are sorted by; -1 when they are in the table's order. The choice
    // survives a reload of the table and a new column declaration that keeps the column; while a
    // loaded table lacks the column's field the rows stay in the table's order.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // ---- QAbstractTableModel ---------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The table's cursor moved (carried to the model's thread).
    void tableCurrentChanged(int tableRow);
    void columnDeclarationChanged(int column);
    void sortChanged();

private:
    void tableReset() override;
    void valueChanged(int row, int column) override;
    void rowsAppended(int first, int last) override;
    void currentChanged(int row) override;
    void reread();
    void refilter();
    void resolveFields();
    void rebuildRows();
    // Reorders the rows (`reorder` rebuilds them) keeping persistent indexes on their table rows.
    template <typename Reorder>
    void changeOrder(Reorder reorder);
    void insertSorted(const QList<int> &tableRows);
    void moveToSortedPlace(int tableRow);
    bool passes(int tableRow) const;
    QString filterKeyAt(int tableRow, int column) const;
    bool onOwnThread() const;

    GridColumns m_columns;
    std::vector<int> m_fieldOf; // model column -> table column
    LocalTable *m_table = nullptr;
    bool m_attached = false;
    QLocale m_locale;
    QHash<int, QSet<QString>> m_filters;
    int m_sortColumn = -1; // the chosen sort column, even while the table lacks its field
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;              // the rows are sorted right now
    GridSortKeys m_keys;                // valid for the table as loaded until the next reset
    bool m_mapped = false;              // m_rows is in use (filtered or sorted)
    std::vector<int> m_rows;            // model row -> table row, used only while mapped
    mutable std::vector<int> m_modelOf; // table row -> model row (-1 filtered out), built on demand
    mutable bool m_modelOfValid = false;
    // Display texts already built, by (table row, table column): a repaint reads them again
    // instead of formatting each cell anew. Dropped whenever the table, a value or the locale
    // changes; bounded, it starts over once full.
    mutable QHash<quint64, QString> m_cellTexts;
    int m_rowCount = 0;
    std::atomic<bool> m_resetQueued{false};
};

} // namespace velkor
