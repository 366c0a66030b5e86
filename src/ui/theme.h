#pragma once
// The client's visual style "Amethyst Kamri": an amethyst palette and one style sheet for every
// window. Applied once at process start, before the first window is created.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace velkor {

inline constexpr const char *kThemeName = "Amethyst Kamri";

// The palette's named colours, so that drawn pictures (logo, banner, tab icons) match the style.
namespace amethyst {
inline const QColor Deep{0x2E, 0x17, 0x4D};      // darkest violet: tab strip, header start
inline const QColor Dark{0x4A, 0x25, 0x78};      // header end, pressed buttons
inline const QColor Primary{0x6B, 0x3F, 0xA8};   // buttons, selection
inline const QColor Light{0x9D, 0x7B, 0xD0};     // hover, borders
inline const QColor Pale{0xEC, 0xE4, 0xF6};      // grid headers, panels
inline const QColor Mist{0xF7, 0xF3, 0xFC};      // alternate grid rows, page backgrounds
inline const QColor Ink{0x2A, 0x1B, 0x3D};       // text on light backgrounds
inline const QColor Gold{0xF2, 0xC9, 0x4C};      // small accents
inline const QColor LabelBlue{0x1F, 0x4E, 0xB4}; // the "Markalar" label's blue
} // namespace amethyst

QPalette amethystPalette();
QString amethystStyleSheet();
// The main window's font (bold, 13 pixels): its tabs, menus and screens show it.
QFont mainWindowFont();

// Applies the style to the application on top of the toolkit's drawing style `baseStyle`. When the
// style cannot be applied the default look stays, a warning names the reason, `error` (if given)
// receives it, and false is returned.
bool applyAmethystKamri(QApplication &app, QString *error = nullptr,
                        const QString &baseStyle = QStringLiteral("Fusion"));

// True once applyAmethystKamri succeeded in this process.
bool amethystKamriActive();

} // namespace velkor
