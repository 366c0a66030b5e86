// The search bar of the main window with the stock list behind it, against the reference server:
// a dealer types a part code and presses Enter. With VELKOR_SNAPSHOT_DIR set, the window is also
// written there as stok-arama.png (1366x768) for a person to look at.
#include "searchbar.h"

#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindowparts.h"
#include "basket/basket.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "tests/support/referenceserver.h"
#include "ui/counttabwidget.h"
#include "ui/gridview.h"

#include <QDir>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class SearchWindow : public test::SharedReferenceServer
{};

TEST_F(SearchWindow, ADealerSearchesAPartCodeAndTheStockTabShowsIt)
{
    RecordingServices rec;
    TForm1 w;
    const test::MainWindowParts ui(w);
    w.session().bagc.setSettings(settings());
    w.session().record().Kopyala(dealer());
    w.adaptToUserType();
    w.AnaBilgiAl();
    w.resize(1366, 768);
    w.show();
    // Another tab is in front: the search brings the stock list forward.
    ui.sPageControl1->setCurrentWidget(ui.ssepet);

    // A part code as the dealer reads it off a box: the first word of a product's code.
    LocalTable all(QStringLiteral("all"));
    client().StokAraGetirTolvek(QString(), dealer(), all);
    ASSERT_GT(all.rowCount(), 0);
    const QString code = all.textValue(0, all.fieldIndex(QStringLiteral("FINISHKOD")));

    test::typeText(ui.araedit, code.toLower());
    EXPECT_EQ(ui.araedit->text(), code);
    test::pressEnter(ui.araedit);
    EXPECT_FALSE(ui.araedit->isEnabled());
    ASSERT_TRUE(test::spinUntil([&] { return ui.araedit->isEnabled(); }, 30000));

    const LocalTable &stok = ui.sstoklistesi->table();
    ASSERT_GE(stok.rowCount(), 1);
    EXPECT_EQ(ui.sPageControl1->currentWidget(), ui.sstoklistesi);
    const int tab = ui.sPageControl1->indexOf(ui.sstoklistesi);
    EXPECT_EQ(ui.sPageControl1->tabTitle(tab), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(ui.sPageControl1->tabCount(tab), stok.rowCount());
    EXPECT_EQ(ui.sstoklistesi->grid()->model()->rowCount(), stok.rowCount());
    EXPECT_TRUE(rec.messages.isEmpty());

    if (const QByteArray dir = qgetenv("VELKOR_SNAPSHOT_DIR"); !dir.isEmpty()) {
        test::spinFor(200);
        QDir().mkpath(QString::fromLocal8Bit(dir));
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("stok-arama.png")));
        // On a narrow window the price summary stands for the price columns.
        w.resize(1100, 768);
        test::spinFor(200);
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("stok-arama-dar.png")));
        GridView *g = ui.sstoklistesi->grid();
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        test::spinFor(100);
        g->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("stok-fiyat-bilgisi.png")));
        w.resize(1366, 768);
    }

    // "Temizle" empties the list, the box and the count.
    ui.SpeedButton1->click();
    EXPECT_EQ(stok.rowCount(), 0);
    EXPECT_TRUE(ui.araedit->text().isEmpty());
    EXPECT_EQ(ui.sPageControl1->tabCount(tab), 0);
}

} // namespace
} // namespace velkor
