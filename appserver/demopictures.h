#pragma once
// The distributor's published pictures for the demo: an animated header banner (GIF, 519 × 123),
// an animated top strip (GIF), a bottom strip (BMP) and advert pictures (JPEG).

#include <QByteArray>
#include <QString>

namespace velkor::appserver {

QByteArray demoHeaderBannerGif();
QByteArray demoTopStripGif();
QByteArray demoBottomStripBmp();
QByteArray demoAdvertJpeg(const QString &title, const QString &subtitle, int hue);

} // namespace velkor::appserver
