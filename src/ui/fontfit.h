#pragma once
// Text that does not fit its room drawn in a smaller font rather than cut: the font is made
// smaller in steps (a pixel, or half a point) down to a floor. The grid's cells and the tab
// captions both use it.

#include <QFont>
#include <QString>

#include <functional>

namespace velkor {

// A font's size in its own unit: pixels when it has a pixel size, else points.
qreal fontSize(const QFont &font);

struct FittedFont
{
    QFont font;
    bool fits = false;
};

// `font` as it is when `fits(font)` holds, else made smaller step by step until it does, but
// never below `smallestScale` of its size; when no size fits, the smallest tried and fits false.
FittedFont shrinkToFit(const QFont &font, qreal smallestScale, const std::function<bool(const QFont &)> &fits);

// The smallest a number, a date or a code is drawn to fit its grid cell, as a share of the grid's
// font size.
constexpr qreal kSmallestFitScale = 0.6;

// `font`, made smaller until `text` fits in `room` pixels on one line, but never below
// kSmallestFitScale of its size; unchanged when the text fits or there is no room at all.
QFont fontToFit(const QFont &font, const QString &text, int room);

} // namespace velkor
