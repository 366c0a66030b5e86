/*
 * Paints the login dialog's background onto a painter within the given rectangle, with no image
 * file. The layers are a pale vertical gradient for the body, a violet header whose lower edge
 * rises 26 pixels from left to right, an orange band along that edge, speed lines, a wheel emblem
 * and three lines of text. drawLoginBackground paints them from back to front, so later shapes
 * cover earlier ones, and calls the file-local drawWheel for the emblem. Both functions save and
 * restore the painter, so the caller's pen, brush, font and render hints come back unchanged.
 */
#include "app/login/loginbackground.h"

#include "ui/theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRect>

#include <cmath>

namespace velkor {
namespace {

// Shared by the wheel's hub and the band under the header, so both show the same orange.
const QColor kOrange(0xF0, 0x7D, 0x00);

// A stylised wheel: tyre, rim and five spokes.
void drawWheel(QPainter &p, QPointF centre, qreal radius)
{
    // The save/restore pair brackets every pen, brush and hint change made here, so the caller's
    // painter is left as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x0D, 0x2C));
    // The discs are painted from the outside in, each covering the middle of the one before: the
    // tyre at the full radius, the rim gradient at 0.72 and a dark disc at 0.58. This leaves a
    // visible rim ring 0.14 of the radius wide.
    p.drawEllipse(centre, radius, radius);
    QRadialGradient rim(centre, radius * 0.72);
    rim.setColorAt(0.0, QColor(0xF4, 0xF4, 0xF8));
    rim.setColorAt(1.0, QColor(0xA8, 0xA4, 0xB4));
    p.setBrush(rim);
    p.drawEllipse(centre, radius * 0.72, radius * 0.72);
    p.setBrush(amethyst::Dark);
    p.drawEllipse(centre, radius * 0.58, radius * 0.58);
    p.setPen(QPen(QColor(0xE6, 0xE2, 0xEE), radius * 0.13, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        // The five spokes are 72 degrees apart and the first is at -90 degrees, which points
        // straight up because Qt's y axis points down; for example i = 1 gives -18 degrees, to the
        // right and slightly up.
        const qreal a = (-90.0 + i * 72.0) * M_PI / 180.0;
        // Each spoke runs from 0.16 of the radius, the hub's edge, to 0.6, just past the dark
        // disc, so its round cap (half of 0.13 of the radius) reaches into the rim ring.
        p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.16,
                   centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    // The hub is painted last and covers the spokes' inner ends.
    p.drawEllipse(centre, radius * 0.16, radius * 0.16);
    p.restore();
}

} // namespace

void drawLoginBackground(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Body: a pale panel.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0.0, amethyst::Mist);
    body.setColorAt(1.0, amethyst::Pale);
    p.fillRect(r, body);

    // Header with a slanted lower edge.
    const int h = kGirisBaslikYuksekligi;
    // With kGirisBaslikYuksekligi at 196, the lower edge runs from top + 196 at the left up to top
    // + 170 at the right; the fields below start under the left end.
    QPainterPath header;
    header.moveTo(r.left(), r.top());
    // The path uses right() + 1 because QRect::right() is one less than left() + width(); without
    // it the last pixel column would stay unpainted.
    header.lineTo(r.right() + 1, r.top());
    header.lineTo(r.right() + 1, r.top() + h - 26);
    header.lineTo(r.left(), r.top() + h);
    header.closeSubpath();
    QLinearGradient violet(r.topLeft(), QPointF(r.right(), r.top() + h));
    violet.setColorAt(0.0, amethyst::Deep);
    violet.setColorAt(1.0, amethyst::Primary);
    p.fillPath(header, violet);

    // Orange stripe along the slanted edge.
    QPainterPath stripe;
    // The band's top follows the header's slanted edge exactly (h at the left, h - 26 at the
    // right) and its bottom lies 8 pixels lower, so header and band meet without a gap.
    stripe.moveTo(r.left(), r.top() + h);
    stripe.lineTo(r.right() + 1, r.top() + h - 26);
    stripe.lineTo(r.right() + 1, r.top() + h - 18);
    stripe.lineTo(r.left(), r.top() + h + 8);
    stripe.closeSubpath();
    p.fillPath(stripe, kOrange);

    // Speed lines behind the wheel.
    p.setPen(QPen(QColor(255, 255, 255, 40), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const int y = r.top() + 40 + i * 12;
        p.drawLine(r.left() + 18 + i * 6, y, r.left() + 70 + i * 6, y);
    }
    drawWheel(p, QPointF(r.left() + 104, r.top() + 62), 36);

    // The distributor's name.
    QFont name(QStringLiteral("DejaVu Sans"));
    // Pixel sizes keep the text at fixed heights that match the fixed pixel positions of the
    // layout.
    name.setPixelSize(30);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left() + 150, r.top() + 30, r.width() - 160, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VELKOR"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    sub.setBold(true);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(sub);
    p.setPen(amethyst::Gold);
    p.drawText(QRect(r.left() + 152, r.top() + 66, r.width() - 160, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("OTOMOTİV"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(13);
    p.setFont(line);
    p.setPen(QColor(0xE8, 0xDD, 0xF6));
    // The third line spans the full width and is centred at top + 112, inside the header above its
    // lowest point.
    p.drawText(QRect(r.left(), r.top() + 112, r.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Yedek Parça B2B Sipariş Sistemi"));
    p.restore();
}

} // namespace velkor
