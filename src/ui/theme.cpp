/*
 * Builds the process's one visual style: a palette of the amethyst colours, a style sheet whose
 * @name placeholders are filled with those colours as hex text, and the main window font.
 * applyAmethystKamri puts them together. It registers the icon resources that the sheet's image
 * URLs point at and creates the base drawing style by name. Only when that style exists does it
 * install style, palette and sheet, in that order, and record success in a file-local flag. A
 * missing base style leaves the application untouched and reports the reason instead.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QDebug>
#include <QStyle>
#include <QStyleFactory>

// Q_INIT_RESOURCE has to be expanded outside any namespace, which is why this helper sits at
// global scope rather than in velkor; without the call, a resource file linked from a static
// library is not registered and the sheet's :/velkor/icons images would not be found.
static void initThemeResources()
{
    // The check mark of the style sheet is in the toolkit's icon resources (a static library).
    Q_INIT_RESOURCE(icons);
}

namespace velkor {
namespace {

// Set only by a successful applyAmethystKamri and never cleared, so it tells whether the style was
// ever applied in this process, not whether it is still in force.
bool g_active = false;

// Gives the "#rrggbb" text a style sheet accepts; HexRgb drops any alpha, so only opaque colours
// survive the substitution.
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

// setColor without a group fills the active, inactive and disabled groups alike, and the four
// Disabled calls at the end then override just those roles. Their order matters: placed before the
// general calls, they would be overwritten. Midlight is Light brightened by lighter(130) rather
// than a named colour.
QPalette amethystPalette()
{
    using namespace amethyst;
    QPalette p;
    p.setColor(QPalette::Window, Mist);
    p.setColor(QPalette::WindowText, Ink);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, Mist);
    p.setColor(QPalette::Text, Ink);
    p.setColor(QPalette::PlaceholderText, Light);
    p.setColor(QPalette::Button, Primary);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, Primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Pale);
    p.setColor(QPalette::ToolTipText, Ink);
    p.setColor(QPalette::Link, Primary);
    p.setColor(QPalette::LinkVisited, Dark);
    p.setColor(QPalette::Light, Pale);
    p.setColor(QPalette::Midlight, Light.lighter(130));
    p.setColor(QPalette::Mid, Light);
    p.setColor(QPalette::Dark, Dark);
    p.setColor(QPalette::Shadow, Deep);
    const QColor greyText(0x9A, 0x90, 0xA6);
    p.setColor(QPalette::Disabled, QPalette::WindowText, greyText);
    p.setColor(QPalette::Disabled, QPalette::Text, greyText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xE0, 0xD8, 0xEA));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0xB8, 0xA9, 0xCC));
    return p;
}

// The sheet is written with @name placeholders and filled in afterwards, so a colour changed in
// theme.h reaches every rule. A selector such as QFrame[role="header"] matches only widgets whose
// dynamic property role holds that exact text, and a widget whose property is set after it was
// polished keeps its old look until it is polished again.
QString amethystStyleSheet()
{
    using namespace amethyst;
    // Regions of a window opt into their look with the dynamic property "role"; everything else
    // gets the general rules.
    QString css = QStringLiteral(R"(
QWidget { color: @ink; }
QMainWindow, QDialog { background: @mist; }
QToolTip { background: @pale; color: @ink; border: 1px solid @light; padding: 3px; }

QFrame[role="header"] {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @deep, stop:0.55 @dark, stop:1 @primary);
    border-bottom: 2px solid @gold;
}
QFrame[role="header"] QLabel { color: white; background: transparent; }
QFrame[role="header"] QLabel[role="caption"] { color: #D8C7EE; }

QFrame[role="searchbar"] { background: @pale; border-bottom: 1px solid @light; }
QFrame[role="legend"] { background: @pale; border-top: 1px solid @light; }
QFrame[role="legend"] QLabel { background: transparent; }
QFrame[role="bottomstrip"] { background: @deep; }
QFrame[role="bottomstrip"] QLabel, QFrame[role="bottomstrip"] #kayanyazi { color: white; background: transparent; }
QLabel[role="brandlabel"] { background: @blue; color: white; padding: 0px 8px; border-radius: 3px; }
QLabel[role="fieldcaption"] { background: #F07D00; color: white; font-weight: bold; }
QLabel[role="contact"] { color: #4A2578; }

QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit {
    background: white; border: 1px solid @light; border-radius: 4px; padding: 1px 6px;
    selection-background-color: @primary; selection-color: white;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus {
    border: 2px solid @primary;
}
QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled { background: #F1EEF5; color: #9A90A6; }
QComboBox, QSpinBox, QDoubleSpinBox { min-height: 20px; }
QComboBox { padding-right: 22px; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: top right; width: 22px;
    border: none; border-left: 1px solid @pale; border-top-right-radius: 3px; border-bottom-right-radius: 3px;
}
QComboBox::drop-down:hover { background: @pale; }
QComboBox::down-arrow { image: url(:/velkor/icons/asagi.svg); width: 10px; height: 10px; }
QComboBox::down-arrow:on { top: 1px; }
QComboBox::down-arrow:disabled { image: url(:/velkor/icons/asagi_pasif.svg); }
QSpinBox, QDoubleSpinBox { padding-right: 22px; }
QSpinBox::up-button, QDoubleSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::down-button {
    subcontrol-origin: padding; width: 20px; border: none; border-left: 1px solid @pale;
}
QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 3px; }
QSpinBox::down-button, QDoubleSpinBox::down-button {
    subcontrol-position: bottom right; border-top: 1px solid @pale; border-bottom-right-radius: 3px;
}
QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover,
QSpinBox::down-button:hover, QDoubleSpinBox::down-button:hover { background: @pale; }
QSpinBox::up-button:pressed, QDoubleSpinBox::up-button:pressed,
QSpinBox::down-button:pressed, QDoubleSpinBox::down-button:pressed { background: @light; }
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image: url(:/velkor/icons/yukari.svg); width: 9px; height: 9px; }
QSpinBox::down-arrow, QDoubleSpinBox::down-arrow { image: url(:/velkor/icons/asagi.svg); width: 9px; height: 9px; }
QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled, QSpinBox::up-arrow:off, QDoubleSpinBox::up-arrow:off {
    image: url(:/velkor/icons/yukari_pasif.svg);
}
QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled,
QSpinBox::down-arrow:off, QDoubleSpinBox::down-arrow:off { image: url(:/velkor/icons/asagi_pasif.svg); }
QComboBox QAbstractItemView { background: white; selection-background-color: @primary; selection-color: white; }

QPushButton, QToolButton[role="action"] {
    color: white; border: 1px solid @dark; border-radius: 4px; padding: 3px 12px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8159BD, stop:1 @primary);
}
QPushButton:hover, QToolButton[role="action"]:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9470CC, stop:1 #7A4DB8);
}
QPushButton:pressed, QToolButton[role="action"]:pressed { background: @dark; }
QPushButton:disabled, QToolButton[role="action"]:disabled { background: #B8A9CC; border-color: #A596BA; color: #EEE8F5; }
QPushButton:default { border: 2px solid @gold; }
QToolButton[role="menu"] {
    color: white; font-weight: bold; border: 1px solid rgba(255, 255, 255, 120); border-radius: 6px;
    background: rgba(255, 255, 255, 28); padding: 4px 18px 4px 8px;
}
QToolButton[role="menu"]:hover { background: rgba(255, 255, 255, 60); }
QToolButton[role="menu"]::menu-button { border-left: 1px solid rgba(255, 255, 255, 90); width: 18px; }

QTabWidget::pane { border: 1px solid @light; border-top: 3px solid @primary; background: white; top: -1px; }
QTabWidget[role="main"] { background: @deep; }
QTabBar { background: transparent; color: white; }
QTabBar::tab {
    color: white; width: 120px; height: 50px; margin: 0px; padding: 0px;
    border: 1px solid @deep; border-bottom: none; border-top-left-radius: 7px; border-top-right-radius: 7px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5A3190, stop:1 #3F2068);
}
QTabBar::tab:hover:!selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7145AE, stop:1 #522A86); }
QTabBar::tab:selected {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #A27ED8, stop:1 @primary);
    border-color: @light;
}
QTabBar::tab:disabled { color: #B9A8D2; }

QHeaderView { background: @pale; }
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4EEFB, stop:1 @pale);
    color: @ink; font-weight: bold; padding: 3px 6px;
    border: none; border-right: 1px solid #D6C8EA; border-bottom: 2px solid @light;
}
QTableView, QTreeView, QListView {
    background: white; alternate-background-color: @mist; gridline-color: #E4DAF0;
    selection-background-color: @primary; selection-color: white; border: 1px solid #D6C8EA;
}
QTableCornerButton::section { background: @pale; border: none; }

QMenu { background: white; border: 1px solid @light; padding: 4px 0px; }
QMenu::item { padding: 7px 28px 7px 20px; color: @ink; }
QMenu::item:selected { background: @primary; color: white; }
QMenu::item:disabled { color: #A59BB2; }
QMenu::separator { height: 1px; background: #D6C8EA; margin: 4px 10px; }

QScrollBar:vertical { background: @mist; width: 14px; margin: 0px; }
QScrollBar:horizontal { background: @mist; height: 14px; margin: 0px; }
QScrollBar::handle { background: @light; border-radius: 5px; min-height: 24px; min-width: 24px; margin: 2px; }
QScrollBar::handle:hover { background: @primary; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QGroupBox { border: 1px solid @light; border-radius: 6px; margin-top: 12px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0px 4px; color: @dark; font-weight: bold; }
QCheckBox::indicator { width: 14px; height: 14px; }
QCheckBox::indicator:unchecked { background: white; border: 1px solid @dark; border-radius: 2px; }
QCheckBox::indicator:checked { background: @primary; border: 1px solid @dark; border-radius: 2px; image: url(:/velkor/icons/isaret.svg); }
QProgressBar { border: 1px solid @light; border-radius: 4px; background: white; text-align: center; }
QProgressBar::chunk { background: @primary; border-radius: 3px; }
)");
    // Each placeholder paired with its colour. No name is the start of another (@pale and @primary
    // part after "@p"), so replacing them one after another in any order gives the same text. A
    // new name that began with an existing one, such as @darker next to @dark, would be partly
    // replaced by the shorter one.
    const std::pair<const char *, QColor> names[] = {
        {"@deep", Deep}, {"@dark", Dark}, {"@primary", Primary}, {"@light", Light},    {"@pale", Pale},
        {"@mist", Mist}, {"@ink", Ink},   {"@gold", Gold},       {"@blue", LabelBlue},
    };
    // Every occurrence of each name is replaced. A placeholder used in the sheet but missing from
    // this list would stay behind as literal @text, which is not a colour.
    for (const auto &[name, colour] : names)
        css.replace(QLatin1String(name), hex(colour));
    return css;
}

// The first of Tahoma, DejaVu Sans and Sans Serif found on the system is used. The size is fixed
// at 13 pixels rather than given in points.
QFont mainWindowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

bool applyAmethystKamri(QApplication &app, QString *error, const QString &baseStyle)
{
    // Registered before anything else so the sheet's icon URLs resolve as soon as the sheet is
    // installed.
    initThemeResources();
    // Fusion draws every control from the palette and honours style sheets fully, so the look is
    // the same on every platform.
    QStyle *base = QStyleFactory::create(baseStyle);
    // QStyleFactory::create returns null for a name it does not know, such as a misspelled
    // baseStyle. Then neither palette nor sheet is installed, g_active stays false, and the reason
    // goes to the log and to *error when the caller passed one.
    if (!base) {
        const QString reason = QStringLiteral("Görsel stil \"%1\" uygulanamadı: temel çizim stili \"%2\" "
                                              "bulunamadı; varsayılan görünüm kullanılıyor.")
                                   .arg(QLatin1String(kThemeName), baseStyle);
        qWarning().noquote() << reason;
        if (error)
            *error = reason;
        return false;
    }
    app.setStyle(base); // the application takes ownership
    // The palette comes after setStyle because switching the application style sets the palette
    // back to its initial or system colours; set first, these colours would be lost.
    app.setPalette(amethystPalette());
    // The sheet goes last and is drawn over style and palette; parts it does not style fall back
    // to the palette.
    app.setStyleSheet(amethystStyleSheet());
    g_active = true;
    return true;
}

bool amethystKamriActive()
{
    return g_active;
}

} // namespace velkor
