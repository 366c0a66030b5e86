// The basket tab against a scripted server: the load, the totals, ticking by double-click and by
// the buttons (with the server refusing a tick), the delete questions and the export.

#include "basket/basket.h"
#include "basket/baskettotals.h"
#include "basketserver.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/gridview.h"

#include "tests/support/eventloop.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::sepetSatiri;

// A table with the columns the totals read and the given lines (SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI).
void satirlarKoy(LocalTable &t, const QList<std::array<double, 4>> &satirlar)
{
    // Builds a field with only its name and type set.
    auto alan = [](const char *name, FieldType type) {
        LocalField f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        return f;
    };
    // The columns match the array positions: SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI. SEC is
    // truncated to an int.
    t.define({alan("SEC", FieldType::Integer), alan("TUTAR", FieldType::Float), alan("INDIRIMTUTAR", FieldType::Float),
              alan("VERGITUTARI", FieldType::Float)});
    for (const auto &s : satirlar)
        t.appendRow(QVariantList{int(s[0]), s[1], s[2], s[3]});
}

// Rounding after every addition decides the second case: 10.004 rounds to 10.00, then adding
// 10.004 gives 20.004, which rounds to 20.00, whereas summing first would give 20.008. Only SEC
// equal to 1 counts, so the SEC 2 line in the first case is skipped, and the labels show only for
// amounts above 1.00. In the last case, 100 + 50.5 = 150.5 and 16.2 + 10.1 = 26.3, so 150.5 - 10 +
// 26.3 = 166.8.
TEST(SepetToplamlari, RoundsAfterEveryAdditionAndSkipsUntickedLines)
{
    struct Case
    {
        const char *what;
        QList<std::array<double, 4>> satirlar;
        double toplam, indirim, vergi, genel;
        bool indirimGoster, vergiGoster;
    };
    const Case cases[] = {
        {"nothing ticked", {{0, 100, 10, 18}, {2, 50, 0, 9}}, 0, 0, 0, 0, false, false},
        {"two lines of 10.004 make 20.00", {{1, 10.004, 0, 0}, {1, 10.004, 0, 0}}, 20.00, 0, 0, 20.00, false, false},
        {"VAT of exactly 1.00 is hidden", {{1, 10, 0, 1.00}}, 10, 0, 1.00, 11.00, false, false},
        {"VAT of 1.01 is shown", {{1, 10, 0, 1.01}}, 10, 0, 1.01, 11.01, false, true},
        {"discount of exactly 1.00 is hidden", {{1, 10, 1.00, 0}}, 10, 1.00, 0, 9.00, false, false},
        {"discount of 1.01 is shown", {{1, 10, 1.01, 0}}, 10, 1.01, 0, 8.99, true, false},
        {"only SEC = 1 counts",
         {{1, 100, 10, 16.2}, {0, 999, 9, 9}, {1, 50.5, 0, 10.1}},
         150.5,
         10,
         26.3,
         166.8,
         true,
         true},
    };
    for (const Case &c : cases) {
        LocalTable t;
        satirlarKoy(t, c.satirlar);
        const SepetToplamlari s = sepetToplamlariniHesapla(t);
        EXPECT_DOUBLE_EQ(s.toplam, c.toplam) << c.what;
        EXPECT_DOUBLE_EQ(s.indirim, c.indirim) << c.what;
        EXPECT_DOUBLE_EQ(s.vergi, c.vergi) << c.what;
        EXPECT_DOUBLE_EQ(s.genelToplam, c.genel) << c.what;
        // In every case the subtotal is the total less the discount.
        EXPECT_DOUBLE_EQ(s.araToplam, s.toplam - s.indirim) << c.what;
        EXPECT_EQ(s.indirimGoster(), c.indirimGoster) << c.what;
        EXPECT_EQ(s.vergiGoster(), c.vergiGoster) << c.what;
    }
}

class BasketScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sunucu.server.started());
        session.bagc.setSettings(sunucu.server.settings());
        session.record().setCARINO(1001);
        sunucu.satirlar = {sepetSatiri(11, 1, 501, 3, 100, 300, 43.5, 51.3),
                           sepetSatiri(12, 0, 502, 2, 10, 20, 0, 3.6)};
        // The screen is created after the lines are set, so its first load sees both of them.
        screen = std::make_unique<BasketScreen>(session);
        screen->setScreenWidth(1366);
        screen->resize(1366, 600);
        yukle();
    }

    void yukle()
    {
        // SepetAl works in the background. spinUntil runs the event loop until the screen is idle
        // and fails after 15 seconds.
        screen->SepetAl();
        ASSERT_TRUE(test::spinUntil([&] { return !screen->isBusy(); }, 15000));
    }
    bool bekle()
    {
        return test::spinUntil([&] { return !screen->isBusy(); }, 15000);
    }

    // Sends press, release, double-click and release to the viewport at the cell's centre, the
    // sequence Qt delivers for a real double click, so the grid's own handling runs.
    void ciftTikla(int row, const char *column)
    {
        GridView *g = screen->grid();
        const QModelIndex idx = g->model()->index(row, g->columnIndex(QString::fromLatin1(column)));
        ASSERT_TRUE(idx.isValid());
        const QPoint p = g->visualRect(idx).center();
        const QPointF global = g->viewport()->mapToGlobal(QPointF(p));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(p), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(g->viewport(), &e);
        }
    }
    int sec(int row) const
    {
        // Reads the tick from the screen's local table, not from the server.
        return int(screen->table().intValue(row, screen->table().fieldIndex(QStringLiteral("SEC"))));
    }

    test::SepetSunucusu sunucu;
    Session session;
    RecordingServices services;
    std::unique_ptr<BasketScreen> screen;
};

TEST_F(BasketScreenTest, LoadShowsLinesTotalsAndCountCaption)
{
    QString caption;
    QObject::connect(screen.get(), &TableScreen::captionChanged, [&](const QString &c) { caption = c; });
    // Loads again after connecting, so the caption set by this load is caught; the caption begins
    // with the row count.
    yukle();
    EXPECT_EQ(caption, QStringLiteral("2=Sepet"));
    EXPECT_EQ(screen->table().rowCount(), 2);
    // Quantities show plain, amounts as money.
    const LocalTable &t = screen->table();
    EXPECT_TRUE(t.field(t.fieldIndex(QStringLiteral("MIKTAR"))).displayFormat.isEmpty());
    EXPECT_EQ(t.field(t.fieldIndex(QStringLiteral("TUTAR"))).displayFormat, QStringLiteral("#,###,##0.00"));
    // Only line 11 is ticked: 300 - 43.5 + 51.3.
    EXPECT_DOUBLE_EQ(screen->FSepetTutar(), 307.8);
    EXPECT_TRUE(screen->vergil->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->indiriml->isVisibleTo(screen.get()));
    // The footer: count, sum of quantities, sum of net amounts over all lines.
    EXPECT_EQ(screen->grid()->footerText(0), QStringLiteral("2"));
    // The grid model has 53 columns.
    EXPECT_EQ(screen->grid()->model()->columnCount(), 53);
    EXPECT_FALSE(screen->Button1->isHidden()) << "\"Gönder\" is offered";
}

TEST_F(BasketScreenTest, DoubleClickOnSecTogglesOtherColumnsOpenTheLine)
{
    QList<qint64> opened;
    // The hook is replaced so that opening a line only records its sirano.
    screen->SepetSatiriDegistir = [&](qint64 sirano) { opened << sirano; };
    screen->show();
    ASSERT_TRUE(bekle());

    ciftTikla(1, "cxGridDBTableView1SEC");
    EXPECT_EQ(sec(1), 1) << "written locally at once";
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.secimler, (QList<std::pair<int, int>>{{12, 1}}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_DOUBLE_EQ(screen->FSepetTutar(), 307.8 + 23.6);

    // Any other column opens the line instead and sends nothing to the server.
    ciftTikla(1, "cxGridDBTableView1STOKADI");
    EXPECT_EQ(opened, (QList<qint64>{12}));
    EXPECT_EQ(sec(1), 1) << "another column leaves the tick alone";
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.secimler.size(), 1);
}

TEST_F(BasketScreenTest, TickAllSendsOneCallPerLineAndUntickAllClearsTotals)
{
    // Tick all writes each line locally at once, then sends one call per line in row order.
    screen->Button4Click();
    EXPECT_EQ(sec(0), 1);
    EXPECT_EQ(sec(1), 1);
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.secimler, (QList<std::pair<int, int>>{{11, 1}, {12, 1}}));

    screen->Button5Click();
    ASSERT_TRUE(bekle());
    // mid(2) skips the two calls made by tick all.
    EXPECT_EQ(sunucu.secimler.mid(2), (QList<std::pair<int, int>>{{11, 0}, {12, 0}}));
    EXPECT_DOUBLE_EQ(screen->FSepetTutar(), 0);
    EXPECT_FALSE(screen->vergil->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->indiriml->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->aratoplaml->text(), formatNumber(0, QString::fromLatin1(kMoneyPattern)));
}

TEST_F(BasketScreenTest, ATickTheServerRefusesIsPutBackAndTickAllStopsThere)
{
    // Untick all after tick all: the first call (11 -> 0) is taken, the second (12 -> 0) fails.
    screen->Button4Click();
    ASSERT_TRUE(bekle());
    sunucu.secimHatasiSirasi = 3; // calls so far: 2; the 4th call fails
    screen->Button5Click();
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sec(0), 0) << "taken by the server";
    EXPECT_EQ(sec(1), 1) << "refused: put back";
    EXPECT_DOUBLE_EQ(screen->FSepetTutar(), 23.6);
    ASSERT_FALSE(services.messages.isEmpty());
    EXPECT_TRUE(services.messages.last().text.contains(QStringLiteral("2 satırdan 1 tanesi")))
        << services.messages.last().text.toStdString();
}

TEST_F(BasketScreenTest, DeleteQuestionsFocusNoAndOnlyYesDeletes)
{
    screen->grid()->setFocusedTableRow(0);
    // Hayır, and Escape (the box answers Cancel/None), keep the line.
    for (int answer : {int(Msg::ResultNo), int(Msg::ResultNone), int(Msg::ResultCancel)}) {
        // Each answer is fed to the next question. No answer but Yes may reach the server, and
        // every question focuses No.
        services.answers = {answer};
        screen->SatrSil1Click();
        ASSERT_TRUE(bekle());
    }
    EXPECT_TRUE(sunucu.silinen.isEmpty());
    ASSERT_EQ(services.messages.size(), 3);
    EXPECT_EQ(services.messages.at(0).text, QStringLiteral("Satırı silmek istiyor musunuz "));
    EXPECT_EQ(services.messages.at(0).focused, int(Msg::No));

    services.answers = {Msg::ResultYes};
    screen->SatrSil1Click();
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.silinen, QList<int>{11});
    // The description sent with the delete joins the line's barcode and name with a hyphen.
    EXPECT_EQ(sunucu.silmeAciklamalari, QStringList{QStringLiteral("BRK501-PARCA 501")});
    EXPECT_EQ(services.messages.last().text, QStringLiteral("Satır silindi !"));

    services.messages.clear();
    for (int answer : {int(Msg::ResultNone), int(Msg::ResultNo)}) {
        services.answers = {answer};
        screen->HepsiniSil1Click();
        ASSERT_TRUE(bekle());
    }
    EXPECT_EQ(sunucu.hepsiniSil, 0) << "Escape must not delete the whole basket";
    EXPECT_EQ(services.messages.at(0).text, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
    EXPECT_EQ(services.messages.at(0).focused, int(Msg::No));
    services.answers = {Msg::ResultYes};
    screen->HepsiniSil1Click();
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.hepsiniSil, 1);
    EXPECT_EQ(services.messages.last().text, QStringLiteral("Sepet Silindi !"));
    // The whole-basket delete empties the server's lines, and the table is empty once the screen
    // is idle again.
    EXPECT_EQ(screen->table().rowCount(), 0);

    // An empty basket: nothing is asked.
    services.messages.clear();
    // With no lines left no question is asked, and this is checked without waiting.
    screen->HepsiniSil1Click();
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(BasketScreenTest, ExportWritesTheShownGridAsWorkbook)
{
    QTemporaryDir dir;
    services.nextSaveFileName = dir.filePath(QStringLiteral("sepet.xls"));
    // The chosen .xls name is written with the .xlsx extension instead. Nothing is asked, since no
    // file by that name exists yet.
    screen->Button2Click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("sepet.xlsx"))));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(BasketScreenTest, ExportReplacesNoFileButTheOneTheUserConfirmed)
{
    // The save dialog asked about the chosen name; the workbook's own name is asked about here.
    const struct
    {
        const char *what;
        const char *chosen;
        QList<int> answers; // to the question about replacing the workbook
        bool asked;
        bool replaced;
    } cases[] = {
        {"a.xls chosen, a.xlsx kept", "a.xls", {Msg::ResultNo}, true, false},
        {"a.xls chosen, a.xlsx replaced on Evet", "a.xls", {Msg::ResultYes}, true, true},
        {"a.xlsx chosen: the dialog asked", "a.xlsx", {}, false, true},
        {"a chosen, a.xlsx kept", "a", {Msg::ResultNo}, true, false},
    };
    // Each case starts from a directory that already holds a.xlsx with known contents, so a
    // replacement shows up as changed bytes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("a.xlsx"));
        {
            QFile other(workbook);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("the user's other workbook");
        }
        services.messages.clear();
        services.answers = c.answers;
        services.nextSaveFileName = dir.filePath(QString::fromUtf8(c.chosen));
        screen->Button2Click();
        // A question comes only when the workbook name differs from the chosen name. Choosing
        // a.xlsx itself counts as confirmed by the save dialog.
        ASSERT_EQ(services.messages.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(services.messages[0].type, Msg::Question);
            EXPECT_EQ(services.messages[0].focused, int(Msg::No));
            // The question names the workbook in native path form.
            EXPECT_TRUE(services.messages[0].text.contains(QDir::toNativeSeparators(workbook)));
        }
        QFile after(workbook);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll() != "the user's other workbook", c.replaced);
    }
}

// Above a screen width of 1152 the columns are sized by weight, with unit = (grid width - 30) /
// 20. A grid 1330 wide gives a unit of 65, so SEC is 65 and STOKADI 195. At 1152, best fit is used
// and STOKADI's width differs.
TEST_F(BasketScreenTest, GridWidthsBestFitUpTo1152PixelsElseWeights)
{
    GridView *g = screen->grid();
    screen->show();
    ASSERT_TRUE(bekle());
    // The weighted widths need a wide grid, so the test stops early on a narrow one.
    ASSERT_GT(g->width(), 1000);
    screen->setScreenWidth(1153);
    screen->SepetGridDuzenle();
    const int unit = (g->width() - 30) / 20; // shown weights sum to 20
    EXPECT_EQ(g->columnWidth(QStringLiteral("cxGridDBTableView1STOKADI")), 3 * unit);
    EXPECT_EQ(g->columnWidth(QStringLiteral("cxGridDBTableView1SEC")), unit);
    screen->setScreenWidth(1152);
    screen->SepetGridDuzenle();
    EXPECT_NE(g->columnWidth(QStringLiteral("cxGridDBTableView1STOKADI")), 3 * unit);
}

} // namespace
} // namespace velkor
