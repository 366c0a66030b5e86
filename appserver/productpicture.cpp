/*
 * Draws a product's picture on demand from its catalogue row: a tinted background, a disc with
 * bolt holes, and the brand, name and finish code, encoded as JPEG at quality 85. productPicture
 * reads the row first and returns no bytes when its resim flag is not 1.
 */
#include "appserver/productpicture.h"

#include "appserver/store.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSqlQuery>

namespace velkor::appserver {

QByteArray drawProductPicture(const PictureFacts &f)
{
    QImage img(400, 300, QImage::Format_RGB32);
    // Products with the same anagrup text share one background hue.
    const int hue = int((qHash(f.anagrup) % 360));
    img.fill(QColor::fromHsv(hue, 30, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A stylised part: a disc with bolt holes, its size and tone from the product number.
    const QPointF centre(200, 130);
    // For a non-negative stokno the radius runs from 70 to 94. For example, stokno 30 gives 70 + 5
    // = 75 and, below, 4 + 0 = 4 holes, while stokno 31 gives 76 and 5 holes.
    const double r = 70 + (f.stokno % 25);
    QRadialGradient g(centre, r);
    g.setColorAt(0, QColor::fromHsv(hue, 60, 220));
    g.setColorAt(1, QColor::fromHsv(hue, 120, 120));
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawEllipse(centre, r, r);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(centre, r * 0.3, r * 0.3);
    const int holes = 4 + f.stokno % 3;
    for (int i = 0; i < holes; ++i) {
        const double a = 2 * M_PI * i / holes;
        p.drawEllipse(centre + QPointF(std::cos(a), std::sin(a)) * r * 0.6, 7, 7);
    }

    p.setPen(QColor(30, 30, 30));
    QFont big(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    p.setFont(big);
    p.drawText(QRect(10, 10, 380, 30), Qt::AlignLeft, f.marka);
    QFont small(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(small);
    p.drawText(QRect(10, 225, 380, 40), Qt::AlignCenter | Qt::TextWordWrap, f.adi);
    p.drawText(QRect(10, 268, 380, 24), Qt::AlignRight, f.finishkod);
    // Ends painting so the drawing is complete before the image is encoded.
    p.end();

    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

QByteArray productPicture(Store &store, int stokno)
{
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT marka, adi, finishkod, anagrup, resim FROM products WHERE stokno=?"), {stokno});
    // A missing row throws, which pictureResponse turns into a 404. A resim value other than 1
    // gives empty bytes, which also ends as a 404.
    if (!q.next())
        throw ServerError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    if (q.value(4).toInt() != 1)
        return {};
    return drawProductPicture(
        {stokno, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
}

} // namespace velkor::appserver
