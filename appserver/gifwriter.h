#pragma once
// A minimal GIF89a writer: one global palette (up to 256 colours), any number of frames with a
// delay, looping for ever. Frames are quantised to the palette (nearest colour); pixels are
// LZW-compressed as the format requires.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QVector>
#include <QRgb>

namespace velkor::appserver {

struct GifFrame
{
    QImage image;     // any format; converted to the palette
    int delayCs = 10; // delay after this frame, hundredths of a second
};

// Throws std::invalid_argument for no frames, frames of different sizes, or a palette of 0 or
// more than 256 colours.
QByteArray writeGif(const QList<GifFrame> &frames, const QVector<QRgb> &palette);

// LZW code stream of indexed pixels as a GIF image block carries it (without the sub-block
// framing), exposed for tests.
QByteArray gifLzw(const QByteArray &indices, int minCodeSize);

} // namespace velkor::appserver
