#include "ui/theme.h"

#include <QApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velkor;

TEST(Theme, StyleSheetHasNoUnresolvedColourNames)
{
    const QString css = amethystStyleSheet();
    EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral("@[a-z]")))) << css.toStdString();
    EXPECT_EQ(css.count(QLatin1Char('{')), css.count(QLatin1Char('}')));
}

TEST(Theme, WhenItCannotBeAppliedTheDefaultLookStaysAndItSaysSo)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString sheetBefore = app->styleSheet();
    const QColor highlightBefore = QApplication::palette().color(QPalette::Highlight);
    QString error;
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
