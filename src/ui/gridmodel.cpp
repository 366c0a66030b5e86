/*
 * Presents a LocalTable as a read-only table model over a list of GridColumn declarations. Each
 * column is matched to a table field (m_fieldOf). Rows then pass through optional per-column value
 * filters and one optional sort, after which m_rows maps model rows to table rows; without filters
 * or a sort, model rows are table rows. The model listens to the table: appends become row
 * inserts, and a changed value refreshes, moves or refilters its row. Any notification that
 * arrives on another thread becomes a single queued full re-read. Formatted cell texts are cached
 * by table row and field until a reset or a locale change.
 */
#include "ui/gridmodel.h"

#include "ui/statusicons.h"

#include <QCollator>
#include <QThread>

#include <algorithm>

namespace velkor {

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

GridModel::~GridModel()
{
    // The listener was registered only while attached, so it is removed only then.
    if (m_table && m_attached)
        m_table->removeListener(this);
}

// ---- Declaration ---------------------------------------------------------------------------

void GridModel::setColumns(const GridColumns &columns)
{
    // A new declaration keeps the sort when it still has the column.
    const QString sortedBy = m_sortColumn >= 0 ? m_columns.at(m_sortColumn).objectName : QString();
    beginResetModel();
    m_columns = columns;
    m_filters.clear();
    m_sortColumn = -1;
    // The sort comes back only on a sortable column with the same object name; if several columns
    // match, the last one wins.
    for (int i = 0; i < m_columns.size() && !sortedBy.isEmpty(); ++i)
        if (m_columns.at(i).objectName == sortedBy && m_columns.at(i).sortable)
            m_sortColumn = i;
    // Column indexes may now point to other fields, so the sort keys are rebuilt on demand.
    m_keys.clear();
    resolveFields();
    rebuildRows();
    endResetModel();
}

const GridColumn &GridModel::column(int index) const
{
    // A static empty column lets an out-of-range index still return a reference.
    static const GridColumn kNone;
    if (index < 0 || index >= m_columns.size())
        return kNone;
    return m_columns.at(index);
}

int GridModel::columnIndex(const QString &name) const
{
    // An exact object-name match wins over a case-insensitive field match: "Tutar" finds a column
    // bound to field "TUTAR" only if no column is named "Tutar".
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).objectName == name)
            return i;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns.at(i).field.isEmpty() && m_columns.at(i).field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridModel::setColumnShown(int index, bool shown)
{
    // An unchanged state emits nothing, unlike setColumnOffered, which always emits.
    if (index < 0 || index >= m_columns.size() || m_columns[index].shown == shown)
        return;
    m_columns[index].shown = shown;
    emit columnDeclarationChanged(index);
}

void GridModel::setColumnOffered(int index, bool offered)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].offered = offered;
    emit columnDeclarationChanged(index);
}

// ---- The table -----------------------------------------------------------------------------

void GridModel::setTable(LocalTable *table)
{
    // The old table stops notifying before the pointer is replaced; attach then registers with the
    // new one and re-reads.
    if (m_table && m_attached)
        m_table->removeListener(this);
    m_attached = false;
    m_table = table;
    attach();
}

void GridModel::detach()
{
    if (!m_attached)
        return;
    // Leaves the model empty, with every column unmapped, while the chosen sort column survives
    // and sortColumn still reports it.
    beginResetModel();
    if (m_table)
        m_table->removeListener(this);
    m_attached = false;
    m_cellTexts.clear();
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    m_keys.clear();
    rebuildRows();
    endResetModel();
}

void GridModel::attach()
{
    // With no table the model still re-reads so that it shows no rows; an already attached model
    // does nothing.
    if (m_attached || !m_table) {
        if (!m_table)
            reread();
        return;
    }
    m_table->addListener(this);
    m_attached = true;
    reread();
}

void GridModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    // Cached texts were formatted with the old locale, so they are dropped and every cell is
    // reported changed.
    m_cellTexts.clear();
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

bool GridModel::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void GridModel::reread()
{
    // Cleared before the re-read, so a worker notification arriving later queues another one.
    m_resetQueued = false;
    beginResetModel();
    m_cellTexts.clear();
    m_keys.clear(); // the table changed wholesale: its sort keys are stale
    resolveFields();
    rebuildRows();
    endResetModel();
}

void GridModel::refilter()
{
    beginResetModel();
    rebuildRows();
    endResetModel();
}

void GridModel::resolveFields()
{
    // Every column starts unmapped (-1); columns without a field, or any column while detached,
    // stay that way.
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    if (!m_table || !m_attached)
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns.at(i).field.isEmpty())
            m_fieldOf[size_t(i)] = m_table->fieldIndex(m_columns.at(i).field);
}

void GridModel::rebuildRows()
{
    m_rows.clear();
    m_modelOfValid = false;
    m_mapped = false;
    m_sorted = false;
    // A detached model or a missing table shows no rows.
    if (!m_table || !m_attached) {
        m_rowCount = 0;
        return;
    }
    const int n = m_table->rowCount();
    // The sort applies only when canSort agrees; otherwise the rows stay in table order.
    const int sortField = canSort(m_sortColumn) ? fieldColumn(m_sortColumn) : -1;
    // Fast path: m_rows stays empty and model rows equal table rows one for one.
    if (m_filters.isEmpty() && sortField < 0) {
        m_rowCount = n;
        return;
    }
    m_mapped = true;
    m_rows.reserve(size_t(n));
    // Filtered rows are collected in table order before any sort.
    for (int r = 0; r < n; ++r)
        if (m_filters.isEmpty() || passes(r))
            m_rows.push_back(r);
    if (sortField >= 0) {
        // The keys outlive a change of filter; a reload or another column builds them anew.
        if (m_keys.field() != sortField || m_keys.size() != n)
            m_keys.build(*m_table, sortField);
        m_keys.sort(m_rows, m_sortOrder);
        m_sorted = true;
    }
    m_rowCount = int(m_rows.size());
}

template <typename Reorder>
void GridModel::changeOrder(Reorder reorder)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The table row behind each persistent index is recorded, so a view's selection and current
    // row follow their rows through the reorder.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rows;
    rows.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        rows.push_back(tableRow(i.row()));
    reorder();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int mr = modelRow(rows[size_t(k)]);
        // A row that the reorder leaves out gets an invalid index.
        after.append(mr < 0 ? QModelIndex() : index(mr, before.at(k).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::insertSorted(const QList<int> &tableRows)
{
    for (int r : tableRows) {
        // Rows are inserted one at a time, so each position is computed against the list as it
        // stands after the previous insert.
        const int pos = m_keys.insertPosition(m_rows, r, m_sortOrder);
        beginInsertRows({}, pos, pos);
        m_rows.insert(m_rows.begin() + pos, r);
        ++m_rowCount;
        m_modelOfValid = false;
        endInsertRows();
    }
}

void GridModel::tableReset()
{
    if (onOwnThread()) {
        reread();
        return;
    }
    // A table changed on a worker while a view listens: re-read on our thread, once.
    if (m_resetQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { reread(); }, Qt::QueuedConnection);
}

void GridModel::rowsAppended(int first, int last)
{
    if (!onOwnThread()) {
        tableReset();
        return;
    }
    // The keys must cover exactly the rows before the append: with keys for 100 rows, first = 100
    // continues them, while first = 101 means a change was missed.
    if (m_sorted && m_keys.size() != first) {
        reread(); // the keys are out of step with the table: read everything again
        return;
    }
    // The new rows' keys are added before insertSorted looks up their places.
    if (m_sorted)
        m_keys.appendUpTo(*m_table, last);
    // Appending on an attached view (a screen that did not detach) stays cheap: an insert at the
    // end, not a reset per row.
    QList<int> passing;
    for (int r = first; r <= last; ++r)
        if (m_filters.isEmpty() || passes(r))
            passing.append(r);
    if (passing.isEmpty())
        return;
    if (m_sorted) {
        insertSorted(passing);
        return;
    }
    // An unsorted append lands at the end; without mapping only the count grows, since model rows
    // equal table rows.
    beginInsertRows({}, m_rowCount, m_rowCount + int(passing.size()) - 1);
    if (m_mapped)
        for (int r : passing)
            m_rows.push_back(r);
    m_modelOfValid = false;
    m_rowCount += int(passing.size());
    endInsertRows();
}

void GridModel::valueChanged(int row, int column)
{
    if (!onOwnThread()) {
        tableReset();
        return;
    }
    // The cache key packs the table row into the high 32 bits and the field into the low 32, the
    // same key cellText uses.
    m_cellTexts.remove((quint64(quint32(row)) << 32) | quint32(column));
    // A changed value can move a row in or out of the filter, or to another place in the order.
    const bool affectsOrder = m_sorted && column == m_keys.field();
    if (affectsOrder)
        m_keys.update(*m_table, row);
    bool affectsFilter = false;
    // A filter on any column bound to this field may admit or drop the row, so the whole model is
    // refiltered with a reset.
    for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it)
        if (fieldColumn(it.key()) == column)
            affectsFilter = true;
    if (affectsFilter) {
        refilter();
        return;
    }
    if (affectsOrder)
        moveToSortedPlace(row);
    const int mr = modelRow(row);
    if (mr < 0)
        return;
    // One field can feed several columns, so each column bound to it is reported.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_fieldOf[size_t(c)] == column)
            emit dataChanged(index(mr, c), index(mr, c));
}

void GridModel::moveToSortedPlace(int tableRow)
{
    const int from = modelRow(tableRow);
    if (from < 0)
        return;
    // The row is taken out only to find its place among the others, then put back, so m_rows is
    // unchanged when it does not move.
    m_rows.erase(m_rows.begin() + from);
    const int to = m_keys.insertPosition(m_rows, tableRow, m_sortOrder);
    m_rows.insert(m_rows.begin() + from, tableRow);
    if (to == from)
        return;
    // Qt counts the destination before the move: below the row it is one further.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, tableRow);
    m_modelOfValid = false;
    endMoveRows();
}

void GridModel::currentChanged(int row)
{
    // A notification from a worker is re-emitted on the model's thread through the event loop.
    if (onOwnThread())
        emit tableCurrentChanged(row);
    else
        QMetaObject::invokeMethod(
            this, [this, row] { emit tableCurrentChanged(row); }, Qt::QueuedConnection);
}

// ---- Rows ----------------------------------------------------------------------------------

int GridModel::tableRow(int modelRow) const
{
    if (modelRow < 0 || modelRow >= m_rowCount)
        return -1;
    // Unmapped means identity: model row 7 is table row 7.
    return m_mapped ? m_rows[size_t(modelRow)] : modelRow;
}

int GridModel::modelRow(int tableRow) const
{
    if (tableRow < 0)
        return -1;
    if (!m_mapped)
        return tableRow < m_rowCount ? tableRow : -1;
    // The inverse map is rebuilt lazily, sized to the highest shown table row plus one: m_rows {4,
    // 1} gives {-1, 1, -1, -1, 0}.
    if (!m_modelOfValid) {
        const auto highest = std::max_element(m_rows.begin(), m_rows.end());
        m_modelOf.assign(highest == m_rows.end() ? 0 : size_t(*highest) + 1, -1);
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_modelOf[size_t(m_rows[i])] = int(i);
        m_modelOfValid = true;
    }
    return size_t(tableRow) < m_modelOf.size() ? m_modelOf[size_t(tableRow)] : -1;
}

int GridModel::fieldColumn(int column) const
{
    if (column < 0 || size_t(column) >= m_fieldOf.size())
        return -1;
    return m_fieldOf[size_t(column)];
}

QVariant GridModel::cellValue(int modelRow, int column) const
{
    const int tr = tableRow(modelRow);
    const int fc = fieldColumn(column);
    if (tr < 0 || fc < 0)
        return {};
    return m_table->value(tr, fc);
}

QString GridModel::cellText(int modelRow, int column) const
{
    const int tr = tableRow(modelRow);
    const int fc = fieldColumn(column);
    if (tr < 0 || fc < 0)
        return {};
    // When the cache reaches 16384 texts it is emptied at once rather than trimmed.
    constexpr qsizetype kMaxCachedTexts = 16384; // several screens of a wide grid
    const quint64 key = (quint64(quint32(tr)) << 32) | quint32(fc);
    const auto it = m_cellTexts.constFind(key);
    if (it != m_cellTexts.constEnd())
        return it.value();
    if (m_cellTexts.size() >= kMaxCachedTexts)
        m_cellTexts.clear();
    const QString text = m_table->displayText(tr, fc, m_locale);
    m_cellTexts.insert(key, text);
    return text;
}

QString GridModel::filterKeyAt(int tableRow, int column) const
{
    const int fc = fieldColumn(column);
    if (fc < 0 || !m_table)
        return {};
    const GridColumn &c = m_columns.at(column);
    // Filter keys are what the filter menu lists: a status icon's description, "1" or "0" for a
    // check box, nothing for pictures and buttons, and the locale-formatted text otherwise.
    switch (c.kind) {
    case ColumnKind::StatusIcon:
        return statusDescription(c.iconSet, m_table->value(tableRow, fc));
    case ColumnKind::CheckBox:
        return m_table->boolValue(tableRow, fc) ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnKind::Picture:
    case ColumnKind::Button:
        return {};
    default:
        return m_table->displayText(tableRow, fc, m_locale);
    }
}

QString GridModel::filterKey(int modelRow, int column) const
{
    const int tr = tableRow(modelRow);
    return tr < 0 ? QString() : filterKeyAt(tr, column);
}

// ---- Sorting -------------------------------------------------------------------------------

bool GridModel::canSort(int column) const
{
    // Sorting needs a sortable, non-picture, non-button column whose field GridSortKeys accepts.
    if (column < 0 || column >= m_columns.size() || !m_table)
        return false;
    const GridColumn &c = m_columns.at(column);
    if (!c.sortable || c.kind == ColumnKind::Picture || c.kind == ColumnKind::Button)
        return false;
    return GridSortKeys::canSort(*m_table, fieldColumn(column));
}

bool GridModel::sortBy(int column, Qt::SortOrder order)
{
    if (!canSort(column))
        return false;
    // Asking again for the sort already applied succeeds without a layout change or a signal.
    if (m_sorted && m_sortColumn == column && m_sortOrder == order)
        return true;
    m_sortColumn = column;
    m_sortOrder = order;
    changeOrder([this] { rebuildRows(); });
    emit sortChanged();
    return true;
}

void GridModel::clearSort()
{
    if (m_sortColumn < 0)
        return;
    m_sortColumn = -1;
    m_keys.clear();
    changeOrder([this] { rebuildRows(); });
    emit sortChanged();
}

int GridModel::sortColumn() const
{
    // While detached, the chosen column is reported; while attached, only a sort actually in
    // effect counts, so a column whose field did not resolve gives -1.
    if (!m_attached)
        return m_sortColumn; // applies again when the table is back
    return m_sorted ? m_sortColumn : -1;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // A negative column clears the sort.
    if (column < 0)
        clearSort();
    else
        sortBy(column, order);
}

// ---- Filter --------------------------------------------------------------------------------

bool GridModel::passes(int tableRow) const
{
    for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it)
        if (!it.value().contains(filterKeyAt(tableRow, it.key())))
            return false;
    return true;
}

void GridModel::setFilter(int column, const QStringList &values)
{
    if (column < 0 || column >= m_columns.size())
        return;
    beginResetModel();
    // An empty value list removes the filter for the column instead of hiding every row.
    if (values.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, QSet<QString>(values.begin(), values.end()));
    rebuildRows();
    endResetModel();
}

void GridModel::clearFilter(int column)
{
    if (!m_filters.contains(column))
        return;
    setFilter(column, {});
}

void GridModel::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    beginResetModel();
    m_filters.clear();
    rebuildRows();
    endResetModel();
}

QStringList GridModel::filterValues(int column) const
{
    // Sorted so that callers see the same order on each call.
    QStringList out = m_filters.value(column).values();
    out.sort();
    return out;
}

QStringList GridModel::distinctValues(int column, int limit) const
{
    if (!m_table || !m_attached || fieldColumn(column) < 0)
        return {};
    QSet<QString> seen;
    const int n = m_table->rowCount();
    // Scanning stops once limit distinct keys are found; numeric collation then orders "2" before
    // "10".
    for (int r = 0; r < n && seen.size() < limit; ++r)
        seen.insert(filterKeyAt(r, column));
    QStringList out(seen.begin(), seen.end());
    QCollator collator(m_locale);
    collator.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return out;
}

double GridModel::sum(int column) const
{
    const int fc = fieldColumn(column);
    if (fc < 0)
        return 0;
    // Without filters the whole table is summed, which is also right when only a sort is in
    // effect; with filters only the shown rows count.
    if (m_filters.isEmpty())
        return m_table->sum(fc);
    double total = 0;
    for (int r : m_rows)
        total += m_table->realValue(r, fc);
    return total;
}

// ---- QAbstractTableModel -------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Only Text columns give display text; other kinds give none.
        return c.kind == ColumnKind::Text ? QVariant(cellText(index.row(), index.column())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::CheckStateRole:
        if (c.kind != ColumnKind::CheckBox)
            return {};
        // Any non-zero integer value shows as checked.
        return cellValue(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (c.kind == ColumnKind::StatusIcon) {
            // A status icon's tooltip is the same description its filter uses; an empty one gives
            // no tooltip.
            const QString d = filterKey(index.row(), index.column());
            return d.isEmpty() ? QVariant() : QVariant(d);
        }
        return {};
    case ValueRole:
        return cellValue(index.row(), index.column());
    case KindRole:
        return int(c.kind);
    case FilterKeyRole:
        return filterKey(index.row(), index.column());
    case TableRowRole:
        return tableRow(index.row());
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An empty string instead of the default numbers leaves the vertical header blank.
    if (orientation == Qt::Vertical) // the row indicator carries no numbers
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).headerText();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // read-only: never editable
}

} // namespace velkor
