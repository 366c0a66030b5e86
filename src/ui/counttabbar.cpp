#include "ui/counttabbar.h"

#include "ui/fontfit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace velkor {

namespace {
constexpr int kIconMargin = 6;
constexpr int kIconGap = 4;
// Room between the caption and the tab's sides, so that a caption never touches an edge.
constexpr int kTitlePadding = 6;
// The count's place in the tab's top-right corner, and the room kept around it.
constexpr int kCountTop = 3;
constexpr int kCountMargin = 5;
constexpr int kCountPillLeft = 3;
constexpr int kCountPillRight = 2;
constexpr int kCountGap = 2;
// A title moved below the count may use the tab down to this far from its bottom edge.
constexpr int kBelowCountBottom = 3;
} // namespace

CountTabBar::CountTabBar(QWidget *parent)
    : QTabBar(parent)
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

QRect CountTabBar::titleArea(int index) const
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

QFont CountTabBar::countFont() const
{
    QFont f = font();
    f.setBold(true);
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(8, f.pixelSize() * 5 / 6));
    else
        f.setPointSizeF(std::max(6.0, f.pointSizeF() * 5 / 6));
    return f;
}

QRect CountTabBar::countRect(int index) const
{
    const int n = tabCount(index);
    const QRect tab = tabRect(index);
    if (isVertical() || n <= 0 || tab.isEmpty())
        return {};
    // The text with a little room on either side, for the light pill behind the chosen tab's count.
    const QFontMetrics fm(countFont());
    const QString text = QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    const int width =
        std::min(fm.horizontalAdvance(text) + kCountPillLeft + kCountPillRight, tab.width() - 2 * kCountMargin);
    return QRect(tab.right() - kCountMargin - width + 1, tab.top() + kCountTop, width, fm.height());
}

CountTabBar::TitleLayout CountTabBar::titleLayout(int index) const
{
    const QRect area = titleArea(index);
    const QString title = tabTitle(index);
    if (area.isEmpty() || title.isEmpty() || isVertical())
        return {area, font()};
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect count = countRect(index);
    // A room and the largest font, down to two thirds of the bar's, in which the title fits it.
    struct Fit
    {
        QRect room;
        QFont font;
        qreal size = 0;
        bool fits = false;
    };
    const QFont base = font();
    const qreal full = fontSize(base);
    auto fit = [&](const QRect &room) {
        if (room.width() <= 0 || room.height() <= 0)
            return Fit{room, base, full, false};
        const FittedFont f = shrinkToFit(base, 2.0 / 3, [&](const QFont &candidate) {
            const QRect needed = QFontMetrics(candidate).boundingRect(room, flags, title);
            return room.contains(needed) && !needed.intersects(count);
        });
        return Fit{room, f.font, fontSize(f.font), f.fits};
    };

    const Fit whole = fit(area);
    if (count.isNull() || (whole.fits && whole.size == full))
        return {whole.room, whole.font};
    // The count is in the way: the title moves below it or beside it, whichever lets it stay
    // larger; the whole room is kept when it does as well.
    QRect below = area;
    below.setTop(count.bottom() + 1);
    below.setBottom(std::max(area.bottom(), tabRect(index).bottom() - kBelowCountBottom));
    QRect beside = area;
    beside.setRight(count.left() - kCountGap);
    Fit choice = whole;
    for (const Fit &f : {fit(below), fit(beside)})
        if (f.fits && (!choice.fits || f.size > choice.size))
            choice = f;
    if (!choice.fits) // too long for any room: drawn in the room below the count
        choice = fit(below);
    return {choice.room, choice.font};
}

QRect CountTabBar::titleRect(int index) const
{
    return titleLayout(index).rect;
}

QFont CountTabBar::titleFont(int index) const
{
    return titleLayout(index).font;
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
            const QRect ir(rect.left() + kIconMargin, rect.top() + (rect.height() - is.height()) / 2, is.width(),
                           is.height());
            icon.paint(&p, ir, Qt::AlignCenter, isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
        }
        const TitleLayout title = titleLayout(i);
        p.save();
        // A title too long for any room runs over its edges but never under the count.
        if (caption.sayi > 0)
            p.setClipRegion(QRegion(rect).subtracted(QRegion(countRect(i))));
        p.setPen(textColor);
        p.setFont(title.font);
        p.drawText(title.rect, Qt::AlignCenter | Qt::TextWordWrap, caption.baslik);
        p.restore();
        if (caption.sayi > 0) {
            const QRect box = countRect(i);
            const QString count = QLatin1Char('(') + QString::number(caption.sayi) + QLatin1Char(')');
            if (i == current) {
                // The chosen tab's strong background swallows the count's colour: give the count a light pill.
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 235));
                p.drawRoundedRect(QRectF(box), 6, 6);
                p.restore();
            }
            p.save();
            p.setFont(countFont());
            p.setPen(countColor());
            p.drawText(box.adjusted(kCountPillLeft, 0, -kCountPillRight, 0), Qt::AlignCenter, count);
            p.restore();
        }
    }
}

} // namespace velkor
