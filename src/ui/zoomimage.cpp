/*
 * Draws a picture scaled to fit the widget, multiplied by the zoom percent and centred on the
 * widget plus a pan offset. drawnSize gives the fitted, zoomed size, imageRect places it, and
 * clampOffset limits the offset so a picture larger than the area keeps covering it and a smaller
 * one stays centred. Zoom changes all pass through the slider: setZoom only moves it, and its
 * valueChanged handler rescales the offset, drops the cached pixmap and repaints. Press, move and
 * release share m_pressed and m_dragged to tell a pan from a click.
 */
#include "ui/zoomimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// How far the mouse moves before a press is a drag rather than a click.
constexpr int kDragDistance = 4;
// Slider size in pixels; placeSlider narrows the width to the widget's width less 8.
constexpr int kSliderHeight = 22;
constexpr int kSliderWidth = 220;

} // namespace

ZoomImage::ZoomImage(QWidget *parent)
    : QWidget(parent)
{
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("zoomSlider"));
    m_slider->setRange(kMinZoom, kMaxZoom);
    m_slider->setSingleStep(10);
    m_slider->setPageStep(50);
    // Set before the connect below, so no handler runs for it.
    m_slider->setValue(kMinZoom);
    m_slider->setFocusPolicy(Qt::NoFocus); // keys stay with the window
    m_slider->setCursor(Qt::ArrowCursor);
    m_slider->setToolTip(QStringLiteral("Yakınlaştır"));
    m_slider->setAttribute(Qt::WA_StyledBackground);
    m_slider->setStyleSheet(QStringLiteral("QSlider { background: rgba(255, 255, 255, 170); border-radius: 4px; }"));
    // Shown only once setImage gets a non-null picture.
    m_slider->hide();
    // The offset is in drawn pixels, so scaling it by new over old zoom keeps the same picture
    // point at the centre: 30 px at 100 % becomes 60 px at 200 %. m_zoom is at least kMinZoom, so
    // the divisor is never zero.
    connect(m_slider, &QSlider::valueChanged, this, [this](int z) {
        // The point at the area's centre stays where it is.
        m_offset *= double(z) / m_zoom;
        m_zoom = z;
        m_scaled = QPixmap();
        // Zooming out shrinks the room to pan, so the offset may need pulling back.
        clampOffset();
        update();
    });
}

void ZoomImage::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    m_offset = {};
    {
        // Blocked so the handler does not rescale the freshly zeroed offset by the old zoom;
        // m_zoom is reset by hand below.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(kMinZoom);
    }
    m_zoom = kMinZoom;
    m_slider->setVisible(!m_image.isNull());
    placeSlider();
    update();
}

void ZoomImage::setZoom(int percent)
{
    // A value equal to the current one emits no valueChanged, so nothing changes.
    m_slider->setValue(std::clamp(percent, kMinZoom, kMaxZoom));
}

QSizeF ZoomImage::drawnSize() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio makes the whole picture fit: a 1600x900 picture in 800x600 gives min(0.5,
    // 0.667) = 0.5, so 800x450 at 100 % and 1600x900 at 200 %.
    const double fit = std::min(double(width()) / m_image.width(), double(height()) / m_image.height());
    return QSizeF(m_image.size()) * (fit * zoom() / 100.0);
}

QRectF ZoomImage::imageRect() const
{
    const QSizeF size = drawnSize();
    if (size.isEmpty())
        return {};
    const QPointF centre = QRectF(rect()).center() + m_offset;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

void ZoomImage::clampOffset()
{
    const QSizeF size = drawnSize();
    // The room is how far the centre may move before an edge enters the area: drawn 1600 wide in
    // 800 gives 400 each way; a picture no larger than the area gets 0, so it stays centred.
    const double roomX = std::max(0.0, (size.width() - width()) / 2);
    const double roomY = std::max(0.0, (size.height() - height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -roomX, roomX));
    m_offset.setY(std::clamp(m_offset.y(), -roomY, roomY));
}

void ZoomImage::placeSlider()
{
    const int w = std::min(kSliderWidth, width() - 8);
    m_slider->setGeometry((width() - w) / 2, height() - kSliderHeight - 4, w, kSliderHeight);
    m_slider->raise();
}

void ZoomImage::paintEvent(QPaintEvent *)
{
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    QPainter p(this);
    // The cached pixmap is reused while the rounded size matches, so panning never rescales the
    // picture.
    const QSize pixels(qRound(target.width()), qRound(target.height()));
    if (m_scaled.size() != pixels)
        m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(QPointF(std::round(target.x()), std::round(target.y())), m_scaled);
}

void ZoomImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the fit factor, so both the cache and the pan room are stale.
    m_scaled = QPixmap();
    clampOffset();
    placeSlider();
}

void ZoomImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressAt = event->position().toPoint();
    // Kept so each move sets the offset from the press point rather than adding up small steps.
    m_offsetAtPress = m_offset;
}

void ZoomImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    // Movement under kDragDistance (Manhattan) is ignored until a drag starts; after that, every
    // move pans.
    if (!m_dragged && moved.manhattanLength() < kDragDistance)
        return;
    m_dragged = true;
    m_offset = m_offsetAtPress + QPointF(moved);
    clampOffset();
    update();
}

void ZoomImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // Only a press and release with no drag between them counts as a click.
    if (!m_dragged)
        emit clicked();
}

} // namespace velkor
