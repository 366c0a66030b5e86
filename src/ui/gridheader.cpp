/*
 * A horizontal QHeaderView that draws its own section captions. layoutCaption wraps the model's
 * header text by words into as many lines as the section height holds and elides whatever is left.
 * paintSection draws the style's section background, that caption, a sort arrow when the model
 * gives a SortOrderRole for the section, and a filter triangle coloured by FilteredRole.
 * captionRect keeps room for the button and the arrow, and sectionSizeFromContents adds the same
 * room when a column is sized to fit. A press on the filter button emits filterButtonClicked and
 * sets a flag, so the matching release is not passed on as a sort click.
 */
#include "ui/gridheader.h"

#include "ui/gridproxymodel.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <QToolTip>

namespace velkor {

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Word wrap in the default alignment gives the style's size hints room for several caption
    // lines.
    setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    setSectionsClickable(true); // a click sorts (the grid decides whether the column may)
    setHighlightSections(false);
    setSectionsMovable(false);
    // The smallest a section can be dragged down to.
    setMinimumSectionSize(16);
    // Captions are bold (the theme's section rule says so too); the caption layout measures
    // with this font, so it must be the one the captions are drawn in.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void GridHeader::setFilterButtons(bool on)
{
    m_filterButtons = on;
    // hasButton reads the flag, so every section must be repainted when it changes.
    viewport()->update();
}

bool GridHeader::hasButton(const QRect &rect) const
{
    // A section narrower than two button widths (28 pixels) gets no button, so a narrow column
    // keeps its room for the caption.
    return m_filterButtons && rect.width() >= kFilterButtonWidth * 2;
}

bool GridHeader::isSorted(int logicalIndex) const
{
    // A section counts as sorted only when the model gives it a valid SortOrderRole; with no model
    // or a negative index it never does.
    return model() && logicalIndex >= 0 &&
        model()->headerData(logicalIndex, orientation(), GridProxyModel::SortOrderRole).isValid();
}

QRect GridHeader::sectionRect(int logicalIndex) const
{
    // Built from the section's viewport position and size over the full header height, so a hidden
    // or unknown section gives a meaningless rectangle; callers check that first.
    return QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    if (logicalIndex < 0 || isSectionHidden(logicalIndex))
        return {};
    const QRect section = sectionRect(logicalIndex);
    if (!hasButton(section))
        return {};
    // Sits flush at the section's right edge, 1 pixel in, and spans the full height, matching
    // where paintSection draws the triangle.
    return QRect(section.right() - kFilterButtonWidth - 1, 0, kFilterButtonWidth, height());
}

QRect GridHeader::captionRect(int logicalIndex, const QRect &rect) const
{
    // Worked example: a 100-pixel sorted section with a button keeps 3 pixels on the left and 3 +
    // 16 + 10 = 29 on the right, leaving 68 pixels for the caption.
    int right = kCaptionMargin;
    if (hasButton(rect))
        right += kFilterButtonWidth + 2;
    if (isSorted(logicalIndex))
        right += kSortArrowWidth;
    return rect.adjusted(kCaptionMargin, 0, -right, 0);
}

GridHeader::Caption GridHeader::layoutCaption(int logicalIndex, const QRect &rect) const
{
    Caption out;
    if (!model())
        return out;
    // Collapses runs of whitespace and newlines, so wrapping starts from single spaces.
    const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString().simplified();
    if (text.isEmpty())
        return out;
    const QRect area = captionRect(logicalIndex, rect);
    const int width = area.width();
    const QFontMetrics fm(font());
    // Worked example: a 40-pixel-high area with a line spacing of 16 holds (40 - 2) / 16 = 2
    // lines; never fewer than one.
    const int maxLines = std::max(1, (area.height() - 2) / std::max(1, fm.lineSpacing()));
    // With no width at all nothing can be shown, so the caption counts as shortened and its
    // tooltip carries the full text.
    if (width <= 0) {
        out.shortened = true;
        return out;
    }
    // Break at word boundaries; a word longer than the line stays whole here and is elided below.
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    // Every line gets the full caption width; only the start and length of each line are kept, and
    // the text is cut from them below.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    for (int i = 0; i < spans.size() && i < maxLines; ++i) {
        // The last line that fits carries the rest of the caption.
        const bool rest = i == maxLines - 1 && i < spans.size() - 1;
        QString part = (rest ? text.mid(spans.at(i).first) : text.mid(spans.at(i).first, spans.at(i).second)).trimmed();
        // A single word wider than the line is also elided here, because the word wrap leaves it
        // whole.
        if (rest || fm.horizontalAdvance(part) > width) {
            const QString elided = fm.elidedText(part, Qt::ElideRight, width);
            // Counts as shortened only when eliding actually changed the text, so a caption that
            // just fits shows no tooltip.
            out.shortened = out.shortened || elided != part;
            part = elided;
        }
        out.lines.append(part);
    }
    return out;
}

QStringList GridHeader::captionLines(int logicalIndex) const
{
    return layoutCaption(logicalIndex, sectionRect(logicalIndex)).lines;
}

QString GridHeader::captionToolTip(int logicalIndex) const
{
    // Returns the raw header text, not the simplified one, and only when the section's present
    // layout shortened it.
    if (logicalIndex < 0 || !model() || !layoutCaption(logicalIndex, sectionRect(logicalIndex)).shortened)
        return {};
    return model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Adds exactly the room that captionRect takes away (the button plus 4 pixels, and the arrow
    // when sorted), so a fitted column still shows its caption.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_filterButtons)
        size.rwidth() += kFilterButtonWidth + 4;
    if (isSorted(logicalIndex))
        size.rwidth() += kSortArrowWidth;
    return size;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The section's background over the whole rectangle; the caption laid out here (wrapped,
    // elided on the right) so the style never centres a too-long word and cuts both its ends.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    // The rectangle of this section, not the rectangle that initStyleOption set up.
    opt.rect = rect;
    painter->save();
    // Clipping keeps a style's section frame or label from spilling into neighbouring sections.
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeader label = opt;
    label.rect = captionRect(logicalIndex, rect);
    label.text = layoutCaption(logicalIndex, rect).lines.join(QLatin1Char('\n'));
    label.textAlignment = Qt::AlignCenter;
    // The style's own sort indicator is switched off because the arrow is drawn below with a stem.
    label.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    painter->restore();

    const bool button = hasButton(rect);
    // The arrow sits just left of the filter button, or at the right edge when there is no button.
    const int buttonRoom = button ? kFilterButtonWidth + 2 : 0;
    if (isSorted(logicalIndex)) {
        // An arrow with a stem: up for ascending, down for descending.
        const QVariant order = model()->headerData(logicalIndex, orientation(), GridProxyModel::SortOrderRole);
        const bool up = order.toInt() == Qt::AscendingOrder;
        const QRectF area(rect.right() - buttonRoom - kSortArrowWidth, rect.top(), kSortArrowWidth, rect.height());
        const QPointF c = area.center();
        // Worked example: for ascending order the tip is 6 pixels above the centre and the two
        // wings end 3.5 pixels below the tip and 3.5 to each side; for descending order all of
        // this is mirrored downwards.
        const qreal tip = up ? c.y() - 6 : c.y() + 6;
        const qreal back = up ? 3.5 : -3.5;
        QPainterPath arrow;
        arrow.moveTo(c.x(), c.y() - 6);
        arrow.lineTo(c.x(), c.y() + 6);
        arrow.moveTo(c.x() - 3.5, tip + back);
        arrow.lineTo(c.x(), tip);
        arrow.lineTo(c.x() + 3.5, tip + back);
        painter->save();
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette().color(QPalette::WindowText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(arrow);
        painter->restore();
    }
    if (!button)
        return;

    // Blue when the column has an active filter, grey otherwise.
    const bool active =
        model() && model()->headerData(logicalIndex, orientation(), GridProxyModel::FilteredRole).toBool();
    // The same place as filterButtonRect, but taken from the rectangle being painted.
    const QRect area(rect.right() - kFilterButtonWidth - 1, rect.top(), kFilterButtonWidth, rect.height());
    const QPointF c = QRectF(area).center();
    QPainterPath arrow;
    // A downward triangle 8 pixels wide and 5 high, centred in the button.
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
        // Off any section, logicalIndexAt gives -1, filterButtonRect gives an empty rectangle, and
        // the press falls through to QHeaderView.
        const int logical = logicalIndexAt(event->position().toPoint());
        const QRect r = filterButtonRect(logical);
        if (r.contains(event->position().toPoint())) {
            m_buttonPressed = true;
            // The global point is the button's lower-left corner at the header's bottom, so a menu
            // can open just under the button.
            emit filterButtonClicked(logical, mapToGlobal(QPoint(r.left(), height())));
            // Returning before QHeaderView sees the press keeps the press from starting a sort or
            // a resize.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on the first release after a button press, so the next normal click sorts as usual.
    if (m_buttonPressed) {
        // The press opened the filter menu; its release must not also sort the column.
        m_buttonPressed = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    // Every right-click in the header asks for the chooser, whichever section it is on;
    // QHeaderView's own handling never runs.
    emit columnChooserRequested(event->globalPos());
    event->accept();
}

bool GridHeader::viewportEvent(QEvent *event)
{
    // Every tooltip event is consumed here, so the model's tooltip role never shows; a caption
    // that is not shortened hides any tooltip still showing.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = captionToolTip(logicalIndexAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace velkor
