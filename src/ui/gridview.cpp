/*
 * Shows a GridTableModel through a GridProxyModel in a QTableView with its own header, delegate,
 * row indicator and footer, all created in the constructor with the view as parent. Columns are
 * named by object name or bound field through the source model's columnIndex. Proxy rows are
 * translated with tableRow and modelRow, so focus, clicks and signals always speak of table rows.
 * The view's current row and the table's cursor follow each other, with m_syncing stopping the
 * echo. Sorting and filtering go to the proxy, typing runs an incremental search, and the footer
 * sits in a bottom viewport margin that updateGeometries reserves.
 */
#include "ui/gridview.h"

#include "common/localtable.h"
#include "ui/gridexport.h"
#include "ui/gridheader.h"
#include "ui/gridproxymodel.h"
#include "ui/gridtablemodel.h"
#include "ui/incrementalsearch.h"
#include "ui/rowindicator.h"
#include "ui/weightedlayout.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace velkor {

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_source(new GridTableModel(this))
    , m_model(new GridProxyModel(m_source, this))
    , m_delegate(new GridDelegate(this))
    , m_header(new GridHeader(this))
    , m_footer(new GridFooter(this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Read-only: no edit triggers, whole rows selected, one row at a time.
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(true);
    setAlternatingRowColors(true);
    QTableView::setSortingEnabled(false); // the model sorts on a header click (sortBy)
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // Tab moves focus out of the grid instead of from cell to cell.
    setTabKeyNavigation(false);

    // Fixed colours for rows, alternate rows and the selection; the inactive highlight is set to
    // the same colours, so the selection looks the same when the grid loses focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(242, 246, 251));
    pal.setColor(QPalette::AlternateBase, QColor(251, 251, 243));
    pal.setColor(QPalette::Highlight, QColor(213, 232, 255));
    pal.setColor(QPalette::HighlightedText, QColor(20, 20, 20));
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(213, 232, 255));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(20, 20, 20));
    setPalette(pal);

    // The row indicator replaces the default vertical header; its default section size is the row
    // height, and it stays hidden until setRowIndicator(true).
    setVerticalHeader(new RowIndicator(this));
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    verticalHeader()->setVisible(false);
    m_header->setFixedHeight(kDefaultHeaderHeight);
    m_footer->hide();

    // The cursor signal comes from the source model, which has already moved it to this thread;
    // resets are taken from the proxy, which is the model the view shows.
    connect(m_source, &GridTableModel::tableCurrentChanged, this, &GridView::onTableCurrentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::onModelReset);
    connect(m_source, &GridTableModel::columnDeclarationChanged, this, &GridView::applyColumn);
    // Each request builds a fresh menu from the current state, and WA_DeleteOnClose deletes it
    // once it closes.
    connect(m_header, &GridHeader::columnChooserRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createColumnChooserMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_header, &GridHeader::filterButtonClicked, this, [this](int column, const QPoint &pos) {
        QMenu *menu = createFilterMenu(column, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_header, &QHeaderView::sectionClicked, this, &GridView::onHeaderClicked);
    connect(m_model, &GridProxyModel::sortChanged, this, [this] {
        m_header->viewport()->update();
        emit sortChanged();
    });
    // The footer repaints on column resizes, changed data, inserted rows and horizontal scrolling.
    connect(m_header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::dataChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

GridView::~GridView() = default;

// ---- Declaration and data ------------------------------------------------------------------

void GridView::setColumns(const GridColumns &columns)
{
    // The declaration goes through the proxy; applyDeclaration then reads it back from the source
    // model to set hidden state, resize modes and minimum widths.
    m_model->setColumns(columns);
    applyDeclaration();
}

const GridColumns &GridView::gridColumns() const
{
    // Whether a column is shown is the header's to say; the declaration only gives the start.
    m_columnsAsShown = m_source->columns();
    for (int i = 0; i < m_columnsAsShown.size(); ++i)
        m_columnsAsShown[i].shown = !isColumnHidden(i);
    return m_columnsAsShown;
}

const GridColumn &GridView::column(int index) const
{
    return m_source->column(index);
}

int GridView::columnIndex(const QString &name) const
{
    return m_source->columnIndex(name);
}

void GridView::applyDeclaration()
{
    for (int i = 0; i < m_source->columnCount(); ++i) {
        setColumnHidden(i, !column(i).shown); // the start; from here on the header holds it
        applyColumn(i);
    }
}

void GridView::applyColumn(int index)
{
    const GridColumn &c = column(index);
    // Resizable columns can be dragged and the others are fixed; the minimum width only ever
    // widens a column, never narrows it.
    m_header->setSectionResizeMode(index, c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (c.minWidth > 0 && columnWidth(index) < c.minWidth)
        setColumnWidth(index, c.minWidth);
    m_footer->update();
}

void GridView::setTable(LocalTable *table)
{
    // The flag is true only while the source model binds the table, so a reset that reaches
    // onModelReset during the call opens the grid at its first shown row instead of following the
    // table's cursor.
    m_firstRowOnReset = true;
    m_source->setTable(table);
    m_firstRowOnReset = false;
}

LocalTable *GridView::table() const
{
    return m_source->table();
}

void GridView::detach()
{
    m_source->detach();
}

void GridView::attach()
{
    m_source->attach();
}

bool GridView::isAttached() const
{
    return m_source->isAttached();
}

void GridView::beginUpdate()
{
    // Nested calls are counted: only the outermost begin stops painting, and only the matching
    // outermost end restores it and repaints the rows and the footer; an end without a begin is
    // ignored.
    if (m_updateLock++ == 0)
        setUpdatesEnabled(false);
}

void GridView::endUpdate()
{
    if (m_updateLock == 0)
        return;
    if (--m_updateLock == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
        m_footer->update();
    }
}

void GridView::onModelReset()
{
    // A reset makes the typed search text and the footer's contents stale.
    m_searchText.clear();
    m_footer->update();
    const LocalTable *t = table();
    if (m_firstRowOnReset) {
        // A new result opens at its first row as shown: with a sorted column that is not the
        // table's first row, which may sit anywhere in the view.
        if (t && isAttached() && m_model->rowCount() > 0)
            setFocusedTableRow(m_model->tableRow(0));
        scrollToTop();
        return;
    }
    // Follow the table's cursor after a reload, as a data-aware grid does.
    if (t && isAttached() && t->currentRow() >= 0)
        onTableCurrentChanged(t->currentRow());
}

// ---- Look ----------------------------------------------------------------------------------

void GridView::setRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
}

int GridView::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void GridView::setHeaderHeight(int pixels)
{
    m_header->setFixedHeight(pixels);
}

void GridView::setRowIndicator(bool on)
{
    verticalHeader()->setVisible(on);
}

void GridView::setFilterButtons(bool on)
{
    m_header->setFilterButtons(on);
}

void GridView::setCustomDraw(const QString &column, CustomDraw draw)
{
    // Unknown names are ignored; the drawing is registered by model column index, that is, by the
    // column's place in the declaration.
    const int i = columnIndex(column);
    if (i >= 0)
        m_delegate->setCustomDraw(i, std::move(draw));
}

// ---- Columns -------------------------------------------------------------------------------

void GridView::setColumnShown(const QString &column, bool shown)
{
    const int i = columnIndex(column);
    // Returns when the name is unknown or the column is already in the requested state (for shown
    // = true, isColumnHidden is false and differs from it), so columnShownChanged is emitted only
    // on a real change.
    if (i < 0 || isColumnHidden(i) != shown)
        return;
    setColumnHidden(i, !shown);
    applyColumn(i);
    // The shown columns share the width again, without a band where the hidden one was.
    if (m_weightedFree >= 0)
        applyWeightedLayout(m_weightedFree);
    emit columnShownChanged(this->column(i).objectName, shown);
}

bool GridView::isColumnShown(const QString &column) const
{
    const int i = columnIndex(column);
    return i >= 0 && !isColumnHidden(i);
}

void GridView::setColumnOffered(const QString &column, bool offered)
{
    const int i = columnIndex(column);
    if (i >= 0)
        m_source->setColumnOffered(i, offered);
}

QStringList GridView::offeredColumns() const
{
    QStringList out;
    for (const GridColumn &c : m_source->columns())
        if (c.offered)
            out.append(c.headerText());
    return out;
}

QMenu *GridView::createColumnChooserMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const GridColumns &cols = m_source->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        if (!c.offered)
            continue;
        // Each action's checked state is read when the menu is built; toggling it goes through
        // setColumnShown, so the layout and the signal follow as for a call from code.
        QAction *a = menu->addAction(c.headerText());
        a->setCheckable(true);
        a->setChecked(!isColumnHidden(i));
        a->setData(c.objectName);
        const QString name = c.objectName;
        connect(a, &QAction::toggled, this, [this, name](bool on) { setColumnShown(name, on); });
    }
    return menu;
}

int GridView::columnWidth(const QString &column) const
{
    const int i = columnIndex(column);
    // -1 for an unknown name, which is never a real width.
    return i < 0 ? -1 : QTableView::columnWidth(i);
}

void GridView::setColumnWidth(const QString &column, int width)
{
    const int i = columnIndex(column);
    if (i >= 0)
        QTableView::setColumnWidth(i, std::max(width, this->column(i).minWidth));
}

void GridView::bestFit()
{
    m_weightedFree = -1; // the widths follow the content now, not the weights
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        // Hidden columns are skipped and keep their widths.
        resizeColumnToContents(i);
        const GridColumn &c = column(i);
        if (c.minWidth > 0 && columnWidth(i) < c.minWidth)
            setColumnWidth(i, c.minWidth);
    }
}

void GridView::applyWeightedLayout(int pixelsToKeepFree)
{
    m_weightedFree = pixelsToKeepFree;
    QList<int> shown;
    QList<int> weights;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        shown.append(i);
        weights.append(column(i).weight);
    }
    // Only shown columns, in declaration order, share the view's width less pixelsToKeepFree by
    // their weights; a negative computed width leaves that column untouched, and any other width
    // is raised to the column's minimum. Painting is held between beginUpdate and endUpdate so the
    // view redraws once.
    const QList<int> widths = weightedWidths(width(), pixelsToKeepFree, weights);
    beginUpdate();
    for (int k = 0; k < shown.size(); ++k) {
        if (widths.at(k) < 0)
            continue;
        const int minW = column(shown.at(k)).minWidth;
        setColumnWidth(shown.at(k), std::max(widths.at(k), minW));
    }
    endUpdate();
}

// ---- Sorting -------------------------------------------------------------------------------

void GridView::setSortingEnabled(bool on)
{
    m_sortingEnabled = on;
    // Turning sorting off drops the current sort, and turning it back on does not restore it.
    if (!on)
        m_model->clearSort();
}

bool GridView::isColumnSortable(const QString &column) const
{
    return m_sortingEnabled && m_model->canSort(columnIndex(column));
}

bool GridView::sortBy(const QString &column, Qt::SortOrder order)
{
    return sortByIndex(columnIndex(column), order);
}

bool GridView::sortByIndex(int column, Qt::SortOrder order)
{
    // Fails without moving anything when sorting is off or the proxy refuses the column.
    if (!m_sortingEnabled || !m_model->sortBy(column, order))
        return false;
    // The focused row stays the same table row; keep it in sight at its new place.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    return true;
}

void GridView::clearSort()
{
    m_model->clearSort();
}

QString GridView::sortColumn() const
{
    const int c = m_model->sortColumn();
    return c < 0 ? QString() : column(c).objectName;
}

Qt::SortOrder GridView::sortOrder() const
{
    return m_model->sortOrder();
}

void GridView::onHeaderClicked(int column)
{
    if (!m_sortingEnabled || !m_model->canSort(column))
        return;
    // Only a column already sorted ascending flips to descending; a new column, or one sorted
    // descending, is sorted ascending.
    const bool ascending = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder;
    sortByIndex(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- Filter --------------------------------------------------------------------------------

void GridView::setColumnFilter(const QString &column, const QStringList &values)
{
    const int i = columnIndex(column);
    if (i < 0)
        return;
    // Applied, repainted and announced even when the values equal the current ones; an unknown
    // name changes nothing.
    m_model->setFilter(i, values);
    m_header->viewport()->update();
    emit filterChanged();
}

void GridView::clearFilter()
{
    const bool was = m_model->isFiltered();
    m_model->clearFilters();
    m_header->viewport()->update();
    // filterChanged is emitted only when something was filtered before.
    if (was)
        emit filterChanged();
}

bool GridView::isFiltered() const
{
    return m_model->isFiltered();
}

QMenu *GridView::createFilterMenu(int column, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // An out-of-range column gets an empty menu.
    if (column < 0 || column >= m_model->columnCount())
        return menu;
    QAction *all = menu->addAction(QStringLiteral("(Tümü)"));
    connect(all, &QAction::triggered, this, [this, column] {
        m_model->clearFilter(column);
        m_header->viewport()->update();
        emit filterChanged();
    });
    menu->addSeparator();
    const QStringList current = m_model->filterValues(column);
    // At most kFilterMenuLimit distinct keys are listed; each one is checked when it is among the
    // column's current filter keys.
    const QStringList values = m_model->distinctValues(column, kFilterMenuLimit);
    for (const QString &v : values) {
        // The empty key gets a placeholder label, but the action's data and the filter keep the
        // empty string.
        QAction *a = menu->addAction(v.isEmpty() ? QStringLiteral("(Boş)") : v);
        a->setCheckable(true);
        a->setChecked(current.contains(v));
        a->setData(v);
        connect(a, &QAction::triggered, this, [this, column, v] {
            // Picking a key replaces the column's filter with that single key; it is not added to
            // the keys already chosen.
            m_model->setFilter(column, {v});
            m_header->viewport()->update();
            emit filterChanged();
        });
    }
    return menu;
}

// ---- Footer --------------------------------------------------------------------------------

void GridView::setFooterItems(const QList<FooterItem> &items)
{
    m_footer->setItems(items);
    // Nonempty items turn the footer on and record it as shown in m_footerShown.
    setFooterShown(!items.isEmpty() || m_footerShown);
}

void GridView::setFooterShown(bool shown)
{
    m_footerShown = shown;
    const bool visible = shown || !m_footer->items().isEmpty();
    m_footer->setVisible(visible);
    // When hidden, the bottom margin that updateGeometries reserved is given back.
    if (!visible)
        setViewportMargins(viewportMargins().left(), viewportMargins().top(), viewportMargins().right(), 0);
    updateGeometries();
}

QString GridView::footerText(int item) const
{
    return m_footer->text(item);
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_footer || m_footer->isHidden())
        return;
    // Room for the footer under the rows, above the horizontal scroll bar.
    const QMargins m = viewportMargins();
    // Set only when it differs, so repeated geometry passes do not keep changing the margins.
    if (m.bottom() != kFooterHeight)
        setViewportMargins(m.left(), m.top(), m.right(), kFooterHeight);
    const QRect vp = viewport()->geometry();
    // The footer spans the viewport's width right under its last pixel row.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), kFooterHeight);
    // The scroll area decided on its scroll bars before the ranges above were final; let it
    // decide again so a bar without range does not stay on screen.
    const QScrollBar *h = horizontalScrollBar();
    if (h->isVisible() && h->maximum() <= h->minimum() && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// ---- Focus and search ----------------------------------------------------------------------

int GridView::focusedTableRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? m_model->tableRow(cur.row()) : -1;
}

int GridView::focusedColumn() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

QString GridView::focusedColumnCaption() const
{
    // With no focused cell, column(-1) yields the default column's caption.
    return column(focusedColumn()).caption;
}

void GridView::setFocusedTableRow(int tableRow)
{
    const int mr = m_model->modelRow(tableRow);
    // A table row for which modelRow gives a negative row leaves the focus unchanged.
    if (mr < 0)
        return;
    int col = focusedColumn();
    // Keeps the focused column when it is shown, otherwise takes the first shown one; with every
    // column hidden nothing moves.
    if (col < 0 || isColumnHidden(col)) {
        col = 0;
        while (col < m_model->columnCount() && isColumnHidden(col))
            ++col;
    }
    if (col >= m_model->columnCount())
        return;
    const QModelIndex idx = m_model->index(mr, col);
    setCurrentIndex(idx);
    scrollTo(idx);
}

void GridView::onTableCurrentChanged(int tableRow)
{
    // Moving focus here calls currentChanged, which would otherwise write the row back to the
    // table's cursor and have the table report it again.
    if (m_syncing)
        return;
    m_syncing = true;
    setFocusedTableRow(tableRow);
    m_syncing = false;
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int tr = current.isValid() ? m_model->tableRow(current.row()) : -1;
    // The focused table row goes to the table's cursor unless the change came from the table
    // itself or the model is detached.
    if (!m_syncing && tr >= 0 && table() && isAttached()) {
        m_syncing = true;
        table()->setCurrentRow(tr);
        m_syncing = false;
    }
    // The row indicator repaints and focusedRowChanged is emitted only on a new row, not on a move
    // between columns of the same row.
    if (current.row() != previous.row() || !previous.isValid()) {
        verticalHeader()->viewport()->update();
        emit focusedRowChanged(tr);
    }
}

int GridView::searchColumn() const
{
    // A shown focused column of any kind wins; otherwise the first shown text column; -1 when
    // there is neither.
    int col = focusedColumn();
    if (col >= 0 && !isColumnHidden(col))
        return col;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (!isColumnHidden(i) && column(i).kind == ColumnKind::Text)
            return i;
    return -1;
}

bool GridView::incrementalSearch(const QString &text)
{
    const int col = searchColumn();
    // Searches from the focused row, or from row 0 when no cell is focused.
    const int from = std::max(0, currentIndex().row());
    const int row = findIncremental(*m_model, col, from, text);
    if (row < 0)
        return false;
    // The search text is kept only after a match.
    m_searchText = text;
    const QModelIndex idx = m_model->index(row, col);
    setCurrentIndex(idx);
    scrollTo(idx);
    return true;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Escape is taken only while a search text exists; otherwise it reaches the base view.
    if (event->key() == Qt::Key_Escape && !m_searchText.isEmpty()) {
        m_searchText.clear();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && !m_searchText.isEmpty()) {
        // Backspace shortens the text and searches again; once the text is empty no search runs.
        m_searchText.chop(1);
        if (!m_searchText.isEmpty())
            incrementalSearch(m_searchText);
        m_lastKey.restart();
        event->accept();
        return;
    }
    if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
        // A pause longer than kSearchPauseMs starts a new search, so typing "a", waiting and then
        // "b" searches for "b", not "ab".
        if (!m_lastKey.isValid() || m_lastKey.elapsed() > kSearchPauseMs)
            m_searchText.clear();
        m_lastKey.restart();
        // A character that matches nothing is dropped, the search text stays as it was.
        const QString saved = m_searchText;
        if (!incrementalSearch(m_searchText + typed))
            m_searchText = saved;
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    m_searchText.clear();
    QTableView::focusOutEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so the pressed row is already current when a signal is emitted;
    // only presses inside the delegate's check box or button rectangle count.
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    if (!idx.isValid())
        return;
    const GridColumn &c = column(idx.column());
    const QRect cell = visualRect(idx);
    const int tr = m_model->tableRow(idx.row());
    if (c.kind == ColumnKind::CheckBox && GridDelegate::checkRect(cell).contains(pos))
        emit checkBoxClicked(tr, c.objectName);
    else if (c.kind == ColumnKind::Button && GridDelegate::buttonRect(cell).contains(pos))
        emit buttonClicked(tr, c.objectName);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (!idx.isValid())
        return;
    // The double-clicked row is reported as its table row, with the column's object name.
    emit rowDoubleClicked(m_model->tableRow(idx.row()), column(idx.column()).objectName);
}

// ---- Export --------------------------------------------------------------------------------

bool GridView::exportToExcel(const QString &path, QString *error) const
{
    return exportGridToXlsx(*this, path, error);
}

} // namespace velkor
