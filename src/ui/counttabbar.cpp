#include "ui/counttabbar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace velkor {

namespace {
constexpr int kIconMargin = 6;
constexpr int kIconGap = 4;
// Room between the caption and the tab's sides, so that a caption never touches an edge.
constexpr int kTitlePadding = 6;
} // namespace

CountTabBar::CountTabBar(QWidget *parent) : QTabBar(parent)
{
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setDrawBase(true);
    setIconSize(QSize(24, 24));
}

bool CountTabBar::isVertical() const
{
    switch (shape()) {
    case RoundedWest:
    case RoundedEast:
    case TriangularWest:
    case TriangularEast:
        return true;
    default:
        return false;
    }
}

void CountTabBar::setTabCaption(int index, const QString &caption)
{
    if (index < 0 || index >= count())
        return;
    setTabText(index, caption);
    update();
}

QString CountTabBar::tabTitle(int index) const
{
    return parseTabCaption(tabText(index)).baslik;
}

int CountTabBar::tabCount(int index) const
{
    return parseTabCaption(tabText(index)).sayi;
}

QSize CountTabBar::tabSizeHint(int index) const
{
    Q_UNUSED(index);
    return isVertical() ? QSize(kTabHeight, kTabWidth) : QSize(kTabWidth, kTabHeight);
}

QSize CountTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

QRect CountTabBar::titleRect(int index) const
{
    QRect r = tabRect(index);
    if (r.isEmpty())
        return {};
    if (isVertical()) // drawn rotated: the title uses the whole tab
        return r.adjusted(0, 5, 0, -5);
    if (!tabIcon(index).isNull())
        r.setLeft(r.left() + kIconMargin + iconSize().width() + kIconGap);
    else
        r.setLeft(r.left() + kTitlePadding);
    return r.adjusted(0, 5, -kTitlePadding, -5);
}

QFont CountTabBar::titleFont(int index) const
{
    QFont f = font();
    const QRect area = titleRect(index);
    const QString title = tabTitle(index);
    if (area.isEmpty() || title.isEmpty() || isVertical())
        return f;
    // A word longer than the room would run over both sides: the caption gets smaller until it
    // fits, down to two thirds of the bar's font.
    const bool pixels = f.pixelSize() > 0;
    const qreal full = pixels ? f.pixelSize() : f.pointSizeF();
    for (qreal size = full; size >= full * 2 / 3; size -= pixels ? 1 : 0.5) {
        if (pixels)
            f.setPixelSize(int(size));
        else
            f.setPointSizeF(size);
        const QRect needed = QFontMetrics(f).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, title);
        if (area.contains(needed))
            break;
    }
    return f;
}

QRect CountTabBar::countRect(int index) const
{
    if (isVertical() || tabCount(index) <= 0)
        return {};
    return titleRect(index).adjusted(2, -3, -2, 3);
}

void CountTabBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStylePainter p(this);
    const int current = currentIndex();
    // The selected tab last, so its shape overlaps its neighbours as styles expect.
    QList<int> order;
    for (int i = 0; i < count(); ++i)
        if (i != current)
            order.append(i);
    if (current >= 0)
        order.append(current);

    for (int i : order) {
        if (!isTabVisible(i))
            continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        const QRect rect = opt.rect;
        if (!rect.isValid() || !rect.intersects(this->rect()))
            continue;
        opt.text.clear();
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);

        const TSonuc caption = parseTabCaption(tabText(i));
        const QColor textColor = tabTextColor(i).isValid()
                ? tabTextColor(i)
                : opt.palette.color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);

        if (isVertical()) {
            p.save();
            const QRect tr = titleRect(i);
            p.translate(tr.center());
            p.rotate(shape() == RoundedWest || shape() == TriangularWest ? -90 : 90);
            const QRect rotated(-tr.height() / 2, -tr.width() / 2, tr.height(), tr.width());
            p.setPen(textColor);
            p.drawText(rotated, Qt::AlignCenter | Qt::TextWordWrap, caption.baslik);
            p.restore();
            continue;
        }

        const QIcon icon = tabIcon(i);
        if (!icon.isNull()) {
            const QSize is = iconSize();
            const QRect ir(rect.left() + kIconMargin, rect.top() + (rect.height() - is.height()) / 2,
                           is.width(), is.height());
            icon.paint(&p, ir, Qt::AlignCenter, isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
        }
        p.setPen(textColor);
        p.setFont(titleFont(i));
        p.drawText(titleRect(i), Qt::AlignCenter | Qt::TextWordWrap, caption.baslik);
        p.setFont(font());
        if (caption.sayi > 0) {
            const QString count = QLatin1Char('(') + QString::number(caption.sayi) + QLatin1Char(')');
            if (i == current) {
                // The chosen tab's strong background swallows the count's colour: give the count a light pill.
                const QRect text = p.fontMetrics().boundingRect(countRect(i), Qt::AlignRight | Qt::AlignTop, count);
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 235));
                p.drawRoundedRect(QRectF(text.adjusted(-3, 0, 2, 0)), 6, 6);
                p.restore();
            }
            p.setPen(countColor());
            p.drawText(countRect(i), Qt::AlignRight | Qt::AlignTop, count);
        }
    }
}

} // namespace velkor
