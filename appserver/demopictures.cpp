/*
 * Draws the demo's published pictures with QPainter and returns them as file bytes. The two
 * animated strips go through writeGif with the shared 16-colour palette. The bottom strip and the
 * adverts are saved through Qt's image writers via encode. Each call draws afresh and reads no
 * state besides the constant palette.
 */
#include "appserver/demopictures.h"

#include "appserver/gifwriter.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace velkor::appserver {

namespace {

// These colours both paint the GIF frames and form their palette, so fills taken from it come out
// exact, while anti-aliased text edges are mapped to the nearest entry.
const QVector<QRgb> kBannerPalette = {
    qRgb(255, 255, 255), qRgb(0, 0, 0),       qRgb(180, 20, 30),  qRgb(230, 60, 40),
    qRgb(250, 200, 40),  qRgb(30, 60, 120),   qRgb(60, 110, 180), qRgb(200, 210, 230),
    qRgb(90, 90, 90),    qRgb(160, 160, 160), qRgb(240, 130, 30), qRgb(20, 120, 60),
    qRgb(250, 240, 220), qRgb(120, 30, 40),   qRgb(40, 40, 70),   qRgb(220, 220, 220),
};

// Saves into an in-memory buffer; a quality of -1 keeps the format's default.
QByteArray encode(const QImage &img, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return bytes;
}

} // namespace

QByteArray demoHeaderBannerGif()
{
    QList<GifFrame> frames;
    const QStringList texts = {QStringLiteral("VELKOR OTOMOTİV"), QStringLiteral("Yedek Parçada Güven"),
                               QStringLiteral("Kampanyaları Kaçırmayın!")};
    // Six frames show the three texts twice (i % 3) while the dot steps 80 pixels a frame, from x
    // 40 to 440 within the 519-pixel width, each frame for 60 hundredths of a second.
    for (int i = 0; i < 6; ++i) {
        QImage img(519, 123, QImage::Format_RGB32);
        img.fill(kBannerPalette[5]);
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kBannerPalette[2]));
        p.drawRect(0, 95, 519, 28);
        p.setBrush(QColor(kBannerPalette[4]));
        p.drawEllipse(QPoint(40 + i * 80, 109), 8, 8);
        p.setPen(QColor(kBannerPalette[0]));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
        p.drawText(QRect(10, 10, 499, 80), Qt::AlignCenter, texts[i % texts.size()]);
        p.end();
        frames.append({img, 60});
    }
    return writeGif(frames, kBannerPalette);
}

QByteArray demoTopStripGif()
{
    QList<GifFrame> frames;
    // Even frames pair palette entry 4 with the first message and odd frames pair entry 10 with
    // the second, each held for 1.5 seconds.
    for (int i = 0; i < 4; ++i) {
        QImage img(960, 36, QImage::Format_RGB32);
        img.fill(kBannerPalette[i % 2 ? 10 : 4]);
        QPainter p(&img);
        p.setPen(QColor(kBannerPalette[1]));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold));
        p.drawText(img.rect(), Qt::AlignCenter,
                   i % 2 ? QStringLiteral("Aynı gün kargo: 15:00'e kadar verilen siparişler bugün yola çıkar")
                         : QStringLiteral("Yeni sezon fren ürünlerinde %15'e varan indirim"));
        p.end();
        frames.append({img, 150});
    }
    return writeGif(frames, kBannerPalette);
}

QByteArray demoBottomStripBmp()
{
    // As a BMP the gradient keeps its full colour range; fillRect covers every pixel of the
    // unfilled image.
    QImage img(900, 48, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 900, 0);
    g.setColorAt(0, QColor(30, 60, 120));
    g.setColorAt(1, QColor(60, 110, 180));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    p.drawText(img.rect(), Qt::AlignCenter,
               QStringLiteral("Torqen • Varda • Bormak • Nordel • Frenko • Eltek • Kessler • Marten"));
    p.end();
    return encode(img, "BMP");
}

// hue goes to QColor::fromHsv; the background runs from a lighter, less saturated shade at the top
// to a darker one at the bottom.
QByteArray demoAdvertJpeg(const QString &title, const QString &subtitle, int hue)
{
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    g.setColorAt(1, QColor::fromHsv(hue, 220, 120));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 30, QFont::Bold));
    p.drawText(QRect(20, 60, 560, 150), Qt::AlignCenter | Qt::TextWordWrap, title);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    p.drawText(QRect(20, 220, 560, 120), Qt::AlignCenter | Qt::TextWordWrap, subtitle);
    p.end();
    return encode(img, "JPG", 85);
}

} // namespace velkor::appserver
