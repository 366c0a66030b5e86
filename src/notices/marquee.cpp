/*
 * Scrolls a row of items leftward across the widget. Each tick adds kStep to m_offset, and each
 * item is drawn at the widget's width minus the offset plus its start in the row. An item is
 * either HTML, laid out once in its own QTextDocument, or a bitmap the caller paints through
 * DrawItem, and prepare measures both. The offset wraps to 0 once the whole row has left the left
 * edge. Links in HTML items turn the cursor into a hand and open on a left click.
 */
#include "notices/marquee.h"

#include "common/inlinehtml.h"
#include "common/services.h"
#include "common/systemopen.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <cmath>

namespace velkor {

TMarquee::TMarquee(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kTickMs);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TMarquee::tick);
    // Mouse tracking delivers moves without a button held, so the cursor can change over links.
    setMouseTracking(true);
}

TMarquee::~TMarquee() = default;

void TMarquee::Start()
{
    m_offset = 0;
    // Every item is prepared again: bitmaps are redrawn by DrawItem and widths measured anew,
    // while an HTML item keeps its existing document.
    for (int i = 0; i < int(m_items.size()); ++i)
        prepare(m_items[i], i);
    m_timer->start();
    update();
}

void TMarquee::Stop()
{
    m_timer->stop();
}

bool TMarquee::isActive() const
{
    return m_timer->isActive();
}

void TMarquee::clearItems()
{
    m_items.clear();
    m_offset = 0;
    unsetCursor();
    update();
}

void TMarquee::addItem(const QString &text, ItemStyle style)
{
    Item item;
    item.text = text;
    item.style = style;
    prepare(item, int(m_items.size()));
    m_items.append(std::move(item));
    update();
}

QString TMarquee::text() const
{
    for (const Item &item : m_items)
        if (item.style == ItemStyle::Html)
            return item.text;
    return {};
}

void TMarquee::setText(const QString &text)
{
    Stop();
    clearItems();
    // Blank text leaves the strip empty, but the timer still starts.
    if (!text.trimmed().isEmpty())
        addItem(text, ItemStyle::Html);
    Start();
}

void TMarquee::prepare(Item &item, int index)
{
    if (item.style == ItemStyle::Html) {
        if (!item.document) {
            item.document = std::make_shared<QTextDocument>();
            // The widget's font at this moment is used; a later font change does not reach an
            // existing document.
            item.document->setDefaultFont(font());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            item.document->setDefaultTextOption(option);
            item.document->setDocumentMargin(0);
            item.document->setHtml(safeInlineHtml(item.text));
        }
        // The width is rounded up, so an ideal width of 140.2 gives 141.
        item.width = int(std::ceil(item.document->idealWidth()));
    } else {
        item.bitmap = QImage();
        // Without DrawItem the bitmap stays null and the item is 0 wide.
        if (DrawItem)
            DrawItem(index, item.bitmap);
        item.width = item.bitmap.width();
    }
}

int TMarquee::contentLength() const
{
    int length = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        length += m_items.at(i).width + (i > 0 ? gapBetween() : 0);
    return length;
}

int TMarquee::loopLength() const
{
    // The row starts just off the right edge and must cross the whole width. In a 400-wide strip
    // the example above loops at 670, where the last item's right edge reaches 0.
    return contentLength() + width();
}

int TMarquee::itemStart(int index) const
{
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += m_items.at(i).width + gapBetween();
    return x;
}

int TMarquee::itemLeft(int index) const
{
    // At offset 0 the first item's left edge sits on the widget's right edge.
    return width() - m_offset + itemStart(index);
}

int TMarquee::itemWidth(int index) const
{
    return m_items.at(index).width;
}

void TMarquee::tick()
{
    m_offset += kStep;
    if (m_offset > loopLength())
        m_offset = 0;
    update();
}

void TMarquee::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items.at(i);
        const int left = itemLeft(i);
        // Items wholly outside the widget are skipped.
        if (left >= width() || left + item.width <= 0)
            continue;
        if (item.style == ItemStyle::Html && item.document) {
            const int top = (height() - int(item.document->size().height())) / 2;
            p.save();
            p.translate(left, top);
            // Text without a colour of its own takes the strip's text colour (light on the dark
            // strip), not the document's default black.
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = palette();
            context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
            // In translated coordinates this clip spans the item's width and the widget's full
            // height, so the text stays inside its own span.
            const QRectF clip(0, -top, item.width, height());
            p.setClipRect(clip);
            context.clip = clip;
            item.document->documentLayout()->draw(&p, context);
            p.restore();
        } else if (!item.bitmap.isNull()) {
            p.drawImage(QPoint(left, (height() - item.bitmap.height()) / 2), item.bitmap);
        }
    }
}

void TMarquee::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A narrower widget shortens the loop, and an offset now beyond it restarts at 0.
    if (m_offset > loopLength())
        m_offset = 0;
}

QString TMarquee::anchorAt(const QPoint &point) const
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items.at(i);
        if (item.style != ItemStyle::Html || !item.document)
            continue;
        const int left = itemLeft(i);
        const int top = (height() - int(item.document->size().height())) / 2;
        // The first HTML item whose span holds x answers, even with an empty anchor.
        if (point.x() < left || point.x() >= left + item.width)
            continue;
        return item.document->documentLayout()->anchorAt(QPointF(point - QPoint(left, top)));
    }
    return {};
}

QString TMarquee::linkAt(const QPoint &point) const
{
    const QString anchor = anchorAt(point);
    // Only anchors that isFollowableLink accepts count as links.
    return isFollowableLink(anchor) ? anchor : QString();
}

void TMarquee::mouseMoveEvent(QMouseEvent *event)
{
    if (linkAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void TMarquee::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QString link = linkAt(event->position().toPoint());
        // The link is taken at the point where the scrolling text is at release.
        if (!link.isEmpty())
            SistemdeAc(link);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace velkor
