/*
 * A read-only, row-selecting table view over a QStandardItemModel whose columns come from a
 * GridColumns list. The view keeps its own copy of that list, which holds each column's shown and
 * offered flags; setColumnShown updates both the flag and the view, then lays the columns out
 * again. Widths are recomputed on every resize and on every visibility change by sharing the
 * viewport width among the shown columns by weight. Right-clicking the header opens a checkable
 * menu of the offered columns.
 */
#include "app/framegrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>

#include "ui/weightedlayout.h"

namespace velkor {

FrameGrid::FrameGrid(const QString &objectName, const GridColumns &columns, QWidget *parent)
    : QTableView(parent), m_columns(columns), m_model(new QStandardItemModel(0, int(columns.size()), this))
{
    setObjectName(objectName);
    for (int i = 0; i < m_columns.size(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, m_columns[i].headerText());
    for (int i = 0; i < m_columns.size(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, int(m_columns[i].alignment), Qt::TextAlignmentRole);
    setModel(m_model);
    for (int i = 0; i < m_columns.size(); ++i)
        setColumnHidden(i, !m_columns[i].shown);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    horizontalHeader()->setFixedHeight(40);
    verticalHeader()->setDefaultSectionSize(40);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &FrameGrid::showChooser);
}

int FrameGrid::indexOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return i;
    // An unknown field gives -1, and the setters then answer false and change nothing.
    return -1;
}

bool FrameGrid::setColumnShown(const QString &field, bool shown)
{
    const int i = indexOf(field);
    if (i < 0)
        return false;
    m_columns[i].shown = shown;
    setColumnHidden(i, !shown);
    layoutColumns();
    return true;
}

bool FrameGrid::setColumnOffered(const QString &field, bool offered)
{
    const int i = indexOf(field);
    if (i < 0)
        return false;
    m_columns[i].offered = offered;
    // Only the flag changes: the column stays shown or hidden as it was, and the chooser reads the
    // flag the next time it opens.
    return true;
}

bool FrameGrid::isColumnShown(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && m_columns[i].shown;
}

bool FrameGrid::isColumnOffered(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && m_columns[i].offered;
}

QStringList FrameGrid::chooserFields() const
{
    QStringList fields;
    for (const GridColumn &c : m_columns)
        if (c.offered)
            fields << c.field;
    return fields;
}

void FrameGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutColumns();
}

// Shares the width among the shown columns by their weights.
void FrameGrid::layoutColumns()
{
    QList<int> shown;
    QList<int> weights;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].shown) {
            shown << i;
            weights << m_columns[i].weight;
        }
    const QList<int> widths = weightedWidths(viewport()->width(), 2, weights);
    for (int k = 0; k < shown.size() && k < widths.size(); ++k)
        if (widths[k] > 0)
            setColumnWidth(shown[k], widths[k]);
}

void FrameGrid::showChooser(const QPoint &pos)
{
    // The menu lives on the stack and exec blocks, so its actions and connections go away when it
    // closes; toggling an entry calls setColumnShown at once.
    QMenu menu(this);
    for (const GridColumn &c : m_columns) {
        if (!c.offered)
            continue;
        QAction *a = menu.addAction(c.headerText());
        a->setCheckable(true);
        a->setChecked(c.shown);
        const QString field = c.field;
        connect(a, &QAction::toggled, this, [this, field](bool on) { setColumnShown(field, on); });
    }
    menu.exec(horizontalHeader()->mapToGlobal(pos));
}

} // namespace velkor
