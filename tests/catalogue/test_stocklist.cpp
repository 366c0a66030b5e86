// The stock list: the width layout, the search against the reference server and a scripted one,
// its failures, clearing, and the grid's menu.
#include "searchbar.h"

#include "catalogue/stocklistcolumns.h"
#include "common/linkcheck.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "tests/support/referenceserver.h"
#include "tests/support/scriptedserver.h"
#include "ui/gridproxymodel.h"
#include "ui/counttabwidget.h"
#include "ui/gridfooter.h"
#include "ui/gridview.h"

#include "dbx/datapacket.h"
#include "dbx/olevariant.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyle>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::StockListWindow;

// Tests the stock list screen inside a StockListWindow: its width-dependent column layout, its
// menu, and searches that go out through the session's connection settings. The StockSearch
// fixture pairs a window with the shared reference server and a dealer record, and a search there
// is set text, Enter, then waitIdle. ScriptedServer tests answer StokAraGetirTolvek themselves,
// either with a packet lacking IND1 or by holding back a reply so that Escape can be tried.
// RecordingServices collects the messages the screen would show, and the tests require none on
// success. deadPort opens a listener on a free local port and returns that port number once the
// listener is gone, so a search aimed at it finds no server.
QString deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QString::number(probe.serverPort());
}

// Wraps the C literal as QLatin1String so the checks below can name columns by their object names.
int columnWidth(const GridView *g, const char *name)
{
    return g->columnWidth(QLatin1String(name));
}

// ---- The width layout ------------------------------------------------------------------------

TEST(StockListLayout, AtMost1152PixelsThePriceSummaryStandsForThePriceColumns)
{
    // 1152 and 1153 sit on either side of the switch, and 1024 and 1366 are common screen widths.
    const struct
    {
        int width;
        bool wide;
    } cases[] = {{1152, false}, {1153, true}, {1024, false}, {1366, true}};
    for (const auto &c : cases) {
        // Built inside the loop, so each width starts from a new window and not from the previous
        // case's layout.
        StockListWindow w;
        w.window.resize(c.width, 700);
        w.window.show();
        GridView *g = w.screen->grid();
        // The user has shown the columns the narrow layout gives fixed widths (hidden ones have none).
        for (const char *chosen : {"OEM1", "OEM2", "OEM3", "OZELKOD"})
            g->setColumnShown(QLatin1String(chosen), true);
        // Called directly, so the layout for the current width is applied after the columns above
        // were shown.
        w.screen->StokGridDuzenle();
        SCOPED_TRACE(c.width);
        for (const char *price : {"cxGrid1DBTableView1LISTEFIYAT1", "cxGrid1DBTableView1KAMPFIYAT",
                                  "cxGrid1DBTableView1NETFIYAT", "cxGrid1DBTableView1KDVDAHIL"})
            EXPECT_EQ(g->isColumnShown(QLatin1String(price)), c.wide) << price;
        // The summary column is shown exactly when the four price columns are hidden.
        EXPECT_EQ(g->isColumnShown(QLatin1String(kFiyatBilgisiKolonu)), !c.wide);
        // A narrow row is taller (100 against 60), leaving room for the summary.
        EXPECT_EQ(g->rowHeight(), c.wide ? 60 : 100);

        // Shown columns share the width by weight: one unit is (width - M - 10) / sum of weights.
        const int m = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        int weights = 0;
        for (const GridColumn &col : g->gridColumns())
            if (col.shown)
                weights += col.weight;
        // Integer division, so for example a grid 1200 wide with an extent of 16 and weights
        // summing to 24 gives (1200 - 16 - 10) / 24 = 48, and ADI is expected at 3 * 48 = 144.
        const int unit = (g->width() - m - 10) / weights;
        EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1ADI"), 3 * unit);
        EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1DURUM"), unit);
        if (!c.wide) {
            // In the narrow layout the chosen code columns get fixed pixel widths, and the summary
            // gets 150 less the scroll bar extent.
            EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1OEM1"), 80);
            EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1OEM2"), 70);
            EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1OEM3"), 70);
            EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1OZELKOD"), 60);
            EXPECT_EQ(columnWidth(g, kFiyatBilgisiKolonu), 150 - m);
        } else {
            // On a wide window the price column with VAT takes three units, like the description.
            EXPECT_EQ(columnWidth(g, "cxGrid1DBTableView1KDVDAHIL"), 3 * unit);
        }
    }
}

TEST(StockListLayout, ResizingTheWindowSwitchesTheLayoutButNotWhileASearchRuns)
{
    StockListWindow w;
    w.window.resize(1366, 700);
    w.window.show();
    // The layout follows a resize later, so the test spins until the row height shows the wide
    // (60) and then the narrow (100) layout.
    ASSERT_TRUE(test::spinUntil([&] { return w.screen->grid()->rowHeight() == 60; }));
    w.window.resize(1000, 700);
    ASSERT_TRUE(test::spinUntil([&] { return w.screen->grid()->rowHeight() == 100; }));

    // The search box disabled is a running search: the layout waits.
    w.araedit->setEnabled(false);
    // With the box disabled, going back to 1366 must leave the narrow layout in place.
    w.window.resize(1366, 700);
    // A short spin gives a pending relayout time to run, so the unchanged height means it was held
    // back and not merely late.
    test::spinFor(100);
    EXPECT_EQ(w.screen->grid()->rowHeight(), 100);
}

TEST(StockListLayout, APriceColumnTheUserTypeMayNotSeeStaysHiddenOnAWideWindow)
{
    StockListWindow w;
    GridView *g = w.screen->grid();
    // What the login does for a customer of type 4.
    g->setColumnShown(QStringLiteral("KAMPFIYAT"), false);
    // A column that is not offered must stay hidden even when the wide layout shows the other
    // price columns.
    g->setColumnOffered(QStringLiteral("KAMPFIYAT"), false);
    w.window.resize(1366, 700);
    w.window.show();
    w.screen->StokGridDuzenle();
    EXPECT_FALSE(g->isColumnShown(QStringLiteral("KAMPFIYAT")));
    EXPECT_TRUE(g->isColumnShown(QStringLiteral("NETFIYAT")));
}

TEST(StockListGrid, ThirtySixColumnsWithTheFooterCountUnderOem1)
{
    StockListWindow w;
    const GridView *g = w.screen->grid();
    // 36 columns, from DURUM to Nakit, and the footer holds a single item, a row count under OEM1.
    EXPECT_EQ(g->gridColumns().size(), 36);
    EXPECT_EQ(g->gridColumns().first().objectName, QStringLiteral("cxGrid1DBTableView1DURUM"));
    EXPECT_EQ(g->gridColumns().last().objectName, QStringLiteral("cxGrid1DBTableView1Nakit"));
    ASSERT_EQ(g->footer()->items().size(), 1);
    EXPECT_EQ(g->footer()->items().first().column, QStringLiteral("cxGrid1DBTableView1OEM1"));
    EXPECT_EQ(g->footer()->items().first().kind, FooterItem::Count);
    // The hidden codes are never offered; the second part code keeps its width.
    const QStringList offered = g->offeredColumns();
    for (const char *hidden : {"STOK_STOKNO", "BARKOD_BARKODNO", "KALAN", "PKOD", "ALINANSIPARIS", "VERILENSIPARIS"})
        EXPECT_FALSE(offered.contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(offered.contains(QStringLiteral("KDV")));
    // Checks a lower bound only, since the column may be wider than 404 but not narrower.
    EXPECT_GE(columnWidth(g, "cxGrid1DBTableView1DPKOD"), 404);
}

// ---- Searching against the reference server ------------------------------------------------

class StockSearch : public test::SharedReferenceServer
{
protected:
    // The base server fixture starts first, then the window is given its settings and the dealer
    // record and is shown at 1366 wide, so the wide layout applies.
    void SetUp() override
    {
        test::SharedReferenceServer::SetUp();
        w = std::make_unique<StockListWindow>();
        w->session.bagc.setSettings(settings());
        w->session.record().Kopyala(dealer());
        w->window.resize(1366, 700);
        w->window.show();
    }
    void TearDown() override
    {
        // The window goes before the base TearDown runs, so it never outlives the server fixture
        // it talks to.
        w.reset();
        test::SharedReferenceServer::TearDown();
    }

    // setText skips the keystroke conversion that typing goes through, so the text reaches the
    // search as given.
    void search(const QString &text)
    {
        w->araedit->setText(text);
        test::pressEnter(w->araedit);
        ASSERT_TRUE(w->waitIdle());
    }

    const LocalTable &stok() const { return w->screen->table(); }
    QString text(int row, const char *field) const
    {
        // Looks the field up by name on every call, because the columns of a result depend on the
        // server.
        return stok().textValue(row, stok().fieldIndex(QLatin1String(field)));
    }

    // Records each message the screen raises, so the tests can check that there were none or read
    // the one that came.
    RecordingServices rec;
    std::unique_ptr<StockListWindow> w;
};

TEST_F(StockSearch, APartCodeFillsTheGridAndTheCaptionCountsTheRows)
{
    // An empty search returns stock, and the first row's FINISHKOD gives a code known to exist on
    // this server.
    search(QString());
    ASSERT_GT(stok().rowCount(), 0);
    const QString code = text(0, "FINISHKOD");
    ASSERT_FALSE(code.isEmpty());

    search(code);
    ASSERT_GE(stok().rowCount(), 1);
    bool found = false;
    // The result may hold other rows as well, so the test only asks that some row carries the
    // code.
    for (int r = 0; r < stok().rowCount(); ++r)
        found = found || text(r, "FINISHKOD") == code;
    EXPECT_TRUE(found) << code.toStdString();
    EXPECT_TRUE(stok().hasField(QStringLiteral("IND1")));
    // The caption puts the count before "=", for example 3 rows give "3=Stok Listesi".
    EXPECT_EQ(w->captions.last(), QStringLiteral("%1=Stok Listesi").arg(stok().rowCount()));
    // The grid shows the table; money columns carry the pattern.
    const GridView *g = w->screen->grid();
    EXPECT_TRUE(g->isAttached());
    EXPECT_EQ(g->model()->rowCount(), stok().rowCount());
    EXPECT_EQ(stok().field(stok().fieldIndex(QStringLiteral("NETFIYAT"))).displayFormat,
              QStringLiteral("#,###,##0.00"));
    // Idle again: the box is usable, its text selected for the next search.
    EXPECT_TRUE(w->araedit->isEnabled());
    // The search text stays selected, so typing replaces it for the next search.
    EXPECT_EQ(w->araedit->selectedText(), code);
    EXPECT_FALSE(w->busy->isVisible());
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST_F(StockSearch, WhileASearchRunsTheBoxIsDisabledAndClearOrSearchDoNothing)
{
    w->araedit->setText(QString());
    test::pressEnter(w->araedit);
    // Straight after Enter the screen is busy and the grid is detached from the table.
    EXPECT_TRUE(w->screen->isBusy());
    EXPECT_FALSE(w->araedit->isEnabled());
    EXPECT_FALSE(w->screen->grid()->isAttached());
    // Both clicks land during the running search and must be ignored: the text stays empty and
    // only one caption arrives.
    w->temizle->click();
    w->ara->click();
    EXPECT_EQ(w->araedit->text(), QString());
    ASSERT_TRUE(w->waitIdle());
    EXPECT_GT(stok().rowCount(), 0);
    EXPECT_EQ(w->captions.size(), 1) << "one search ran";
}

TEST_F(StockSearch, NothingFoundCountsZeroAndTheTabShowsNoCount)
{
    search(QStringLiteral("QQQ-BOYLE-BIR-PARCA-YOK"));
    EXPECT_EQ(stok().rowCount(), 0);
    EXPECT_EQ(w->captions.last(), QStringLiteral("0=Stok Listesi"));
    // A fresh tab widget shows how a caption is split, here into the title and a count of 0.
    CountTabWidget tabs;
    tabs.addTab(new QWidget, QString());
    tabs.setTabCaption(0, w->captions.last());
    EXPECT_EQ(tabs.tabTitle(0), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(tabs.tabCount(0), 0);
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST_F(StockSearch, ALinkThatCannotBeOpenedEmptiesTheListAndResetsTheCaption)
{
    search(QString());
    ASSERT_GT(stok().rowCount(), 0);
    ConnectionSettings down = w->session.bagc.settings();
    // deadPort's listener is already closed, so nothing answers on this port and the link check
    // fails.
    down.port = deadPort();
    w->session.bagc.setSettings(down);

    search(QStringLiteral("FREN"));
    EXPECT_EQ(stok().rowCount(), 0);
    EXPECT_EQ(w->screen->grid()->model()->rowCount(), 0);
    EXPECT_EQ(w->captions.last(), QStringLiteral("Stok Listesi"));
    // The failed check reports nothing while it runs, then the screen shows exactly one error
    // after it.
    ASSERT_EQ(rec.messages.size(), 1) << "no message during the link check, one after it";
    EXPECT_EQ(rec.messages.first().text, kLinkFailedText);
    EXPECT_EQ(rec.messages.first().type, Msg::Error);
    EXPECT_TRUE(w->araedit->isEnabled());
    EXPECT_TRUE(w->screen->grid()->isAttached());
}

TEST_F(StockSearch, ClearEmptiesTheListAndTheBox)
{
    search(QString());
    ASSERT_GT(stok().rowCount(), 0);
    int pageRequests = 0;
    // Counts the page requests, and clearing must ask for exactly one.
    QObject::connect(w->screen, &StockListScreen::pageRequested, w->screen, [&] { ++pageRequests; });
    w->araedit->setText(QStringLiteral("FREN"));
    w->temizle->click();
    EXPECT_EQ(stok().rowCount(), 0);
    EXPECT_EQ(w->araedit->text(), QString());
    EXPECT_EQ(w->captions.last(), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(pageRequests, 1);
}

TEST_F(StockSearch, ADepartmentChoiceSearchesForItsText)
{
    search(QString());
    const QString brand = text(0, "MARKA");
    // The leading blank entry puts the brand at index 1.
    w->departman->addItems({QStringLiteral(" "), brand});
    w->departman->setCurrentIndex(1);
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the choice
    // is what starts the search.
    emit w->departman->activated(1);
    EXPECT_EQ(w->araedit->text(), brand);
    ASSERT_TRUE(w->waitIdle());
    ASSERT_GT(stok().rowCount(), 0);
    // Each row found must carry the chosen brand.
    for (int r = 0; r < stok().rowCount(); ++r)
        ASSERT_EQ(text(r, "MARKA"), brand);
}

TEST_F(StockSearch, DoubleClickAndSepeteEkleOpenTheFocusedProduct)
{
    search(QString());
    ASSERT_GT(stok().rowCount(), 2);
    GridView *g = w->screen->grid();
    g->setFocusedTableRow(2);
    // Sepete Ekle opens the focused table row, so opened becomes {2}.
    w->screen->S2->trigger();
    EXPECT_EQ(w->opened, QList<int>{2});

    const QModelIndex cell = g->model()->index(1, g->columnIndex(QStringLiteral("ADI")));
    const QPoint at = g->visualRect(cell).center();
    // A press and then a double click in the ADI cell of view row 1, sent to the viewport as the
    // mouse would.
    QMouseEvent press(QEvent::MouseButtonPress, at, g->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, g->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &dbl);
    // The double click opens the table row behind view row 1, read through the proxy model, since
    // the two need not match.
    EXPECT_EQ(w->opened, (QList<int>{2, g->gridModel()->tableRow(1)}));
}

TEST_F(StockSearch, ASearchWithASortedColumnOpensAtTheTopRow)
{
    search(QString());
    ASSERT_GT(stok().rowCount(), 40);
    GridView *g = w->screen->grid();
    // The user sorts by the description, newest letters first, and searches again.
    const int adi = g->columnIndex(QStringLiteral("cxGrid1DBTableView1ADI"));
    // Two header clicks sort the description column ascending and then descending.
    g->horizontalHeader()->sectionClicked(adi);
    g->horizontalHeader()->sectionClicked(adi);
    ASSERT_EQ(g->sortOrder(), Qt::DescendingOrder);
    // Unless the view's top row differs from table row 0, the checks below could not tell the view
    // apart from the table.
    ASSERT_NE(g->gridModel()->tableRow(0), 0) << "the table's first row is elsewhere in the view";
    search(QString());
    ASSERT_GT(stok().rowCount(), 40);
    EXPECT_EQ(g->sortColumn(), QStringLiteral("cxGrid1DBTableView1ADI"));
    // After the new search the sort is kept, the focus sits on the top view row and the scroll bar
    // is at zero.
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(g->focusedTableRow(), g->gridModel()->tableRow(0));
    EXPECT_EQ(g->verticalScrollBar()->value(), 0);
    EXPECT_EQ(g->rowAt(0), 0) << "the first row stands whole at the top";
}

TEST(StockListMenu, ItemsInOrderAndNothingOnAnEmptyGrid)
{
    StockListWindow w;
    QStringList items;
    // Separators are written as "-" so the menu's order can be compared as one list.
    for (QAction *a : w.screen->popstok->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Sepete Ekle"), QStringLiteral("-"), QStringLiteral("Sipariş Bakiyeleriniz"),
                           QStringLiteral("-"), QStringLiteral("Siparişleri Göster")}));
    EXPECT_TRUE(w.screen->S3->isVisible());
    EXPECT_TRUE(w.screen->B1->isVisible());

    int orders = 0, balances = 0;
    QObject::connect(w.screen, &StockListScreen::allOrdersRequested, w.screen, [&] { ++orders; });
    QObject::connect(w.screen, &StockListScreen::balancesRequested, w.screen, [&] { ++balances; });
    // On an empty grid both handlers do nothing, while the balances item still emits its request.
    w.screen->S3Click();
    w.screen->S2Click();
    EXPECT_EQ(orders, 0);
    EXPECT_TRUE(w.opened.isEmpty());
    w.screen->B1->trigger();
    EXPECT_EQ(balances, 1);
}

// ---- A server whose answer lacks IND1 ------------------------------------------------------

TEST(StockSearchScripted, AResultWithoutIND1IsAFailedSearch)
{
    RecordingServices rec;
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    int calls = 0;
    QString asked;
    // The reply has STOK_STOKNO and ADI but no IND1, and the handler counts its calls and keeps
    // the first argument.
    server.serve(QStringLiteral("StokAraGetirTolvek"), [&](dbx::CallContext &ctx) {
        ++calls;
        asked = ctx.toString(0);
        dbx::ColumnDesc stokno, adi;
        stokno.name = QStringLiteral("STOK_STOKNO");
        stokno.type = dbx::Type::Int32;
        adi.name = QStringLiteral("ADI");
        adi.type = dbx::Type::WideString;
        ctx.setReturn(dbx::encodeOleVariant(
            dbx::OleVariant::fromPacket(dbx::encodeDataPacket({stokno, adi}, {{1, QStringLiteral("BALATA")}}))));
    });
    StockListWindow w;
    w.session.bagc.setSettings(server.settings());
    w.araedit->setText(QStringLiteral("BALATA"));
    test::pressEnter(w.araedit);
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, QStringLiteral("BALATA"));
    // Missing IND1 leaves the list empty, the caption without a count, and one link error.
    EXPECT_EQ(w.screen->table().rowCount(), 0);
    EXPECT_EQ(w.captions, QStringList{QStringLiteral("Stok Listesi")});
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages.first().text, kLinkFailedText);
}

// A search the server does not answer is stopped by Escape: control comes back at once, the
// previous result stays without a message, and the next search runs on a fresh connection.
TEST(StockSearchScripted, EscapeStopsASearchAndKeepsThePreviousResult)
{
    RecordingServices rec;
    test::ScriptedServer server;
    ASSERT_TRUE(server.started());
    QSemaphore release;
    QStringList asked;
    server.serve(QStringLiteral("StokAraGetirTolvek"), [&](dbx::CallContext &ctx) {
        const QString kod = ctx.toString(0);
        asked << kod;
        if (kod == QStringLiteral("YAVAS"))
            release.tryAcquire(1, 20000); // an overloaded server: no answer until the test ends
        dbx::ColumnDesc stokno, adi, ind1;
        stokno.name = QStringLiteral("STOK_STOKNO");
        stokno.type = dbx::Type::Int32;
        adi.name = QStringLiteral("ADI");
        adi.type = dbx::Type::WideString;
        ind1.name = QStringLiteral("IND1");
        ind1.type = dbx::Type::Double;
        ctx.setReturn(dbx::encodeOleVariant(
            dbx::OleVariant::fromPacket(dbx::encodeDataPacket({stokno, adi, ind1}, {{1, kod, 0.0}}))));
    });
    StockListWindow w;
    w.session.bagc.setSettings(server.settings());
    w.window.show();
    w.window.activateWindow();
    // Escape is sent to the window with QTest::keyClick, so the window must first be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));

    w.araedit->setText(QStringLiteral("BALATA"));
    test::pressEnter(w.araedit);
    ASSERT_TRUE(w.waitIdle());
    ASSERT_EQ(w.screen->table().rowCount(), 1) << rec.messages.value(0).text.toStdString();

    w.araedit->setText(QStringLiteral("YAVAS"));
    test::pressEnter(w.araedit);
    // Escape is sent only once the server holds the second call, so it stops a search that is
    // really running.
    ASSERT_TRUE(test::spinUntil([&] { return asked.size() == 2; }, 10000)) << "the second search reached the server";
    ASSERT_TRUE(w.screen->isBusy());
    // Escape ends the wait at once: the screen is idle, the box is enabled and the grid is
    // attached again.
    QTest::keyClick(&w.window, Qt::Key_Escape);
    EXPECT_FALSE(w.screen->isBusy()) << "control is back at once";
    EXPECT_FALSE(w.screen->aramaYuklemesi().isLoading());
    EXPECT_TRUE(w.araedit->isEnabled());
    EXPECT_TRUE(w.screen->grid()->isAttached());
    ASSERT_EQ(w.screen->table().rowCount(), 1);
    EXPECT_EQ(w.screen->table().textValue(0, QStringLiteral("ADI")), QStringLiteral("BALATA"));
    // The caption list still holds only the first search's caption, so the stopped search changed
    // no caption.
    EXPECT_EQ(w.captions, QStringList{QStringLiteral("1=Stok Listesi")});
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.value(0).text.toStdString();

    // At rest Escape stops nothing; the next search runs at once although the server is still
    // busy with the stopped one.
    QTest::keyClick(&w.window, Qt::Key_Escape);
    w.araedit->setText(QStringLiteral("FREN"));
    test::pressEnter(w.araedit);
    // The server is still held on YAVAS, and FREN is answered within ten seconds on a new
    // connection.
    ASSERT_TRUE(w.waitIdle(10000));
    EXPECT_EQ(w.screen->table().textValue(0, QStringLiteral("ADI")), QStringLiteral("FREN"));
    EXPECT_TRUE(rec.messages.isEmpty());
    // Lets the held YAVAS call return before the server is destroyed, instead of waiting out its
    // 20 seconds.
    release.release();
}

} // namespace
} // namespace velkor
