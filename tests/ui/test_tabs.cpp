#include "ui/counttabwidget.h"
#include "ui/tabcaption.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>

using namespace velkor;

TEST(TabCaption, ParsesCountAndTitle)
{
    const QString long120 = QString(120, QLatin1Char('a'));
    struct Case
    {
        QString caption;
        int count;
        QString title;
    };
    const Case cases[] = {
        {QStringLiteral("0=Sepet"), 0, QStringLiteral("Sepet")},
        {QStringLiteral("7=Sepet"), 7, QStringLiteral("Sepet")},
        {QStringLiteral("Stok Listesi"), 0, QStringLiteral("Stok Listesi")},
        {QStringLiteral("12=Yeni Stoklar"), 12, QStringLiteral("Yeni Stoklar")},
        {QStringLiteral("3=a=b"), 3, QStringLiteral("a=b")},       // the first "=" splits
        {QStringLiteral(" 4 =Sepet"), 4, QStringLiteral("Sepet")}, // blanks around the count
        {QStringLiteral("-2=Sepet"), -2, QStringLiteral("Sepet")}, // parsed; shows no count
        {QStringLiteral("=Sepet"), 0, QStringLiteral("=Sepet")},   // no number: not a count caption
        {QStringLiteral("x=Sepet"), 0, QStringLiteral("x=Sepet")},
        {QStringLiteral("1.5=Sepet"), 0, QStringLiteral("1.5=Sepet")},
        {QStringLiteral("99999999999=Sepet"), 0, QStringLiteral("99999999999=Sepet")}, // out of range
        {QStringLiteral("5=") + long120, 5, QString(100, QLatin1Char('a'))},
        {long120, 0, QString(100, QLatin1Char('a'))},
        {QString(), 0, QString()},
    };
    for (const Case &c : cases) {
        const TSonuc r = parseTabCaption(c.caption);
        EXPECT_EQ(r.sayi, c.count) << c.caption.toStdString();
        EXPECT_EQ(r.baslik, c.title) << c.caption.toStdString();
    }
    // A title is never cut inside a character outside the basic plane.
    const QString emoji = QString(99, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x9A\x97") + QStringLiteral("b");
    EXPECT_EQ(parseTabCaption(QStringLiteral("1=") + emoji).baslik, QString(99, QLatin1Char('a')));
    EXPECT_EQ(tabCaption(12, QStringLiteral("Yeni Stoklar")), QStringLiteral("12=Yeni Stoklar"));
}

namespace {

// Counts pixels of the count colour inside a rectangle of a grabbed tab bar.
int countColourPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - 30) < 40 && std::abs(c.green() - 180) < 40 && std::abs(c.blue() - 223) < 40)
                ++n;
        }
    return n;
}

} // namespace

TEST(CountTabs, DrawsCountOnlyWhenPositiveAndKeepsFixedSize)
{
    CountTabWidget tabs;
    auto *a = new QLabel;
    auto *b = new QLabel;
    auto *c = new QLabel;
    tabs.addTab(a, QStringLiteral("Stok Listesi"));
    tabs.addTab(b, QStringLiteral("Sepet"));
    tabs.addTab(c, QStringLiteral("Dosyalar"));
    tabs.resize(600, 300);
    tabs.setTabCaption(0, QStringLiteral("0=Stok Listesi"));
    tabs.setTabCaption(b, QStringLiteral("7=Sepet"));
    EXPECT_FALSE(tabs.setTabCaption(new QLabel(&tabs), QStringLiteral("1=x")));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("7=Sepet")); // the caption is kept as written
    EXPECT_EQ(tabs.tabTitle(1), QStringLiteral("Sepet"));
    EXPECT_EQ(tabs.tabCount(1), 7);
    tabs.show();

    CountTabBar *bar = tabs.countTabBar();
    EXPECT_EQ(bar->tabRect(0).size(), QSize(120, 50));
    EXPECT_TRUE(bar->countRect(0).isNull());
    const QRect title = bar->titleRect(1);
    const QRect count = bar->countRect(1);
    // The count in the tab's top-right corner; a short title stays in its whole room, clear of it.
    const QRect tab1 = bar->tabRect(1);
    EXPECT_TRUE(tab1.contains(count));
    EXPECT_LE(count.top() - tab1.top(), 5);
    EXPECT_LE(tab1.right() - count.right(), 6);
    EXPECT_FALSE(QFontMetrics(bar->titleFont(1))
                     .boundingRect(title, Qt::AlignCenter | Qt::TextWordWrap, bar->tabTitle(1))
                     .intersects(count));
    EXPECT_EQ(title.top(), bar->tabRect(1).top() + 5);

    const QImage img = bar->grab().toImage();
    EXPECT_EQ(countColourPixels(img, bar->tabRect(0)), 0);
    EXPECT_GT(countColourPixels(img, bar->tabRect(1)), 5);

    // Hiding a tab keeps its page but takes it off the bar.
    tabs.setPageVisible(c, false);
    EXPECT_FALSE(tabs.isPageVisible(c));
    EXPECT_FALSE(bar->isTabVisible(2));
    EXPECT_EQ(tabs.indexOf(c), 2);
    tabs.setPageVisible(c, true);
    EXPECT_TRUE(tabs.isPageVisible(c));

    // Vertical tabs never show the count.
    tabs.setTabPosition(QTabWidget::West);
    EXPECT_TRUE(bar->countRect(1).isNull());
    EXPECT_EQ(bar->tabRect(1).size(), QSize(50, 120));
    const QImage vimg = bar->grab().toImage();
    EXPECT_EQ(countColourPixels(vimg, bar->tabRect(1)), 0);
}

// The main window's captions in its font: each keeps clear of its tab's sides and of the icon,
// and a word too long for the room ("Kampanyalı") is drawn smaller rather than cut.
TEST(CountTabs, CaptionsKeepClearOfTheTabSides)
{
    CountTabWidget tabs;
    tabs.setFont(mainWindowFont());
    QPixmap glyph(24, 24);
    glyph.fill(Qt::white);
    const QStringList captions{"Stok Listesi",       "Sepet",     "Önceki Siparişler", "Cari Ekstre", "Yeni Stoklar",
                               "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",         "Sanal Pos",   "Dosyalar"};
    for (const QString &caption : captions)
        tabs.addTab(new QLabel, QIcon(glyph), caption);
    tabs.addTab(new QLabel, QStringLiteral("Kampanyalı Stoklar")); // and one without an icon
    tabs.resize(1400, 200);
    tabs.show();

    const CountTabBar *bar = tabs.countTabBar();
    for (int i = 0; i < tabs.count(); ++i) {
        SCOPED_TRACE(tabs.tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        const QRect title = bar->titleRect(i);
        const int iconRight = tabs.tabIcon(i).isNull() ? tab.left() : tab.left() + 6 + 24;
        EXPECT_GE(title.left() - iconRight, 4);
        EXPECT_GE(tab.right() - title.right(), 4);
        const QRect needed =
            QFontMetrics(bar->titleFont(i)).boundingRect(title, Qt::AlignCenter | Qt::TextWordWrap, bar->tabTitle(i));
        EXPECT_TRUE(title.contains(needed)) << needed.left() << ".." << needed.right();
        EXPECT_GE(bar->titleFont(i).pixelSize(), 9);
    }
    EXPECT_EQ(bar->titleFont(0).pixelSize(), 13); // "Stok Listesi" wraps, at full size
}

// Titles of one and two lines with counts up to six digits, with and without an icon, the chosen
// tab among them: the count stays in the tab's corner, the title is laid out where the count is
// not, and the picture agrees (the count's colour only in its box, the title's white never in it).
TEST(CountTabs, TitleNeverUnderTheCount)
{
    CountTabWidget tabs;
    tabs.setFont(mainWindowFont());
    QPalette dark = tabs.palette();
    dark.setColor(QPalette::Window, QColor(0x2E, 0x17, 0x4D));
    dark.setColor(QPalette::Button, QColor(0x2E, 0x17, 0x4D));
    dark.setColor(QPalette::WindowText, Qt::white);
    tabs.setPalette(dark);
    QPixmap glyph(24, 24);
    glyph.fill(QColor(0x2E, 0x17, 0x4D));
    struct Case
    {
        const char *caption;
        bool icon;
    };
    const Case cases[] = {
        {"511=Stok Listesi", true},        {"2=Sepet", true},
        {"7=Önceki Siparişler", true},     {"117=Yeni Stoklar", true},
        {"10000=Kampanyalı", true},        {"123456=Stok Listesi", true},
        {"99999=Önceki Siparişler", true}, {"5=Duyurular", true},
        {"10000=Yeni Stoklar", false},     {"3=Kampanyalı Stoklar", false},
        {"123456=Cari Ekstre", false},     {"0=Stok Listesi", true},
    };
    for (const Case &c : cases) {
        if (c.icon)
            tabs.addTab(new QLabel, QIcon(glyph), QString::fromUtf8(c.caption));
        else
            tabs.addTab(new QLabel, QString::fromUtf8(c.caption));
    }
    tabs.resize(1500, 120);
    tabs.setCurrentIndex(0);
    tabs.show();
    QApplication::processEvents();

    CountTabBar *bar = tabs.countTabBar();
    const QImage img = bar->grab().toImage();
    for (int i = 0; i < tabs.count(); ++i) {
        SCOPED_TRACE(tabs.tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        const QRect title = bar->titleRect(i);
        const QRect count = bar->countRect(i);
        const QRect drawn =
            QFontMetrics(bar->titleFont(i)).boundingRect(title, Qt::AlignCenter | Qt::TextWordWrap, bar->tabTitle(i));
        EXPECT_TRUE(tab.contains(title));
        EXPECT_TRUE(title.contains(drawn)) << drawn.top() << ".." << drawn.bottom();
        EXPECT_GE(bar->titleFont(i).pixelSize(), 9);
        if (tabs.tabCount(i) <= 0) {
            EXPECT_TRUE(count.isNull());
            continue;
        }
        // The count's box: in the tab's top-right corner, wide enough for its text.
        EXPECT_TRUE(tab.contains(count));
        EXPECT_LE(count.top() - tab.top(), 5);
        EXPECT_LE(tab.right() - count.right(), 6);
        const QString text = QStringLiteral("(%1)").arg(tabs.tabCount(i));
        EXPECT_GE(count.width(), QFontMetrics(bar->countFont()).horizontalAdvance(text));
        EXPECT_FALSE(drawn.intersects(count))
            << "title " << drawn.left() << "," << drawn.top() << " " << drawn.width() << "x" << drawn.height()
            << " count " << count.left() << "," << count.top() << " " << count.width() << "x" << count.height();

        QRect outside = tab;
        outside.setTop(count.bottom() + 2);
        EXPECT_GT(countColourPixels(img, count), 5);
        EXPECT_EQ(countColourPixels(img, outside), 0);
        if (i != tabs.currentIndex()) { // the chosen tab's count stands on a light pill
            int white = 0;
            for (int y = count.top(); y <= count.bottom(); ++y)
                for (int x = count.left(); x <= count.right(); ++x)
                    white += img.pixelColor(x, y).lightness() > 200 ? 1 : 0;
            EXPECT_EQ(white, 0);
        }
    }
    const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        bar->grab().save(dir + QStringLiteral("/count-tabs.png"));
}
