#pragma once
// The grids share their width among their shown columns in proportion to whole-number weights:
// one weight unit is (available width - pixels kept free) / (sum of weights), truncated toward
// zero, and each column gets weight x unit.

#include <QList>

namespace velkor {

// Widths for columns with the given weights. A column whose weight is 0 or less gets -1
// ("leave its width as it is"), so a column without a weight that the user shows through the
// column chooser does not collapse to nothing. When the weights sum to 0 every entry is -1;
// when the free width is too small the unit is at least 1 pixel, so no column disappears.
QList<int> weightedWidths(int totalWidth, int pixelsToKeepFree, const QList<int> &weights);

// The unit above on its own (0 when the weights sum to 0).
int weightUnit(int totalWidth, int pixelsToKeepFree, int weightSum);

// The layout the product grids switch on: wider than this many pixels is "wide".
inline constexpr int kWideScreenLimit = 1152;
inline bool isWide(int width)
{
    return width > kWideScreenLimit;
}

} // namespace velkor
