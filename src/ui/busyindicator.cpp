/*
 * Draws twelve spokes around the centre and moves the darkest spoke on every 80 ms while at least
 * one start is unmatched by a stop.
 */
#include "ui/busyindicator.h"

#include <QPainter>

namespace velkor {

namespace {
constexpr int kSpokes = 12;
}

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    hide();
}

void BusyIndicator::start()
{
    // Only the first start resets the step and shows the spinner; later ones just count.
    if (m_running++ == 0) {
        m_step = 0;
        m_timer.start();
        show();
    }
}

void BusyIndicator::stop()
{
    // An extra stop is ignored, so the count never drops below zero.
    if (m_running == 0)
        return;
    if (--m_running == 0) {
        m_timer.stop();
        hide();
    }
}

void BusyIndicator::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double outer = std::min(width(), height()) / 2.0 - 1;
    const double inner = outer * 0.45;
    QColor base = palette().color(QPalette::Highlight);
    // A very light highlight colour is replaced by a fixed blue so the spokes stay visible.
    if (base.lightness() > 200)
        base = QColor(30, 110, 220);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the darkest; the trail fades behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = base;
        // Alpha falls linearly with age: the current spoke is 1.0, one step behind is about 0.93,
        // and the oldest (age 11) is about 0.22.
        c.setAlphaF(1.0 - age / double(kSpokes) * 0.85);
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.rotate(360.0 / kSpokes * i);
        p.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        p.restore();
    }
}

} // namespace velkor
