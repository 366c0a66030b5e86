#include "ui/gridproxymodel.h"

#include "common/localtable.h"
#include "ui/gridtablemodel.h"

namespace velkor {

GridProxyModel::GridProxyModel(GridTableModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    // The keys must follow the table before the base class re-sorts on the same signals, so these
    // connections come first.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keysValid = false; });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_keysValid)
            ensureKeys(false); // a few comparisons place the new rows: no ranking of every text
    });
    connect(source, &QAbstractItemModel::dataChanged, this, &GridProxyModel::sourceDataChanged);
    setFilterKeyColumn(-1); // the value filter may look at any column
    setDynamicSortFilter(true);
    setSourceModel(source);
}

void GridProxyModel::setColumns(const GridColumns &columns)
{
    const QString sortedBy = m_sortColumn >= 0 ? m_source->column(m_sortColumn).objectName : QString();
    if (m_sortColumn >= 0) {
        // Back to the table's order first, so the new declaration is not sorted by whatever
        // column now has the old one's place.
        m_sortColumn = -1;
        QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
    }
    m_filter.clear();
    m_keysValid = false;
    m_source->setColumns(columns);
    for (int i = 0; i < columns.size() && !sortedBy.isEmpty(); ++i)
        if (columns.at(i).objectName == sortedBy && columns.at(i).sortable)
            m_sortColumn = i;
    if (m_sortColumn >= 0)
        QSortFilterProxyModel::sort(m_sortColumn, m_sortOrder);
}

QLocale GridProxyModel::locale() const
{
    return m_source->locale();
}

void GridProxyModel::setLocale(const QLocale &locale)
{
    m_source->setLocale(locale);
}

// ---- Rows ----------------------------------------------------------------------------------

int GridProxyModel::tableRow(int row) const
{
    const QModelIndex shown = index(row, 0);
    return shown.isValid() ? mapToSource(shown).row() : -1;
}

int GridProxyModel::modelRow(int tableRow) const
{
    const QModelIndex shown = mapFromSource(m_source->index(tableRow, 0));
    return shown.isValid() ? shown.row() : -1;
}

double GridProxyModel::sum(int column) const
{
    const int fc = m_source->fieldColumn(column);
    if (fc < 0)
        return 0;
    const LocalTable *table = m_source->table();
    if (m_filter.isEmpty())
        return table->sum(fc);
    double total = 0;
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r)
        total += table->realValue(tableRow(r), fc);
    return total;
}

// ---- Filter --------------------------------------------------------------------------------

void GridProxyModel::setFilter(int column, const QStringList &values)
{
    if (column < 0 || column >= m_source->columnCount())
        return;
    // A reset, as for a new result: the view then follows the table's cursor.
    beginResetModel();
    m_filter.set(column, values);
    endResetModel();
}

void GridProxyModel::clearFilter(int column)
{
    if (m_filter.has(column))
        setFilter(column, {});
}

void GridProxyModel::clearFilters()
{
    if (m_filter.isEmpty())
        return;
    beginResetModel();
    m_filter.clear();
    endResetModel();
}

QStringList GridProxyModel::distinctValues(int column, int limit) const
{
    return m_source->distinctValues(column, limit);
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent);
    return m_filter.isEmpty() || m_filter.accepts([&](int column) { return m_source->filterKey(sourceRow, column); });
}

void GridProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const bool sortColumnChanged = m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column();
    if (m_keysValid && sortColumnChanged) {
        if (topLeft.row() == bottomRight.row())
            m_keys.update(*m_source->table(), topLeft.row());
        else
            m_keysValid = false; // a change of many rows (another locale): build them anew
    }
    if (topLeft.row() != bottomRight.row())
        return;
    // A changed value in a filtered field filters the rows again, as a new result would.
    const int field = m_source->fieldColumn(topLeft.column());
    const QList<int> filtered = m_filter.columns();
    for (int c : filtered)
        if (field >= 0 && m_source->fieldColumn(c) == field) {
            beginResetModel();
            endResetModel();
            return;
        }
}

// ---- Sorting -------------------------------------------------------------------------------

bool GridProxyModel::canSort(int column) const
{
    const LocalTable *table = m_source->table();
    if (column < 0 || column >= m_source->columnCount() || !table || !m_source->isAttached())
        return false;
    const GridColumn &c = m_source->column(column);
    if (!c.sortable || c.kind == ColumnKind::Picture || c.kind == ColumnKind::Button)
        return false;
    return GridSortKeys::canSort(*table, m_source->fieldColumn(column));
}

bool GridProxyModel::sortBy(int column, Qt::SortOrder order)
{
    if (!canSort(column))
        return false;
    if (m_sortColumn == column && m_sortOrder == order)
        return true;
    if (m_sortColumn != column)
        m_keysValid = false;
    m_sortColumn = column;
    m_sortOrder = order;
    ensureKeys(true);
    QSortFilterProxyModel::sort(column, order);
    emit sortChanged();
    return true;
}

void GridProxyModel::clearSort()
{
    if (m_sortColumn < 0)
        return;
    m_sortColumn = -1;
    m_keysValid = false;
    m_keys.clear();
    QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
    emit sortChanged();
}

int GridProxyModel::sortColumn() const
{
    if (!m_source->isAttached())
        return m_sortColumn; // applies again when the table is back
    return canSort(m_sortColumn) ? m_sortColumn : -1;
}

void GridProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        clearSort();
    else
        sortBy(column, order);
}

void GridProxyModel::ensureKeys(bool rank) const
{
    const LocalTable *table = m_source->table();
    const int rows = m_source->rowCount();
    if (!table || m_sortColumn < 0) {
        m_keys.clear();
        m_keysValid = true;
        return;
    }
    const int field = canSort(m_sortColumn) ? m_source->fieldColumn(m_sortColumn) : -1;
    if (!m_keysValid || m_keys.field() != field || m_keys.size() > rows) {
        m_keys.build(*table, field);
        m_keysValid = true;
    } else if (m_keys.size() < rows) {
        m_keys.appendUpTo(*table, rows - 1);
    }
    // Texts are ranked once, so the comparisons of a sort read integers.
    if (rank)
        m_keys.prepare();
}

bool GridProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int a = left.row(), b = right.row();
    if (Q_UNLIKELY(!m_keysValid || a >= m_keys.size() || b >= m_keys.size()))
        ensureKeys(true);
    if (a >= m_keys.size() || b >= m_keys.size())
        return false;
    const int c = m_keys.compare(a, b);
    if (c != 0)
        return c < 0;
    // Equal keys keep the table's order in either direction (a descending sort asks the other
    // way round), whatever order the rows had before.
    return m_sortOrder == Qt::AscendingOrder ? a < b : b < a;
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == SortOrderRole)
        return section >= 0 && section == sortColumn() ? QVariant(int(m_sortOrder)) : QVariant();
    if (orientation == Qt::Horizontal && role == FilteredRole)
        return m_filter.has(section);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

} // namespace velkor
