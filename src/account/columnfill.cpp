#include "account/columnfill.h"

#include "ui/gridview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace velkor {

namespace {
constexpr int kNarrowest = 24;
constexpr int kKept = 80;
} // namespace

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
    QList<int> shown;
    QList<int> base;
    for (int i = 0; i < m_grid->model()->columnCount(); ++i) {
        if (m_grid->isColumnHidden(i))
            continue;
        shown << i;
        base << std::max(kNarrowest, m_content.value(i, m_grid->QTableView::columnWidth(i)));
    }
    // The vertical header and a scroll bar take their share first.
    const int available = m_grid->width() -
        (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0) - 2 * m_grid->frameWidth() -
        (m_grid->verticalScrollBar()->isVisible() ? m_grid->verticalScrollBar()->width() : 0) - 2;
    if (shown.isEmpty() || available <= 0)
        return;

    // Growing: every column in proportion. Shrinking: only what a column has above kKept pixels
    // gives way (so amounts and short codes stay whole while long texts wrap), and below that all
    // in proportion.
    qint64 total = 0, kept = 0;
    for (int w : base) {
        total += w;
        kept += std::min(w, kKept);
    }
    QList<int> widths;
    for (int w : base) {
        qint64 n;
        if (available >= total || available <= kept)
            n = qint64(w) * available / total;
        else
            n = std::min(w, kKept) + qint64(std::max(0, w - kKept)) * (available - kept) / (total - kept);
        widths << int(n);
    }
    int used = 0;
    for (int k = 0; k < shown.size(); ++k) {
        // The last column takes what rounding left over.
        const int w = std::max(kNarrowest, k + 1 == shown.size() ? available - used : widths.at(k));
        m_grid->QTableView::setColumnWidth(shown.at(k), w);
        used += w;
    }
}

bool ColumnFill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize && !m_content.isEmpty())
        fill();
    return QObject::eventFilter(watched, event);
}

} // namespace velkor
