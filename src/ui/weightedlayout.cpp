/*
 * Computes one weight unit and multiplies each positive weight by it: width 1000, 40 kept free and
 * weights {2,0,3} give unit 960/5 = 192 and widths {384, -1, 576}.
 */
#include "ui/weightedlayout.h"

namespace velkor {

int weightUnit(int totalWidth, int pixelsToKeepFree, int weightSum)
{
    if (weightSum <= 0)
        return 0;
    const int unit = (totalWidth - pixelsToKeepFree) / weightSum; // C++ division truncates toward zero
    return unit < 1 ? 1 : unit;
}

QList<int> weightedWidths(int totalWidth, int pixelsToKeepFree, const QList<int> &weights)
{
    int sum = 0;
    for (int w : weights)
        if (w > 0)
            sum += w;
    const int unit = weightUnit(totalWidth, pixelsToKeepFree, sum);
    QList<int> out;
    out.reserve(weights.size());
    for (int w : weights)
        out.append(w > 0 && unit > 0 ? w * unit : -1);
    return out;
}

} // namespace velkor
