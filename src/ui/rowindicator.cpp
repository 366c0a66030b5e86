/*
 * A vertical QHeaderView with fixed-height sections. It paints each section normally, then draws a
 * small filled right-pointing triangle on the section of the parent view's current row. It finds
 * that view through parentWidget, so the arrow appears only when it is the header of a
 * QAbstractItemView.
 */
#include "ui/rowindicator.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace velkor {

RowIndicator::RowIndicator(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(8);
    setFixedWidth(kWidth);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save(); // the base leaves its own clipping behind
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
    // With no current index, row() is -1 and matches no section, so no arrow is drawn.
    if (!view || view->currentIndex().row() != logicalIndex)
        return;
    const QPointF c = QRectF(rect).center();
    QPainterPath arrow;
    // The triangle is 5 pixels wide and 8 high around the section centre. For a centre of (7, 10)
    // it runs from (4.5, 6) to (9.5, 10) to (4.5, 14).
    arrow.moveTo(c.x() - 2.5, c.y() - 4);
    arrow.lineTo(c.x() + 2.5, c.y());
    arrow.lineTo(c.x() - 2.5, c.y() + 4);
    arrow.closeSubpath();
    painter->save();
    // Clipped to the section so the anti-aliased edges cannot spill into neighbouring rows.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::WindowText));
    painter->drawPath(arrow);
    painter->restore();
}

} // namespace velkor
