#include "ui/gridheader.h"

#include "ui/gridmodel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace velkor {

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setMinimumSectionSize(16);
}

void GridHeader::setFilterButtons(bool on)
{
    m_filterButtons = on;
    viewport()->update();
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    if (!m_filterButtons || logicalIndex < 0 || isSectionHidden(logicalIndex))
        return {};
    const int x = sectionViewportPosition(logicalIndex);
    const int w = sectionSize(logicalIndex);
    if (w < kFilterButtonWidth * 2)
        return {};
    return QRect(x + w - kFilterButtonWidth - 2, 0, kFilterButtonWidth, height());
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_filterButtons)
        size.rwidth() += kFilterButtonWidth + 4;
    return size;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const bool button = m_filterButtons && rect.width() >= kFilterButtonWidth * 2;
    if (!button) {
        painter->save(); // the base leaves its own clipping behind
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        return;
    }
    // The section's background over the whole rectangle, its caption beside the button.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeader label = opt;
    label.rect = rect.adjusted(2, 0, -(kFilterButtonWidth + 2), 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    painter->restore();

    const auto *gm = qobject_cast<const GridModel *>(model());
    const bool active = gm && gm->hasFilter(logicalIndex);
    const QRect area(rect.right() - kFilterButtonWidth - 1, rect.top(), kFilterButtonWidth, rect.height());
    const QPointF c = QRectF(area).center();
    QPainterPath arrow;
    arrow.moveTo(c.x() - 4, c.y() - 2);
    arrow.lineTo(c.x() + 4, c.y() - 2);
    arrow.lineTo(c.x(), c.y() + 3);
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? QColor(30, 110, 220) : QColor(120, 120, 120));
    painter->drawPath(arrow);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_filterButtons) {
        const int logical = logicalIndexAt(event->position().toPoint());
        const QRect r = filterButtonRect(logical);
        if (r.contains(event->position().toPoint())) {
            emit filterButtonClicked(logical, mapToGlobal(QPoint(r.left(), height())));
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    emit columnChooserRequested(event->globalPos());
    event->accept();
}

} // namespace velkor
