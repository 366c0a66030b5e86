/*
 * Draws a strip of boxes under a GridView, one for each FooterItem, each holding either the proxy
 * model's row count or the sum of one column. text() builds an item's string from the view's
 * GridProxyModel, and box() places it under that column's header section. paintEvent calls text()
 * once per item and hands the string to box(), so each sum is worked out only once per paint.
 * setItems replaces the whole list and schedules a repaint; nothing else is kept between paints.
 */
#include "ui/gridfooter.h"

#include "common/numbers.h"
#include "ui/gridproxymodel.h"
#include "ui/gridtablemodel.h"
#include "ui/gridview.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace velkor {

GridFooter::GridFooter(GridView *view)
    : QWidget(view)
    , m_view(view)
{
    // paintEvent fills the whole rectangle itself, so Qt's own background fill is not needed.
    setAutoFillBackground(false);
}

void GridFooter::setItems(const QList<FooterItem> &items)
{
    m_items = items;
    // Only schedules a repaint; the texts are computed again at paint time.
    update();
}

QString GridFooter::text(int i) const
{
    // An index outside the list gives an empty string rather than failing.
    if (i < 0 || i >= m_items.size())
        return {};
    const FooterItem &item = m_items.at(i);
    // What the view shows: the proxy's rows, summed in their table's field.
    const GridProxyModel *model = m_view->gridModel();
    if (item.kind == FooterItem::Count)
        return QString::number(model->rowCount());
    const int column = m_view->columnIndex(item.column);
    const double total = model->sum(column);
    // A non-empty display format on the column's header wins and is applied with the model's
    // locale.
    const QString pattern = model->headerData(column, Qt::Horizontal, GridTableModel::DisplayFormatRole).toString();
    if (!pattern.isEmpty())
        return formatNumber(total, pattern, model->locale());
    // Without a format, 15 significant digits are tried first: 1234.5 stays "1234.5", but a total
    // of 1e20 would read "1e+20", so it falls back to fixed notation with two decimals.
    QString s = QString::number(total, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(total, 'f', 2);
    // Only the decimal point follows the locale, with no grouping: "1234.5" becomes "1234,5" in a
    // locale whose decimal point is a comma.
    s.replace(QLatin1Char('.'), model->locale().decimalPoint());
    return s;
}

QRect GridFooter::box(int i) const
{
    // The public form computes the text again; paintEvent uses the private overload to avoid a
    // second sum.
    return box(i, text(i));
}

QRect GridFooter::box(int i, const QString &shown) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    // The header section's viewport position and width, 2 pixels in from the top, bottom and both
    // sides; empty while the column is unknown or hidden.
    auto cellBox = [&](int item) -> QRect {
        const int column = m_view->columnIndex(m_items.at(item).column);
        if (column < 0 || header->isSectionHidden(column))
            return {};
        return QRect(header->sectionViewportPosition(column), 2, header->sectionSize(column), height() - 4)
            .adjusted(2, 0, -2, 0);
    };
    QRect b = cellBox(i);
    if (b.isEmpty())
        return b;
    // A total wider than its column grows to the left over the free footer rather than losing its leading
    // digits, up to the box on its left; only beyond that is it shortened.
    const int needed = fontMetrics().horizontalAdvance(shown) + 10;
    if (b.width() >= needed)
        return b;
    // leftLimit becomes 3 pixels past the right edge of the furthest-right visible box that starts
    // left of this one, so a widened box never overlaps it.
    int leftLimit = 0;
    for (int j = 0; j < m_items.size(); ++j) {
        const QRect other = j == i ? QRect() : cellBox(j);
        if (!other.isEmpty() && other.left() < b.left())
            leftLimit = std::max(leftLimit, other.right() + 3);
    }
    // Worked example: a box with right edge 199, 60 wide, whose text needs 90 moves its left to
    // 110; if a neighbour ends at 120, the limit 123 wins, the box is 77 wide, and the text gets
    // elided in paintEvent.
    b.setLeft(std::max(leftLimit, b.right() + 1 - needed));
    return b;
}

void GridFooter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel separator line along the top edge.
    p.drawLine(0, 0, width(), 0);
    const QFontMetrics fm = p.fontMetrics();
    for (int i = 0; i < m_items.size(); ++i) {
        // A total sums its whole column: worked out once per paint.
        const QString shown = text(i);
        const QRect b = box(i, shown);
        if (b.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().color(QPalette::Base));
        // Shrunk by one pixel because a one-pixel outline is drawn one pixel wider and taller than
        // the rectangle.
        p.drawRect(b.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        // Counts read from the left; sums are right-aligned so their digits line up under numeric
        // columns.
        const Qt::Alignment align = m_items.at(i).kind == FooterItem::Count ? Qt::AlignLeft | Qt::AlignVCenter
                                                                            : Qt::AlignRight | Qt::AlignVCenter;
        const QRect textBox = b.adjusted(4, 0, -4, 0);
        // Text that still does not fit after widening loses its end to an ellipsis.
        p.drawText(textBox, align, fm.elidedText(shown, Qt::ElideRight, textBox.width()));
    }
}

} // namespace velkor
