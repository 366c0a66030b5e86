#pragma once
// A read-only grid over a local table. The screen declares its columns in one GridColumn list,
// binds a LocalTable, and gets: whole-row selection, fixed row and header heights, a column
// chooser (header right-click) offering only the offered columns, a value filter button in each
// header section, sorting by a click on a header, an optional footer with counts and sums,
// incremental search while typing, best fit, the weighted width layout, detach/attach around a
// background fill, and export of what is shown to an Excel workbook.
//
// The focused row and the table's cursor follow each other. Rows are "table rows" (the row of the
// local table, in the server's order) in every signal and call here; the footer, the search and
// the export follow the order the grid shows.
//
// Data flows one way: the table -> GridTableModel (one row per table row, the shown texts, roles)
// -> GridProxyModel (sorting and the value filter) -> this view. Which columns are shown is the
// header's alone; the declaration's `shown` is only where a column starts.

#include "ui/gridcolumn.h"
#include "ui/griddelegate.h"
#include "ui/gridfooter.h"

#include <QElapsedTimer>
#include <QTableView>

class QMenu;

namespace velkor {

class GridHeader;
class GridProxyModel;
class GridTableModel;
class LocalTable;

class GridView : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kDefaultRowHeight = 40;
    static constexpr int kDefaultHeaderHeight = 40;
    static constexpr int kFooterHeight = 26;
    static constexpr int kSearchPauseMs = 1500; // a pause this long starts a new search text
    static constexpr int kFilterMenuLimit = 500;

    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // ---- Declaration and data ----------------------------------------------------------
    void setColumns(const GridColumns &columns);
    // The declaration, each column's `shown` as the header shows it now.
    const GridColumns &gridColumns() const;
    // The model the view shows (sorted and filtered) and the table's model behind it.
    GridProxyModel *gridModel() const { return m_model; }
    GridTableModel *tableModel() const { return m_source; }
    GridHeader *gridHeader() const { return m_header; }
    // Index of a column by object name or bound field; -1 if none.
    int columnIndex(const QString &name) const;

    // Shows `table`; the focus goes to the first row as the grid shows it (sorted or not), at the
    // top of the view.
    void setTable(LocalTable *table);
    LocalTable *table() const;
    // The view forgets the table while a worker fills it; attach() shows it again.
    void detach();
    void attach();
    bool isAttached() const;
    // Locks the view against repainting (nestable).
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateLock > 0; }

    // ---- Look --------------------------------------------------------------------------
    void setRowHeight(int pixels);
    int rowHeight() const;
    void setHeaderHeight(int pixels);
    void setRowIndicator(bool on);
    void setFilterButtons(bool on);
    void setCustomDraw(const QString &column, CustomDraw draw);

    // ---- Columns -----------------------------------------------------------------------
    void setColumnShown(const QString &column, bool shown);
    bool isColumnShown(const QString &column) const;
    void setColumnOffered(const QString &column, bool offered);
    // The headers of the columns the chooser offers, in declaration order.
    QStringList offeredColumns() const;
    // The column chooser: one checkable entry per offered column. Owned by `parent`.
    QMenu *createColumnChooserMenu(QWidget *parent);
    // Width of a column by object name or bound field (-1 / no-op for an unknown column).
    int columnWidth(const QString &column) const;
    void setColumnWidth(const QString &column, int width);
    using QTableView::columnWidth;
    using QTableView::setColumnWidth;
    // Fits every shown column to its content.
    void bestFit();
    // Weighted widths over the grid's width with `pixelsToKeepFree` left over (weightedlayout.h).
    // Once applied (and until bestFit), showing or hiding a column applies it again, so the
    // shown columns always share the whole width.
    void applyWeightedLayout(int pixelsToKeepFree);

    // ---- Sorting -----------------------------------------------------------------------
    // A click on a column header sorts by it, ascending; a second click descending, a third
    // ascending again. Only the grid's order changes, the table keeps the server's. A column
    // declared not sortable, a picture or button column, or a column without a field ignores
    // the click; a grid switched off (a screen that must keep the server's order) ignores every
    // click and returns to the table's order. These hide QTableView's own sorting switch, which
    // stays off: the grid's proxy model sorts.
    void setSortingEnabled(bool on);
    bool isSortingEnabled() const { return m_sortingEnabled; }
    bool isColumnSortable(const QString &column) const;
    // False (nothing changes) when the grid or the column cannot be sorted.
    bool sortBy(const QString &column, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    // Object name of the column the rows are sorted by; empty in the table's order.
    QString sortColumn() const;
    Qt::SortOrder sortOrder() const;

    // ---- Filter ------------------------------------------------------------------------
    void setColumnFilter(const QString &column, const QStringList &values);
    void clearFilter();
    bool isFiltered() const;
    // The filter menu of a column: "(Tümü)" and the column's distinct values. Owned by `parent`.
    QMenu *createFilterMenu(int column, QWidget *parent);

    // ---- Footer ------------------------------------------------------------------------
    void setFooterItems(const QList<FooterItem> &items);
    // Shows the footer strip even without items (a footer "without visible sums").
    void setFooterShown(bool shown);
    GridFooter *footer() const { return m_footer; }
    QString footerText(int item) const;

    // ---- Focus and search --------------------------------------------------------------
    // The table row of the focused row, -1 when none.
    int focusedTableRow() const;
    int focusedColumn() const;
    QString focusedColumnCaption() const;
    void setFocusedTableRow(int tableRow);
    // Moves to the first row (from the focused one on) whose text in the focused column starts
    // with `text`. Returns false (focus unchanged) when none does.
    bool incrementalSearch(const QString &text);
    QString searchText() const { return m_searchText; }

    // ---- Export ------------------------------------------------------------------------
    // Writes the shown columns and rows to an .xlsx workbook; false with a reason on failure.
    bool exportToExcel(const QString &path, QString *error = nullptr) const;

signals:
    void rowDoubleClicked(int tableRow, const QString &column);
    void checkBoxClicked(int tableRow, const QString &column);
    void buttonClicked(int tableRow, const QString &column);
    void focusedRowChanged(int tableRow);
    void columnShownChanged(const QString &column, bool shown);
    void filterChanged();
    void sortChanged();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void updateGeometries() override;

private:
    void applyDeclaration();
    void applyColumn(int index);
    const GridColumn &column(int index) const;
    void onTableCurrentChanged(int tableRow);
    void onModelReset();
    void onHeaderClicked(int column);
    bool sortByIndex(int column, Qt::SortOrder order);
    int searchColumn() const;

    GridTableModel *m_source;
    GridProxyModel *m_model;
    GridDelegate *m_delegate;
    GridHeader *m_header;
    GridFooter *m_footer;
    int m_updateLock = 0;
    bool m_footerShown = false;
    bool m_syncing = false;
    bool m_firstRowOnReset = false; // a new table: focus the view's first row
    bool m_sortingEnabled = true;
    int m_weightedFree = -1; // the pixels kept free by the last weighted layout; -1 before any
    QString m_searchText;
    QElapsedTimer m_lastKey;
    mutable GridColumns m_columnsAsShown; // gridColumns()' answer, filled on each call
};

} // namespace velkor
