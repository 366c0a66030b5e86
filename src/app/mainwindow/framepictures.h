#pragma once
// The main window's own pictures, drawn in code so that they follow the style's palette at any
// size: the distributor's logo, the application's icon (the logo's badge), the built-in header
// banner, the small search picture and one line-art icon per main tab.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace velkor {

enum class TabGlyph { Stok, Sepet, Onceki, Ekstre, Yeni, Kampanya, Duyuru, Bakiye, SanalPos, Dosya };

QPixmap drawLogo(const QSize &size);
// The badge of the logo, square, at the sizes title bars and task bars ask for (16 to 256).
QIcon applicationIcon();
QPixmap drawBuiltInBanner(const QSize &size);
QPixmap drawSearchGlyph(int size);
QIcon tabIcon(TabGlyph glyph);

} // namespace velkor
