/*
 * Adapts a bound LocalTable to QAbstractTableModel. The model registers as the table's listener,
 * keeps the announced row count in m_rowCount and maps each declared column to a table column
 * through m_fieldOf, which resolveFields rebuilds on every reset. Reports arriving on another
 * thread become a single queued reread on the model's thread. An append on the own thread that
 * continues m_rowCount becomes a row insert; anything else becomes a full reset. Display texts are
 * formatted lazily by cellText and cached by (table row, table column), and filterKey gives the
 * per-kind string that the value filter, the tooltip and distinctValues use.
 */
#include "ui/gridtablemodel.h"

#include "ui/statusicons.h"

#include <QCollator>
#include <QThread>

#include <algorithm>

namespace velkor {

namespace {

// Numbers, dates and times: what the grid draws smaller rather than cut.
bool isNumberOrDate(FieldType type)
{
    // Decides by the storage kind, not the declared field type, so every field type stored as one
    // of these kinds counts.
    switch (storageOf(type)) {
    case StorageKind::Int:
    case StorageKind::Real:
    case StorageKind::Date:
    case StorageKind::Time:
    case StorageKind::DateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

GridTableModel::GridTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// Only an attached model is registered with the table, so only then is there a listener to remove.
GridTableModel::~GridTableModel()
{
    if (m_table && m_attached)
        m_table->removeListener(this);
}

// ---- Declaration ---------------------------------------------------------------------------

void GridTableModel::setColumns(const GridColumns &columns)
{
    // A reset rather than a data change, because the column count and every column's binding may
    // change; resolveFields runs inside it so the new mapping is in place when views ask again.
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

const GridColumn &GridTableModel::column(int index) const
{
    // Out-of-range indexes get a static default column, so callers may read members of the
    // returned reference without checking; for example column(-1).caption is the default column's
    // caption.
    static const GridColumn kNone;
    if (index < 0 || index >= m_columns.size())
        return kNone;
    return m_columns.at(index);
}

// Object names are searched first, so a column whose object name equals another column's field
// wins over that column; the second pass skips unbound columns so an empty name never matches them
// through their field.
int GridTableModel::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).objectName == name)
            return i;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns.at(i).field.isEmpty() && m_columns.at(i).field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridTableModel::setColumnOffered(int index, bool offered)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].offered = offered;
    // Only the declaration changes, so there is no model reset; the view re-reads the column
    // through the signal.
    emit columnDeclarationChanged(index);
}

// ---- The table -----------------------------------------------------------------------------

void GridTableModel::setTable(LocalTable *table)
{
    // Unregisters from the old table before the pointer changes, and clears m_attached so that
    // attach registers with the new table instead of returning early; a null table still goes
    // through attach, which then shows zero rows.
    if (m_table && m_attached)
        m_table->removeListener(this);
    m_attached = false;
    m_table = table;
    attach();
}

void GridTableModel::detach()
{
    if (!m_attached)
        return;
    // Inside the reset the cached texts are dropped, resolveFields leaves every column at -1
    // because the model is now detached, and zero rows are announced, so views stop reading the
    // table.
    beginResetModel();
    if (m_table)
        m_table->removeListener(this);
    m_attached = false;
    m_cellTexts.clear();
    resolveFields();
    m_rowCount = 0;
    endResetModel();
}

void GridTableModel::attach()
{
    // Already attached means nothing to do; with no table the model still rereads so that it ends
    // with zero rows and no bound fields.
    if (m_attached || !m_table) {
        if (!m_table)
            reread();
        return;
    }
    m_table->addListener(this);
    m_attached = true;
    reread();
}

void GridTableModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    m_cellTexts.clear();
    // The locale only changes formatting, so the cached texts are dropped and every cell is
    // announced as changed instead of resetting; with no rows there is no valid index to announce.
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

bool GridTableModel::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void GridTableModel::reread()
{
    // Cleared before the reset so a report that arrives while this runs queues another reread
    // instead of being swallowed.
    m_resetQueued = false;
    beginResetModel();
    m_cellTexts.clear();
    resolveFields();
    // From here on the count grows only through rowsAppended, which keeps it in step with the
    // inserts the views were told about.
    m_rowCount = m_table && m_attached ? m_table->rowCount() : 0;
    endResetModel();
}

void GridTableModel::resolveFields()
{
    // Every column starts at -1, and it stays there while detached or without a table.
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    if (!m_table || !m_attached)
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns.at(i).field.isEmpty())
            m_fieldOf[size_t(i)] = m_table->fieldIndex(m_columns.at(i).field);
}

void GridTableModel::tableReset()
{
    if (onOwnThread()) {
        reread();
        return;
    }
    // A table changed on a worker while a view listens: re-read on our thread, once.
    if (m_resetQueued.exchange(true))
        return;
    // The model is the call's context, so the queued lambda runs on the model's thread.
    QMetaObject::invokeMethod(
        this, [this] { reread(); }, Qt::QueuedConnection);
}

void GridTableModel::rowsAppended(int first, int last)
{
    // An append that does not start at m_rowCount means the counts are out of step (for example 10
    // rows announced and first = 12), so a reset is the only consistent answer; appends from
    // another thread also go through tableReset's queued reread.
    if (!onOwnThread() || first != m_rowCount) {
        tableReset(); // out of step with the table: read everything again
        return;
    }
    // Appending on an attached view (a screen that did not detach) stays cheap: an insert at the
    // end, not a reset per row.
    beginInsertRows({}, first, last);
    m_rowCount = last + 1;
    endInsertRows();
}

void GridTableModel::valueChanged(int row, int column)
{
    if (!onOwnThread()) {
        tableReset();
        return;
    }
    // Same key as cellText: the table row in the high 32 bits and the table column in the low 32,
    // so row 3 and column 2 give 0x0000000300000002.
    m_cellTexts.remove((quint64(quint32(row)) << 32) | quint32(column));
    if (row < 0 || row >= m_rowCount)
        return;
    // Several model columns may bind the same table column, and each one gets its own dataChanged.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_fieldOf[size_t(c)] == column)
            emit dataChanged(index(row, c), index(row, c));
}

void GridTableModel::currentChanged(int row)
{
    // The signal is always emitted on the model's thread: queued, with the row captured by value,
    // when the cursor moved on a worker.
    if (onOwnThread())
        emit tableCurrentChanged(row);
    else
        QMetaObject::invokeMethod(
            this, [this, row] { emit tableCurrentChanged(row); }, Qt::QueuedConnection);
}

// ---- Cells ---------------------------------------------------------------------------------

int GridTableModel::fieldColumn(int column) const
{
    if (column < 0 || size_t(column) >= m_fieldOf.size())
        return -1;
    return m_fieldOf[size_t(column)];
}

QVariant GridTableModel::cellValue(int tableRow, int column) const
{
    const int fc = fieldColumn(column);
    // Bounds come from the announced rows, not the table, so rows a worker added but has not yet
    // reported read as empty.
    if (tableRow < 0 || tableRow >= m_rowCount || fc < 0)
        return {};
    return m_table->value(tableRow, fc);
}

QString GridTableModel::cellText(int tableRow, int column) const
{
    const int fc = fieldColumn(column);
    if (tableRow < 0 || tableRow >= m_rowCount || fc < 0)
        return {};
    constexpr qsizetype kMaxCachedTexts = 16384; // several screens of a wide grid
    const quint64 key = (quint64(quint32(tableRow)) << 32) | quint32(fc);
    const auto it = m_cellTexts.constFind(key);
    if (it != m_cellTexts.constEnd())
        return it.value();
    // When the cache is full it is dropped as a whole rather than evicting single entries; the
    // cells asked for next refill it.
    if (m_cellTexts.size() >= kMaxCachedTexts)
        m_cellTexts.clear();
    const QString text = m_table->displayText(tableRow, fc, m_locale);
    m_cellTexts.insert(key, text);
    return text;
}

QString GridTableModel::filterKey(int tableRow, int column) const
{
    const int fc = fieldColumn(column);
    if (fc < 0 || !m_table || tableRow < 0 || tableRow >= m_rowCount)
        return {};
    // Status icons filter by their description and check boxes by "1" or "0"; pictures and buttons
    // have no key; every other kind uses the display text in the model's locale, formatted afresh
    // without the text cache.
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

QStringList GridTableModel::distinctValues(int column, int limit) const
{
    if (!m_table || !m_attached || fieldColumn(column) < 0)
        return {};
    QSet<QString> seen;
    // Scanning stops once `limit` distinct keys are seen, so on a column with more keys only those
    // met first in table order are listed; the empty key counts as one.
    for (int r = 0; r < m_rowCount && seen.size() < limit; ++r)
        seen.insert(filterKey(r, column));
    QStringList out(seen.begin(), seen.end());
    QCollator collator(m_locale);
    // Numeric mode compares runs of digits by value, so "2" sorts before "10".
    collator.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return out;
}

// ---- QAbstractTableModel -------------------------------------------------------------------

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex GridTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // Checks against the cached row and column counts and gives an invalid index outside them.
    if (parent.isValid() || row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return {};
    return createIndex(row, column);
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Only text columns give a display text; every other kind returns none for this role.
        return c.kind == ColumnKind::Text ? QVariant(cellText(index.row(), index.column())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::CheckStateRole:
        if (c.kind != ColumnKind::CheckBox)
            return {};
        // Any nonzero integer counts as checked; a null value converts to 0 and is unchecked.
        return cellValue(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (c.kind == ColumnKind::StatusIcon) {
            const QString d = filterKey(index.row(), index.column());
            // An empty description gives no tooltip at all rather than an empty one.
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
        // A model row is the table row, so this role keeps naming the table row when it is read
        // through a proxy.
        return index.row();
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) // the row indicator carries no numbers
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).headerText();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case ColumnRole:
        return QVariant::fromValue(m_columns.at(section));
    case DisplayFormatRole: {
        const int fc = fieldColumn(section);
        // A field column of 0 or more exists only while a table is attached, so m_table is set
        // here.
        return fc >= 0 ? m_table->field(fc).displayFormat : QString();
    }
    case NumberOrDateRole: {
        const int fc = fieldColumn(section);
        return fc >= 0 && fc < m_table->columnCount() && isNumberOrDate(m_table->field(fc).type);
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected and none can be edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // read-only: never editable
}

} // namespace velkor
