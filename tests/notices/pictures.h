#pragma once
// Small pictures in the formats the distributor sends.

#include "appserver/gifwriter.h"

#include <QBuffer>
#include <QImage>

namespace velkor::test {

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A GIF of `frames` frames, each its own colour.
inline QByteArray animatedGif(QSize size, int frames = 3)
{
    const QVector<QRgb> palette{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    QList<appserver::GifFrame> list;
    for (int i = 0; i < frames; ++i)
        list.append({filled(size, QColor(palette.at(i % 3))), 5});
    return appserver::writeGif(list, palette);
}

} // namespace velkor::test
