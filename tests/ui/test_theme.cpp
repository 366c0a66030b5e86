// The style sheet's drop-down lists and number boxes: arrows drawn in the theme's colours, button
// areas of a usable size, the value readable. With VELKOR_SNAPSHOT_DIR set the panel is also
// written there as a PNG for a person to look at.
#include "common/localtable.h"
#include "ui/gridview.h"
#include "ui/quantityspinbox.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

using namespace velkor;

static void loadThemeIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

void save(QWidget &w, const char *name)
{
    const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Pixels in `r` of `img` close to `colour`.
int pixelsNear(const QImage &img, const QRect &r, const QColor &colour, int tolerance = 40)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance &&
                std::abs(c.blue() - colour.blue()) < tolerance)
                ++n;
        }
    return n;
}

// A window in the application's look (bold dialog font, the theme's palette and sheet) holding
// one control of each kind, enabled and disabled.
struct ThemedPanel
{
    QWidget window;
    QComboBox *combo[2];
    QSpinBox *spin[2];
    QDoubleSpinBox *money[2];
    QuantitySpinBox *quantity[2];

    ThemedPanel()
    {
        loadThemeIcons();
        QFont font;
        font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(13);
        font.setBold(true);
        window.setFont(font);
        window.setPalette(amethystPalette());
        window.setStyleSheet(amethystStyleSheet());
        auto *form = new QFormLayout(&window);
        for (int i = 0; i < 2; ++i) {
            const bool enabled = i == 0;
            combo[i] = new QComboBox;
            combo[i]->addItems({QStringLiteral("HIZLI KARGO"), QStringLiteral("YURTİÇİ")});
            spin[i] = new QSpinBox;
            spin[i]->setRange(0, 1000);
            spin[i]->setValue(enabled ? 0 : 12);
            money[i] = new QDoubleSpinBox;
            money[i]->setRange(0, 100000);
            money[i]->setValue(1234.5);
            quantity[i] = new QuantitySpinBox;
            quantity[i]->setValue(enabled ? 1 : 40);
            quantity[i]->setMinimumWidth(120);
            const QString state = enabled ? QString() : QStringLiteral(" (kapalı)");
            form->addRow(QStringLiteral("Kargo:") + state, combo[i]);
            form->addRow(QStringLiteral("Sayı:") + state, spin[i]);
            form->addRow(QStringLiteral("Fiyat:") + state, money[i]);
            form->addRow(QStringLiteral("Adet:") + state, quantity[i]);
            for (QWidget *w : {static_cast<QWidget *>(combo[i]), static_cast<QWidget *>(spin[i]),
                               static_cast<QWidget *>(money[i]), static_cast<QWidget *>(quantity[i])})
                w->setEnabled(enabled);
        }
        combo[1]->setEditable(true);
        window.resize(360, 320);
        window.show();
        QApplication::processEvents();
    }

    QRect inWindow(const QWidget *w, const QRect &r) const { return QRect(w->mapTo(&window, r.topLeft()), r.size()); }
};

} // namespace

TEST(ThemeControls, DropDownListsShowAnArrowInTheirButtonArea)
{
    ThemedPanel panel;
    save(panel.window, "theme-controls");
    const QImage img = panel.window.grab().toImage();
    for (QComboBox *box : panel.combo) {
        SCOPED_TRACE(box->isEnabled() ? "enabled" : "disabled");
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = box->isEditable();
        opt.subControls = QStyle::SC_All;
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
        EXPECT_GE(arrow.width(), 16);
        EXPECT_GE(arrow.height(), 16);
        EXPECT_GE(box->height() - 2, arrow.height() - 2);
        // The arrow's ink: the dark violet when usable, the disabled grey otherwise.
        const QColor ink = box->isEnabled() ? amethyst::Dark : QColor(0xB8, 0xA9, 0xCC);
        EXPECT_GT(pixelsNear(img, panel.inWindow(box, arrow), ink, 24), 6);
        if (!box->isEnabled()) {
            EXPECT_EQ(pixelsNear(img, panel.inWindow(box, arrow), amethyst::Dark, 24), 0);
        }
        // The text area stays left of the arrow.
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        EXPECT_LE(field.right(), arrow.left());
    }
}

TEST(ThemeControls, NumberBoxesHaveUpAndDownButtonsWithArrows)
{
    ThemedPanel panel;
    const QImage img = panel.window.grab().toImage();
    // The enabled whole-number boxes stand at their minimum.
    QAbstractSpinBox *boxes[] = {panel.spin[0], panel.money[0], panel.quantity[0],
                                 panel.spin[1], panel.money[1], panel.quantity[1]};
    for (QAbstractSpinBox *box : boxes) {
        SCOPED_TRACE(box->metaObject()->className() + std::string(box->isEnabled() ? " enabled" : " disabled"));
        QStyleOptionSpinBox opt;
        opt.initFrom(box);
        opt.subControls = QStyle::SC_All;
        opt.buttonSymbols = box->buttonSymbols();
        opt.frame = box->hasFrame();
        QStyle *style = box->style();
        const QRect up = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, box);
        const QRect down = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, box);
        const QRect field = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, box);
        EXPECT_GE(up.width(), 14);
        EXPECT_GE(up.height(), 9);
        EXPECT_EQ(down.size(), up.size());
        EXPECT_LT(up.bottom(), down.top());
        EXPECT_LE(field.right(), up.left());
        // The box is tall enough for its value: the edit field holds a whole line of the font.
        EXPECT_GE(field.height(), QFontMetrics(box->font()).height());
        EXPECT_GE(box->height(), QFontMetrics(box->font()).height() + 6);
        // A step that cannot be taken (disabled box, value at its limit) shows a greyed arrow.
        const QColor grey(0xB8, 0xA9, 0xCC);
        const auto *whole = qobject_cast<QSpinBox *>(box);
        const auto *real = qobject_cast<QDoubleSpinBox *>(box);
        const bool canStepDown =
            box->isEnabled() && (whole ? whole->value() > whole->minimum() : real->value() > real->minimum());
        EXPECT_GT(pixelsNear(img, panel.inWindow(box, up), box->isEnabled() ? amethyst::Dark : grey, 24), 3);
        EXPECT_GT(pixelsNear(img, panel.inWindow(box, down), canStepDown ? amethyst::Dark : grey, 24), 3);
    }
}

// A download's progress in a grid cell under the style sheet: the percentage centred in the bar,
// light on the filled part and dark on the empty part.
TEST(ThemeControls, ProgressCellsShowTheirPercentageCentredAndReadable)
{
    loadThemeIcons();
    QWidget window;
    window.setPalette(amethystPalette());
    window.setStyleSheet(amethystStyleSheet());
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    font.setBold(true);
    window.setFont(font);
    LocalTable table;
    dbx::ColumnDesc name, done;
    name.name = QStringLiteral("ADI");
    name.type = dbx::Type::WideString;
    done.name = QStringLiteral("ORAN");
    done.type = dbx::Type::Int32;
    table.reset({name, done});
    const int percents[] = {0, 100, 50};
    for (int p : percents)
        table.appendRow({QStringLiteral("katalog.pdf"), qint64(p)});
    auto *grid = new GridView(&window);
    grid->setColumns({
        {QStringLiteral("gADI"), QStringLiteral("ADI"), QStringLiteral("Dosya"), true, true, 1},
        {QStringLiteral("gORAN"), QStringLiteral("ORAN"), QStringLiteral("İndirme"), true, true, 2, Qt::AlignCenter,
         false, ColumnKind::Progress},
    });
    grid->setTable(&table);
    grid->setGeometry(0, 0, 420, 160);
    window.resize(420, 160);
    window.show();
    grid->applyWeightedLayout(30);
    grid->setFocusedTableRow(2); // the half-done row selected: the bar on the selection's colour
    QApplication::processEvents();
    save(window, "theme-progress");

    const QImage img = window.grab().toImage();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(percents[row]);
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        const QRect bar(grid->viewport()->mapTo(&window, cell.topLeft()) + QPoint(3, cell.height() / 2 - 8),
                        QSize(cell.width() - 6, 16));
        // The text's ink: white over the fill, the dark ink over the empty part.
        const QColor ink = percents[row] == 100 ? QColor(Qt::white) : amethyst::Ink;
        const QRect middle(bar.center().x() - 20, bar.top() + 2, 40, bar.height() - 4);
        EXPECT_GT(pixelsNear(img, middle, ink, 60), 10);
        // Nothing of the text at the bar's left end (it used to stand there), nor, with nothing
        // done, a sliver of the fill.
        const QRect leftEnd(bar.left() + 2, bar.top() + 2, 30, bar.height() - 4);
        EXPECT_EQ(pixelsNear(img, leftEnd, ink, 60), 0);
        if (percents[row] == 0) {
            EXPECT_EQ(pixelsNear(img, QRect(bar.left(), bar.top(), 6, bar.height()), amethyst::Primary, 60), 0);
        }
        // The old fault: the dark ink on the purple fill.
        if (percents[row] == 100) {
            EXPECT_EQ(pixelsNear(img, middle, amethyst::Ink, 40), 0);
        }
    }
}
