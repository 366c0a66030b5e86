#pragma once
// A picture shown whole in its area, with a zoom slider along the area's bottom edge (100 % to
// 400 %). A zoomed picture is dragged about with the mouse and always covers the area; a press and
// release without a drag is a click.

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class QSlider;

namespace velkor {

class ZoomImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinZoom = 100;
    static constexpr int kMaxZoom = 400;

    explicit ZoomImage(QWidget *parent = nullptr);

    // Shows `image` whole (smaller or larger, keeping its shape) at 100 %; a null image clears the area.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    // The zoom in percent of the whole-picture size, kMinZoom to kMaxZoom; it keeps the point at the
    // area's centre where it is.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    QSlider *zoomSlider() const { return m_slider; }

    // Where the picture is drawn, in the widget's coordinates (empty without a picture).
    QRectF imageRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSizeF drawnSize() const;
    // Keeps a picture larger than the area covering it, and a smaller one centred.
    void clampOffset();
    void placeSlider();

    QImage m_image;
    QSlider *m_slider = nullptr;
    int m_zoom = kMinZoom;
    QPointF m_offset; // of the picture's centre from the area's centre
    QPoint m_pressAt;
    QPointF m_offsetAtPress;
    bool m_pressed = false;
    bool m_dragged = false;
    mutable QPixmap m_scaled; // the picture at the drawn size, made once per size
};

} // namespace velkor
