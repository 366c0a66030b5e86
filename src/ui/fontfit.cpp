/*
 * Reads a font's size in its own unit and steps a font down until a caller's test passes or a
 * floor is reached.
 */
#include "ui/fontfit.h"

#include <QFontMetricsF>

namespace velkor {

qreal fontSize(const QFont &font)
{
    return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF();
}

FittedFont shrinkToFit(const QFont &font, qreal smallestScale, const std::function<bool(const QFont &)> &fits)
{
    FittedFont out{font, fits(font)};
    const bool pixels = font.pixelSize() > 0;
    const qreal full = fontSize(font);
    // A size of zero or less leaves nothing to step down from.
    if (out.fits || full <= 0)
        return out;
    const qreal smallest = full * smallestScale;
    // With a floor of full × smallestScale, 10 pt at scale 0.6 tries 9.5, 9.0 … down to 6.0, and a
    // 12 px font tries 11, 10, 9 and 8 px (the floor is 7.2).
    for (qreal size = full - (pixels ? 1.0 : 0.5); size >= smallest; size -= pixels ? 1.0 : 0.5) {
        if (pixels)
            out.font.setPixelSize(int(size));
        else
            out.font.setPointSizeF(size);
        out.fits = fits(out.font);
        if (out.fits)
            break;
    }
    return out;
}

QFont fontToFit(const QFont &font, const QString &text, int room)
{
    if (text.isEmpty() || room <= 0)
        return font;
    return shrinkToFit(font, kSmallestFitScale,
                       [&](const QFont &f) { return QFontMetricsF(f).horizontalAdvance(text) <= room; })
        .font;
}

} // namespace velkor
