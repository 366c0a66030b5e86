#pragma once
// The login dialog's background picture: the distributor's name on a violet header with a wheel
// emblem, an orange stripe, and a light panel under the input fields. Drawn, not loaded, so it
// scales with the dialog and needs no picture file.

class QPainter;
class QRect;

namespace velkor {

// Height of the header part of the picture; the fields start below it.
inline constexpr int kGirisBaslikYuksekligi = 196;

void drawLoginBackground(QPainter &painter, const QRect &rect);

} // namespace velkor
