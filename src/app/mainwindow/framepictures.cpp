/*
 * Draws the main window's pictures in code with QPainter on transparent pixmaps: the logo (a gem
 * badge beside two lines of text), an application icon whose engine repaints that badge at
 * whatever size is requested, a header banner of translucent gradient and facets, the search
 * magnifier and one line-art icon per TabGlyph. Lengths are taken as fractions of the requested
 * height or side, so each picture scales with the size the caller passes. drawBadge and cogPath
 * are shared by the logo and the icon engine, and colours come from the amethyst palette.
 */
#include "app/mainwindow/framepictures.h"

#include "ui/theme.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace velkor {
namespace {

// Every picture starts from a fully transparent pixmap, so only painted areas cover what lies
// beneath; a fresh QPixmap's contents are undefined until filled.
QPixmap transparentPixmap(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

// Tahoma is tried first, then the given family, then a generic sans. The size is in pixels, so
// text scales with the picture's height rather than with screen resolution.
QFont boldFont(int pixelSize, const QString &family = QStringLiteral("DejaVu Sans"))
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), family, QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

// A cog outline centred at c with outer radius r.
QPainterPath cogPath(QPointF c, qreal r, int teeth)
{
    // Walks steps = teeth * 4 points round the circle. In each group of four, points 0 and 1 sit
    // on the outer radius and points 2 and 3 on the inner radius (0.78 r), giving a flat tooth
    // top, a slanted flank, a gap and a rising flank. With 8 teeth there are 32 points 11.25°
    // apart. The loop runs to i == steps so the last point lands back on angle 2π, the start.
    QPainterPath path;
    const qreal inner = r * 0.78;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const qreal angle = 2 * M_PI * i / steps;
        const qreal radius = (i % 4 == 0 || i % 4 == 1) ? r : inner;
        const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    // The hub is a second subpath; drawBadge sets OddEvenFill, so this circle becomes a hole
    // through which the gem shows.
    path.addEllipse(c, r * 0.36, r * 0.36);
    return path;
}

// The logo's badge in the square b: a gem-cut amethyst holding a cog, the workshop.
void drawBadge(QPainter &p, const QRectF &b, qreal outline)
{
    // The gem is an elongated hexagon whose top and bottom points are centred, with its side
    // corners 28% of the width in from the top and bottom. b is expected to be square, since the
    // width alone sets those insets.
    const qreal badge = b.width();
    QPainterPath gem;
    gem.moveTo(b.center().x(), b.top());
    gem.lineTo(b.right(), b.top() + badge * 0.28);
    gem.lineTo(b.right(), b.bottom() - badge * 0.28);
    gem.lineTo(b.center().x(), b.bottom());
    gem.lineTo(b.left(), b.bottom() - badge * 0.28);
    gem.lineTo(b.left(), b.top() + badge * 0.28);
    gem.closeSubpath();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, amethyst::Light.lighter(120));
    g.setColorAt(0.5, amethyst::Primary);
    g.setColorAt(1, amethyst::Deep);
    // The gold outline's pen width comes from the caller, so the logo and the icon engine can keep
    // it visible at their own scales.
    p.setPen(QPen(amethyst::Gold, outline));
    p.setBrush(g);
    p.drawPath(gem);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    // A nearly opaque white cog, with a radius of 27% of the badge width and eight teeth, sits at
    // the badge's centre.
    QPainterPath cog = cogPath(b.center(), badge * 0.27, 8);
    cog.setFillRule(Qt::OddEvenFill);
    p.drawPath(cog);
}

} // namespace

QPixmap drawLogo(const QSize &size)
{
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // The badge is 78% of the height, centred vertically, with a left margin of 10% of the height.
    // For example, h = 96 gives a 74.88-pixel square at x 9.6, y 10.56.
    const qreal badge = h * 0.78;
    const QRectF b(h * 0.1, (h - badge) / 2, badge, badge);
    drawBadge(p, b, h * 0.025);

    // The name beside the badge.
    const qreal textLeft = b.right() + h * 0.12;
    // The name fills 0.2h to 0.56h and is bottom-aligned, so it rests just above the subtitle,
    // which starts at 0.58h.
    const QRectF nameRect(textLeft, h * 0.2, size.width() - textLeft, h * 0.36);
    p.setPen(Qt::white);
    p.setFont(boldFont(int(h * 0.3)));
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("VELKOR"));
    QFont sub = boldFont(int(h * 0.13));
    // The subtitle gets absolute letter spacing of 3% of the height and is shifted 2 pixels right
    // of the name's left edge.
    sub.setLetterSpacing(QFont::AbsoluteSpacing, h * 0.03);
    p.setFont(sub);
    p.setPen(amethyst::Gold);
    p.drawText(QRectF(textLeft + 2, h * 0.58, size.width() - textLeft, h * 0.2), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("OTOMOTİV B2B"));
    return pm;
}

namespace {

// The badge drawn at whatever size is asked for, when it is asked for: crisp at every size, and
// nothing drawn at start-up beyond the few sizes the window system takes for title bars and task
// bars.
class BadgeIconEngine : public QIconEngine
{
public:
    // Uses the largest square that fits in rect, centred in it, so a non-square request still gets
    // an undistorted badge.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        // The painter belongs to the caller, so its state is saved and restored around the
        // antialiasing change.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The outline stays visible at the small sizes a title bar uses.
        const qreal outline = std::max(1.0, side * 0.04);
        // The stroke straddles the path, so the badge is inset by half the outline on every side
        // to keep the stroke inside the square. For example, side 32 gives an outline of 1.28 and
        // a 30.72 square offset by 0.64.
        const qreal inset = outline / 2;
        const QPointF origin = QRectF(rect).center() - QPointF(side / 2.0, side / 2.0);
        drawBadge(*painter, QRectF(origin + QPointF(inset, inset), QSizeF(side - outline, side - outline)), outline);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Renders through paint into a fresh pixmap of exactly the requested size, so every cached
        // size is drawn directly rather than scaled.
        QPixmap pm = transparentPixmap(size);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // Returning the request unchanged tells QIcon that any size can be produced exactly.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These are the sizes reported to code that enumerates them; any other size is still
        // painted when asked for.
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }
    // The engine holds no state, so a new instance is an exact copy.
    QIconEngine *clone() const override { return new BadgeIconEngine; }
    QString key() const override { return QStringLiteral("velkor-badge"); }
};

} // namespace

QIcon applicationIcon()
{
    // QIcon takes ownership of the engine passed to it.
    return QIcon(new BadgeIconEngine);
}

QPixmap drawBuiltInBanner(const QSize &size)
{
    QPixmap pm = transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    // The horizontal white gradient has alpha 0, 24, 40 and 0, so the banner fades out at both
    // ends over whatever the header paints behind it.
    QLinearGradient bg(r.topLeft(), r.topRight());
    bg.setColorAt(0, QColor(255, 255, 255, 0));
    bg.setColorAt(0.3, QColor(255, 255, 255, 24));
    bg.setColorAt(0.8, QColor(255, 255, 255, 40));
    bg.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, bg);
    // Soft facets of an amethyst crystal on the right.
    const qreal h = r.height();
    p.setPen(Qt::NoPen);
    // The third facet is gold and the most opaque of the three.
    const QColor facets[] = {QColor(255, 255, 255, 38), QColor(255, 255, 255, 22), QColor(242, 201, 76, 60)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath f;
        // The three triangles start at right − 1.55h, 1.20h and 0.85h, are each 0.62h wide at the
        // base, and have apexes at 0.12h, 0.24h and 0.36h. With h = 123, the first spans right −
        // 190.65 to right − 114.39.
        const qreal x = r.right() - h * (1.55 - i * 0.35);
        f.moveTo(x, h);
        f.lineTo(x + h * 0.32, h * (0.12 + i * 0.12));
        f.lineTo(x + h * 0.62, h);
        f.closeSubpath();
        p.setBrush(facets[i]);
        p.drawPath(f);
    }
    p.setPen(Qt::white);
    p.setFont(boldFont(int(h * 0.2)));
    // Both text rectangles start at 0.25h and leave 1.6h free on the right, where the facets are.
    p.drawText(QRectF(h * 0.25, h * 0.16, r.width() - h * 1.6, h * 0.34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Yedek parça siparişi"));
    QFont small = boldFont(int(h * 0.13));
    // boldFont always sets bold, so the second line turns it off to get the regular weight.
    small.setBold(false);
    p.setFont(small);
    p.setPen(QColor(0xE6, 0xDA, 0xF6));
    p.drawText(QRectF(h * 0.25, h * 0.52, r.width() - h * 1.6, h * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Stok, fiyat ve sepetiniz tek ekranda"));
    return pm;
}

QPixmap drawSearchGlyph(int size)
{
    QPixmap pm = transparentPixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The pen is 12% of the size with round caps. The lens covers 0.12 to 0.62 of the size, and
    // the handle runs diagonally from 0.56 to 0.86, overlapping the ring.
    p.setPen(QPen(amethyst::Primary, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
    p.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.86, s * 0.86));
    return pm;
}

QIcon tabIcon(TabGlyph glyph)
{
    // Every tab icon is drawn once on a 64-pixel canvas in fixed coordinates, and QIcon scales
    // this single pixmap to the tab's icon size.
    const int s = 64;
    QPixmap pm = transparentPixmap(QSize(s, s));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The white pen draws the outline and the gold pen the part each glyph highlights. The
    // 4.5-pixel width keeps lines visible after the reduction from 64 to 24 pixels.
    const QPen line(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen accent(amethyst::Gold, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    // There is no default case: a value outside the listed glyphs yields a fully transparent icon.
    switch (glyph) {
    case TabGlyph::Stok: // stacked boxes
        p.drawRect(QRectF(8, 30, 22, 22));
        p.drawRect(QRectF(34, 30, 22, 22));
        p.setPen(accent);
        p.drawRect(QRectF(21, 8, 22, 22));
        break;
    case TabGlyph::Sepet: // cart
        p.drawPolyline(QPolygonF(
            {QPointF(4, 10), QPointF(14, 10), QPointF(22, 40), QPointF(52, 40), QPointF(58, 18), QPointF(17, 18)}));
        p.setPen(accent);
        p.drawEllipse(QPointF(25, 51), 4.5, 4.5);
        p.drawEllipse(QPointF(48, 51), 4.5, 4.5);
        break;
    case TabGlyph::Onceki: // clock with a return arrow
        // Qt arc angles are in sixteenths of a degree. A start of 120° with a 300° span leaves a
        // 60° gap at the upper left, where the return arrow is drawn.
        p.drawArc(QRectF(8, 8, 48, 48), 120 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({QPointF(4, 14), QPointF(13, 18), QPointF(18, 9)}));
        p.setPen(accent);
        p.drawPolyline(QPolygonF({QPointF(32, 18), QPointF(32, 33), QPointF(42, 39)}));
        break;
    case TabGlyph::Ekstre: // ledger sheet
        p.drawRoundedRect(QRectF(12, 6, 40, 52), 4, 4);
        p.setPen(accent);
        for (int y : {20, 30, 40})
            p.drawLine(QPointF(20, y), QPointF(44, y));
        break;
    case TabGlyph::Yeni: { // star
        QPolygonF star;
        // Ten points 36° apart alternate between outer radius 26 and inner radius 11, starting
        // straight up at −π/2 around (32, 34).
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2) ? 11 : 26;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(32 + r * std::cos(a), 34 + r * std::sin(a));
        }
        p.setPen(accent);
        p.drawPolygon(star);
        break;
    }
    case TabGlyph::Kampanya: // price tag with a percent
        p.drawPolygon(QPolygonF({QPointF(6, 30), QPointF(30, 6), QPointF(56, 6), QPointF(56, 32), QPointF(32, 56)}));
        p.setPen(accent);
        p.drawEllipse(QPointF(46, 16), 3.5, 3.5);
        p.drawLine(QPointF(24, 40), QPointF(38, 26));
        break;
    case TabGlyph::Duyuru: // megaphone
        p.drawPolygon(QPolygonF(
            {QPointF(8, 24), QPointF(20, 24), QPointF(46, 10), QPointF(46, 50), QPointF(20, 38), QPointF(8, 38)}));
        p.drawLine(QPointF(18, 38), QPointF(22, 54));
        p.setPen(accent);
        // A 120° arc centred on the right-hand side (from −60° to +60°) draws the sound wave
        // beside the horn's mouth.
        p.drawArc(QRectF(44, 20, 14, 20), -60 * 16, 120 * 16);
        break;
    case TabGlyph::Bakiye: // scales
        p.drawLine(QPointF(32, 8), QPointF(32, 54));
        p.drawLine(QPointF(20, 54), QPointF(44, 54));
        p.drawLine(QPointF(10, 16), QPointF(54, 16));
        p.setPen(accent);
        // A start of 180° with a 180° span draws the lower half circles that form the two pans.
        p.drawArc(QRectF(2, 20, 18, 18), 180 * 16, 180 * 16);
        p.drawArc(QRectF(44, 20, 18, 18), 180 * 16, 180 * 16);
        break;
    case TabGlyph::SanalPos: // card
        p.drawRoundedRect(QRectF(6, 14, 52, 36), 5, 5);
        p.drawLine(QPointF(6, 24), QPointF(58, 24));
        p.setPen(accent);
        p.drawLine(QPointF(14, 40), QPointF(28, 40));
        break;
    case TabGlyph::Dosya: // folder
        p.drawPolygon(QPolygonF(
            {QPointF(6, 14), QPointF(24, 14), QPointF(30, 20), QPointF(58, 20), QPointF(58, 52), QPointF(6, 52)}));
        p.setPen(accent);
        p.drawLine(QPointF(6, 28), QPointF(58, 28));
        break;
    }
    // The painter is ended explicitly before the finished pixmap is handed to QIcon.
    p.end();
    return QIcon(pm);
}

} // namespace velkor
