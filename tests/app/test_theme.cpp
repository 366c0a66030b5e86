/*
 * Checks the application theme in four ways. Its generated style sheet must have no unresolved
 * colour names and balanced braces. Applying it with an unknown base style must fail while leaving
 * the sheet and palette as they were. A normal apply must set the palette, the sheet and the
 * active flag. The main tab control's rounded corners must paint dark.
 */
#include "ui/counttabwidget.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velkor;

TEST(Theme, StyleSheetHasNoUnresolvedColourNames)
{
    const QString css = amethystStyleSheet();
    // An @ followed by a lowercase letter is a colour name the sheet builder did not substitute;
    // the whole sheet is printed on failure to show where it is.
    EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral("@[a-z]")))) << css.toStdString();
    // Equal brace counts catch a rule block that was cut off, though they do not prove the braces
    // nest in the right order.
    EXPECT_EQ(css.count(QLatin1Char('{')), css.count(QLatin1Char('}')));
}

TEST(Theme, WhenItCannotBeAppliedTheDefaultLookStaysAndItSaysSo)
{
    // qobject_cast gives null when only a QCoreApplication exists, and the assert then stops the
    // test before anything dereferences it.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString sheetBefore = app->styleSheet();
    const QColor highlightBefore = QApplication::palette().color(QPalette::Highlight);
    QString error;
    // The third argument names the base style; an unknown one makes the apply fail, and the error
    // text must carry the theme's name.
    EXPECT_FALSE(applyAmethystKamri(*app, &error, QStringLiteral("no-such-style")));
    EXPECT_TRUE(error.contains(QStringLiteral("Amethyst Kamri"))) << error.toStdString();
    EXPECT_EQ(app->styleSheet(), sheetBefore);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), highlightBefore);
}

TEST(Theme, AppliesPaletteStyleAndSheet)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QString error;
    ASSERT_TRUE(applyAmethystKamri(*app, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(amethystKamriActive());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), amethyst::Primary);
    EXPECT_EQ(app->styleSheet(), amethystStyleSheet());
}

// The main page control's tabs have rounded top corners; what shows there, and beside the last
// tab, is the dark tab strip, never the light window colour (white notches).
TEST(Theme, TabCornersShowTheDarkStrip)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(applyAmethystKamri(*app));
    QWidget window;
    window.resize(700, 200);
    auto *tabs = new CountTabWidget(&window);
    tabs->setProperty("role", "main");
    tabs->setGeometry(window.rect());
    for (const char *caption : {"Stok Listesi", "Sepet", "Cari Ekstre"})
        tabs->addTab(new QLabel, QString::fromUtf8(caption));
    window.show();
    // Lets the show and layout events run so that grab() paints the tabs where they finally sit.
    QApplication::processEvents();

    const QImage image = window.grab().toImage();
    const CountTabBar *bar = tabs->countTabBar();
    // The grab covers the whole window, so a point given in tab-bar coordinates is mapped into the
    // window's before its pixel is read.
    auto at = [&](const QPoint &inBar) { return image.pixelColor(bar->mapTo(&window, inBar)); };
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        // QColor lightness runs from 0 to 255; below 100 counts as dark, so the light window
        // colour showing at a corner fails here.
        EXPECT_LT(at(tab.topLeft()).lightness(), 100) << i;
        EXPECT_LT(at(tab.topRight()).lightness(), 100) << i;
    }
    const QRect last = bar->tabRect(tabs->count() - 1);
    // Ten pixels in from the tab widget's right edge, at the height of the last tab's centre, lies
    // on the strip past the last tab.
    const QPoint beside = tabs->mapTo(&window, QPoint(tabs->width() - 10, bar->mapTo(tabs, last.center()).y()));
    EXPECT_LT(image.pixelColor(beside).lightness(), 100);
}
