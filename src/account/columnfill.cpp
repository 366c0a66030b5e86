#include "account/columnfill.h"

#include "ui/gridview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace velkor {

namespace {
constexpr int kNarrowest = 24;
}

ColumnFill::ColumnFill(GridView *grid)
    : QObject(grid)
    , m_grid(grid)
{
    grid->installEventFilter(this);
}

void ColumnFill::fitAndFill()
{
    m_grid->bestFit();
    m_content.clear();
    for (int i = 0; i < m_grid->model()->columnCount(); ++i)
        if (!m_grid->isColumnHidden(i))
            m_content.insert(i, m_grid->QTableView::columnWidth(i));
    fill();
}

void ColumnFill::fill()
{
    qint64 total = 0;
    QList<int> shown;
    for (int i = 0; i < m_grid->model()->columnCount(); ++i) {
        if (m_grid->isColumnHidden(i))
            continue;
        shown << i;
        total += m_content.value(i, m_grid->QTableView::columnWidth(i));
    }
    // The vertical header and a scroll bar take their share first.
    const int available = m_grid->width() -
                          (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0) - 2 * m_grid->frameWidth() -
                          (m_grid->verticalScrollBar()->isVisible() ? m_grid->verticalScrollBar()->width() : 0) - 2;
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int k = 0; k < shown.size(); ++k) {
        const int i = shown.at(k);
        const int base = m_content.value(i, m_grid->QTableView::columnWidth(i));
        // The last column takes what rounding left over.
        const int w = k + 1 == shown.size() ? available - used : int(qint64(base) * available / total);
        m_grid->QTableView::setColumnWidth(i, std::max(w, kNarrowest));
        used += std::max(w, kNarrowest);
    }
}

bool ColumnFill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize && !m_content.isEmpty())
        fill();
    return QObject::eventFilter(watched, event);
}

} // namespace velkor
