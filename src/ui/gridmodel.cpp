#include "ui/gridmodel.h"

#include "ui/statusicons.h"

#include <QCollator>
#include <QThread>

#include <algorithm>

namespace velkor {

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel()
{
    if (m_table && m_attached)
        m_table->removeListener(this);
}

// ---- Declaration ---------------------------------------------------------------------------

void GridModel::setColumns(const GridColumns &columns)
{
    beginResetModel();
    m_columns = columns;
    m_filters.clear();
    resolveFields();
    rebuildRows();
    endResetModel();
}

const GridColumn &GridModel::column(int index) const
{
    static const GridColumn kNone;
    if (index < 0 || index >= m_columns.size())
        return kNone;
    return m_columns.at(index);
}

int GridModel::columnIndex(const QString &name) const
{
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
    beginResetModel();
    if (m_table)
        m_table->removeListener(this);
    m_attached = false;
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    m_rows.clear();
    m_rowCount = 0;
    endResetModel();
}

void GridModel::attach()
{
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
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

bool GridModel::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void GridModel::reread()
{
    m_resetQueued = false;
    beginResetModel();
    resolveFields();
    rebuildRows();
    endResetModel();
}

void GridModel::resolveFields()
{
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
    if (!m_table || !m_attached) {
        m_rowCount = 0;
        return;
    }
    const int n = m_table->rowCount();
    if (m_filters.isEmpty()) {
        m_rowCount = n;
        return;
    }
    for (int r = 0; r < n; ++r)
        if (passes(r))
            m_rows.push_back(r);
    m_rowCount = int(m_rows.size());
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
    QMetaObject::invokeMethod(this, [this] { reread(); }, Qt::QueuedConnection);
}

void GridModel::rowsAppended(int first, int last)
{
    if (!onOwnThread()) {
        tableReset();
        return;
    }
    // Appending on an attached view (a screen that did not detach) stays cheap: an insert at the
    // end, not a reset per row.
    QList<int> passing;
    for (int r = first; r <= last; ++r)
        if (m_filters.isEmpty() || passes(r))
            passing.append(r);
    if (passing.isEmpty())
        return;
    beginInsertRows({}, m_rowCount, m_rowCount + int(passing.size()) - 1);
    if (!m_filters.isEmpty())
        for (int r : passing)
            m_rows.push_back(r);
    m_rowCount += int(passing.size());
    endInsertRows();
}

void GridModel::valueChanged(int row, int column)
{
    if (!onOwnThread()) {
        tableReset();
        return;
    }
    // A changed value can move a row in or out of the filter.
    bool affectsFilter = false;
    for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it)
        if (fieldColumn(it.key()) == column)
            affectsFilter = true;
    if (affectsFilter) {
        reread();
        return;
    }
    const int mr = modelRow(row);
    if (mr < 0)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_fieldOf[size_t(c)] == column)
            emit dataChanged(index(mr, c), index(mr, c));
}

void GridModel::currentChanged(int row)
{
    if (onOwnThread())
        emit tableCurrentChanged(row);
    else
        QMetaObject::invokeMethod(this, [this, row] { emit tableCurrentChanged(row); }, Qt::QueuedConnection);
}

// ---- Rows ----------------------------------------------------------------------------------

int GridModel::tableRow(int modelRow) const
{
    if (modelRow < 0 || modelRow >= m_rowCount)
        return -1;
    return m_filters.isEmpty() ? modelRow : m_rows[size_t(modelRow)];
}

int GridModel::modelRow(int tableRow) const
{
    if (tableRow < 0)
        return -1;
    if (m_filters.isEmpty())
        return tableRow < m_rowCount ? tableRow : -1;
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), tableRow);
    if (it == m_rows.end() || *it != tableRow)
        return -1;
    return int(it - m_rows.begin());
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
    return m_table->displayText(tr, fc, m_locale);
}

QString GridModel::filterKeyAt(int tableRow, int column) const
{
    const int fc = fieldColumn(column);
    if (fc < 0 || !m_table)
        return {};
    const GridColumn &c = m_columns.at(column);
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
        return c.kind == ColumnKind::Text ? QVariant(cellText(index.row(), index.column())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::CheckStateRole:
        if (c.kind != ColumnKind::CheckBox)
            return {};
        return cellValue(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (c.kind == ColumnKind::StatusIcon) {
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
