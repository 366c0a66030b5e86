/*
 * Builds GIF89a files in memory. writeGif writes the header, the padded global colour table and,
 * for several frames, a looping block. Then for each frame it writes a control block, a descriptor
 * and the pixels mapped to the palette, which gifLzw codes and which are cut into sub-blocks.
 * gifLzw packs its variable-width codes through BitWriter.
 */
#include "appserver/gifwriter.h"

#include <QHash>

#include <stdexcept>

namespace velkor::appserver {

namespace {

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Packs codes low bit first, as GIF code streams need; up to 7 leftover bits wait in m_acc until
// finish pads them out to a last byte.
class BitWriter
{
public:
    void write(int code, int bits)
    {
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_out.append(char(m_acc & 0xFF));
        m_acc = 0;
        m_count = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_count = 0;
};

// Smallest width with 2^bits >= colours, at least 1: 16 colours give 4, 17 give 5, 1 gives 1.
int paletteBits(int colours)
{
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    return bits;
}

} // namespace

// With minCodeSize 4, clear is 16, end-of-information is 17, the first new string gets 18 and
// codes start at 5 bits. Each key packs a prefix code (below 4096) shifted by 8 with the next
// byte, so every (prefix, byte) pair has its own key.
QByteArray gifLzw(const QByteArray &indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    BitWriter bits;
    QHash<quint32, int> dict;
    int codeSize = minCodeSize + 1;
    int next = eoi + 1;
    bits.write(clear, codeSize);
    if (indices.isEmpty()) {
        bits.write(eoi, codeSize);
        return bits.finish();
    }
    int prefix = quint8(indices[0]);
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const int c = quint8(indices[i]);
        const quint32 key = (quint32(prefix) << 8) | quint32(c);
        const auto it = dict.constFind(key);
        if (it != dict.constEnd()) {
            prefix = it.value();
            continue;
        }
        bits.write(prefix, codeSize);
        // At 4096 codes the table is full: a clear code goes out at the current width, and both
        // sides restart with empty tables and minCodeSize + 1 bits.
        if (next < 4096) {
            dict.insert(key, next++);
            // The reader widens its codes once its table (one entry behind ours) fills the width.
            if (next - 1 == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            bits.write(clear, codeSize);
            dict.clear();
            codeSize = minCodeSize + 1;
            next = eoi + 1;
        }
        prefix = c;
    }
    bits.write(prefix, codeSize);
    bits.write(eoi, codeSize);
    return bits.finish();
}

QByteArray writeGif(const QList<GifFrame> &frames, const QVector<QRgb> &palette)
{
    if (frames.isEmpty())
        throw std::invalid_argument("a GIF needs at least one frame");
    if (palette.isEmpty() || palette.size() > 256)
        throw std::invalid_argument("a GIF palette holds 1 to 256 colours");
    const QSize size = frames.first().image.size();
    for (const GifFrame &f : frames)
        if (f.image.size() != size || size.isEmpty())
            throw std::invalid_argument("GIF frames must share one non-empty size");

    const int bits = paletteBits(int(palette.size()));
    const int tableSize = 1 << bits;
    // The format takes no minimum code size below 2, so a 2-colour palette still codes with 2.
    const int minCodeSize = std::max(2, bits);

    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    // Example: 16 colours give bits 4, so this byte is 0x80 | 0x30 | 0x03 = 0xB3; slots between
    // the palette's size and tableSize are written as zero.
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1))); // global table, colour resolution, size
    out.append(char(0));                                     // background colour index
    out.append(char(0));                                     // pixel aspect ratio
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (frames.size() > 1) { // loop for ever
        out.append("\x21\xFF\x0B"
                   "NETSCAPE2.0"
                   "\x03\x01",
                   16);
        // A loop count of 0 repeats the animation endlessly.
        put16(out, 0);
        out.append(char(0));
    }

    QVector<QRgb> table = palette;
    for (const GifFrame &f : frames) {
        out.append("\x21\xF9\x04", 3); // graphic control: disposal none, no transparency
        out.append(char(0x04));
        // The delay field is 16 bits wide.
        put16(out, std::clamp(f.delayCs, 0, 65535));
        out.append(char(0));
        out.append(char(0));

        out.append(char(0x2C)); // image descriptor: whole screen, no local table
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out.append(char(0));

        const QImage indexed = f.image.convertToFormat(QImage::Format_RGB32)
                                   .convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        QByteArray pixels;
        pixels.reserve(size.width() * size.height());
        // QImage pads scan lines to four bytes, so rows are copied width by width; a 519-pixel row
        // takes 520 bytes, and only 519 of them reach pixels.
        for (int y = 0; y < size.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), size.width());

        out.append(char(minCodeSize));
        const QByteArray lzw = gifLzw(pixels, minCodeSize);
        // Each sub-block holds at most 255 bytes after its length byte; the zero byte that follows
        // ends the image data.
        for (qsizetype i = 0; i < lzw.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, lzw.size() - i);
            out.append(char(n));
            out.append(lzw.constData() + i, n);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

} // namespace velkor::appserver
