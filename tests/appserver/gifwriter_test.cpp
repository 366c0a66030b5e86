/*
 * Checks writeGif by encoding frames against a given palette and reading them back with Qt's GIF
 * reader. Pixels already in the palette must come back exactly, for a single pixel, a flat strip,
 * table-filling noise and several frames. Other colours must land on the nearest palette entry.
 * Frame lists or palettes the format cannot hold must throw std::invalid_argument.
 */
#include "appserver/gifwriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace velkor::appserver;

namespace {

// QBuffer takes a non-const byte array, hence the copy. Frames are read until the reader fails,
// and each is converted to RGB32 so it compares equal to the source image.
QList<QImage> decode(const QByteArray &gif)
{
    QByteArray copy = gif;
    QBuffer buf(&copy);
    QImageReader reader(&buf, "gif");
    QList<QImage> frames;
    QImage img;
    while (reader.read(&img))
        frames << img.convertToFormat(QImage::Format_RGB32);
    return frames;
}

// Images whose every pixel is already a palette colour must come back pixel for pixel.
TEST(GifWriter, FramesDecodeBackToTheirPixels)
{
    const QVector<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 0, 200),
                                   qRgb(0, 160, 0)};
    struct Case
    {
        const char *what;
        QSize size;
        int frames;
        bool noisy; // random pixels give long code streams that fill the 4096-entry table
    };
    const Case cases[] = {{"one pixel", {1, 1}, 1, false},
                          {"flat strip", {300, 20}, 1, false},
                          {"noise, table resets", {257, 190}, 1, true},
                          {"animation", {64, 32}, 3, true}};
    for (const Case &c : cases) {
        // A fresh generator with seed 7 for each case gives the same noise on every run.
        QRandomGenerator rng(7);
        QList<GifFrame> frames;
        for (int f = 0; f < c.frames; ++f) {
            QImage img(c.size, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, palette[c.noisy ? rng.bounded(5) : (x / 7 + y / 5 + f) % 5]);
            frames.append({img, 25});
        }
        const QByteArray gif = writeGif(frames, palette);
        ASSERT_TRUE(gif.startsWith("GIF89a")) << c.what;
        ASSERT_TRUE(gif.endsWith(';')) << c.what;
        const QList<QImage> back = decode(gif);
        // Every frame written must be read back as a separate frame, in the same count.
        ASSERT_EQ(back.size(), c.frames) << c.what;
        for (int f = 0; f < c.frames; ++f)
            EXPECT_EQ(back[f], frames[f].image) << c.what << " frame " << f;
    }
}

TEST(GifWriter, OtherColoursMapToTheNearestPaletteEntry)
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(250, 250, 250));
    img.setPixel(1, 0, qRgb(10, 5, 0));
    img.setPixel(2, 0, qRgb(190, 20, 10));
    img.setPixel(3, 0, qRgb(255, 255, 255));
    // (250,250,250) is nearest the white entry, (10,5,0) nearest black and (190,20,10) nearest
    // red.
    const QList<QImage> back = decode(writeGif({{img, 0}}, {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 0, 0)}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(back[0].pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(back[0].pixel(2, 0), qRgb(200, 0, 0));
}

TEST(GifWriter, RejectsWhatTheFormatCannotHold)
{
    QImage a(2, 2, QImage::Format_RGB32), b(3, 2, QImage::Format_RGB32);
    // An empty frame list, frames of unequal sizes, a 257-colour palette and an empty palette must
    // each be refused.
    EXPECT_THROW(writeGif({}, {qRgb(0, 0, 0)}), std::invalid_argument);
    EXPECT_THROW(writeGif({{a, 0}, {b, 0}}, {qRgb(0, 0, 0)}), std::invalid_argument);
    EXPECT_THROW(writeGif({{a, 0}}, QVector<QRgb>(257, qRgb(1, 2, 3))), std::invalid_argument);
    EXPECT_THROW(writeGif({{a, 0}}, {}), std::invalid_argument);
}

} // namespace
