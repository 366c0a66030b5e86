// All orders of a product, the representatives' reports window, and the reports and balances of
// the customer choice's context menu, against a DataSnap engine that answers what each test
// scripts and records what it was sent.
#include "modaldriver.h"
#include "windowdriver.h"

#include "account/allorders.h"
#include "account/balances.h"
#include "account/datechoice.h"
#include "account/reportfile.h"
#include "account/reports.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/backgroundload.h"
#include "ui/gridview.h"
#include "ui/groupedgrid.h"

#include "dbx/marshal.h"
#include "dbx/servererror.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace velkor {
namespace {

// Only name and type are set; the scripted readers need nothing else to describe a column.
dbx::ColumnDesc col(const QString &name, int type)
{
    dbx::ColumnDesc d;
    d.name = name;
    d.type = type;
    return d;
}

// Date arguments arrive as day numbers in a double; keeping only the date part lets them be
// compared with the QDate values the tests chose.
QDate dayOf(double n)
{
    return dbx::dayNumberToDateTime(n).date();
}

// Each test gets a scripted server, a connection pointed at it and a result record for
// representative 1001. The server handlers append what they receive to lists, and the mutex guards
// those lists, both when a handler writes and when a test reads.
class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the server did not start, the test stops here and reports the server's error.
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        // These values come back in the expectations: 1001 as the CARINO sent to TumSiparislerVer
        // and to report 7, 77 as the idno of every RaporGetir call, and TEMSILCI1 as the
        // representative name for type one.
        bilgi.setCARINO(1001);
        bilgi.setSirano(77);
        bilgi.setADI(QStringLiteral("TEMSILCI1"));
    }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    TSonucBilgisi bilgi = TSonucBilgisi::Create();
    QMutex mutex;
};

// ---- All orders ----------------------------------------------------------------------------

TEST_F(ReportsTest, AllOrdersAskForTheProductAndShowColumnsByType)
{
    // One (CARINO, stock number) pair for each TumSiparislerVer call, taken from arguments 0 and
    // 1.
    QList<std::pair<int, int>> asked;
    server.serve(QStringLiteral("TumSiparislerVer"), [&](dbx::CallContext &ctx) {
        {
            QMutexLocker lock(&mutex);
            asked << std::pair<int, int>(int(ctx.toInt(0)), int(ctx.toInt(1)));
        }
        // Two rows with MIKTAR 4 and 6, so the footers must read a count of 2 and a quantity of
        // 10.
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{col("VERILISTARIHI", dbx::Type::WideString), col("MIKTAR", dbx::Type::Double),
                                   col("KALAN", dbx::Type::Double), col("DURUM", dbx::Type::Int32),
                                   col("ELDEKI", dbx::Type::Double)},
            QList<QVariantList>{{QStringLiteral("01.03.2024"), 4.0, 1.5, 1, 9.0},
                                {QStringLiteral("02.03.2024"), 6.0, 2.0, 0, 9.0}}));
    });
    // For each customer type: the stock number to pass, and whether ELDEKI and DURUM must be
    // shown. Types 1 and 2 show ELDEKI, and type 3 also hides DURUM.
    const struct
    {
        int type, stokno;
        bool eldeki, durum;
    } cases[] = {{0, 0, false, true}, {1, 512, true, true}, {2, 512, true, true}, {3, 0, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        bilgi.setMusteriTipi(c.type);
        bool eldeki = false, durum = false;
        QString count, quantity;
        // The window is modal, so its checks run in this callback, which is registered before it
        // opens. Values are copied out and asserted only after TumSiparisleriGoster returns,
        // because an ASSERT inside the lambda only leaves the lambda.
        test::onNextModal([&](QWidget *m) {
            auto *w = qobject_cast<Ttumsiparisler *>(m);
            ASSERT_NE(w, nullptr);
            // Waiting for both rows and for loading to end makes sure the footers are computed
            // over the final data.
            ASSERT_TRUE(test::spinUntil([&] { return w->bakiyesepet().rowCount() == 2 && !w->isBusy(); }));
            eldeki = w->cxGrid1->isColumnShown(QStringLiteral("ELDEKI"));
            durum = w->cxGrid1->isColumnShown(QStringLiteral("DURUM"));
            count = w->cxGrid1->footerText(0);
            quantity = w->cxGrid1->footerText(1);
        });
        TumSiparisleriGoster(bagc, bilgi, c.stokno, nullptr);
        EXPECT_EQ(eldeki, c.eldeki);
        EXPECT_EQ(durum, c.durum);
        EXPECT_EQ(count, QStringLiteral("2"));
        // 4 + 6 = 10, formatted with the same money pattern the grid uses.
        EXPECT_EQ(quantity, formatNumber(10.0, QString::fromLatin1(kMoneyPattern)));
        QMutexLocker lock(&mutex);
        ASSERT_FALSE(asked.isEmpty());
        // The last call must carry the record's CARINO and this case's stock number, even when
        // that number is 0.
        EXPECT_EQ(asked.last(), (std::pair<int, int>(1001, c.stokno)));
    }
    // None of the four types may raise a message box.
    EXPECT_TRUE(services.messages.isEmpty());
}

// ---- Reports window ------------------------------------------------------------------------

QList<dbx::ColumnDesc> orderReportColumns()
{
    // Amounts become doubles and CARINO and VERENIDNO become Int32; every other field is a wide
    // string. orderRow fills its values by position, so it depends on the order in which
    // AlinanSiparisAlanlari lists the fields.
    QList<dbx::ColumnDesc> out;
    for (const QString &f : AlinanSiparisAlanlari()) {
        int type = dbx::Type::WideString;
        if (f == "IDNO" || f == "KURTL" || f == "VERGI" || f == "NETTUTAR" || f == "TUTAR")
            type = dbx::Type::Double;
        else if (f == "CARINO" || f == "VERENIDNO")
            type = dbx::Type::Int32;
        out << col(f, type);
    }
    return out;
}

// rep goes in the first column, which the grid groups by. tutar fills the last two values, and the
// value just before them is a fifth of tutar.
QVariantList orderRow(const QString &rep, double tutar)
{
    return {rep,
            1.0,
            5,
            QStringLiteral("01.03.2024"),
            QStringLiteral("TL"),
            1.0,
            3,
            QStringLiteral("K"),
            QStringLiteral("T"),
            QStringLiteral("V"),
            QStringLiteral("C1"),
            QStringLiteral("CARİ"),
            QStringLiteral("Alındı"),
            QStringLiteral("KF"),
            tutar * 0.2,
            tutar,
            tutar};
}

TEST_F(ReportsTest, OnlyTheActivePageLoadsWithTheDatesAsChosen)
{
    // The (first, second) dates of each orders report call, read from arguments 1 and 2.
    QList<std::pair<QDate, QDate>> orderDates;
    int stockCalls = 0;
    server.serve(QStringLiteral("RaporAlinanSiparisler"), [&](dbx::CallContext &ctx) {
        {
            QMutexLocker lock(&mutex);
            orderDates << std::pair<QDate, QDate>(dayOf(ctx.toDouble(1)), dayOf(ctx.toDouble(2)));
        }
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            orderReportColumns(),
            QList<QVariantList>{orderRow(QStringLiteral("ZEYNEP"), 100.0), orderRow(QStringLiteral("AHMET"), 50.0),
                                orderRow(QStringLiteral("ZEYNEP"), 25.5)}));
    });
    // Only counts its calls, so the test can show that the stock report is not asked for while the
    // orders page is active.
    server.serve(QStringLiteral("RaporEnCokSatilanStoklar"), [&](dbx::CallContext &ctx) {
        {
            QMutexLocker lock(&mutex);
            ++stockCalls;
        }
        QList<dbx::ColumnDesc> columns;
        for (const QString &f : SatilanStokAlanlari())
            columns << col(f,
                           f == "MIKTAR" || f == "NETTUTAR" || f == "TLVERGI" || f == "TUTAR" ? dbx::Type::Double
                                                                                              : dbx::Type::WideString);
        // One row whose last amount, 36.0, is what the stock grid's fourth footer must show.
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            columns, QList<QVariantList>{{"B1", "K1", "BALATA", "FREN", 3.0, 30.0, 6.0, 36.0}}));
    });

    Traporform w(bagc, bilgi);
    w.resize(1366, 700);
    // The window opens on the orders page, with today as its first date.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tabsiparis);
    EXPECT_EQ(w.tarih1->date(), QDate::currentDate());
    // A range given backwards goes out as chosen.
    w.tarih1->setDate(QDate(2024, 3, 31));
    w.tarih2->setDate(QDate(2024, 3, 1));
    w.Button1->click();
    ASSERT_TRUE(test::spinUntil([&] { return w.siparis().rowCount() == 3 && !w.isBusy(); }));
    {
        QMutexLocker lock(&mutex);
        // Exactly one orders call, with 31 March first and 1 March second: the client sends the
        // range as entered, without swapping it.
        EXPECT_EQ(orderDates, (QList<std::pair<QDate, QDate>>{{QDate(2024, 3, 31), QDate(2024, 3, 1)}}));
        EXPECT_EQ(stockCalls, 0);
    }
    // Representatives in order, collapsed, each with its sum and count.
    ASSERT_EQ(w.cxGrid1->groupCount(), 2);
    // The groups are sorted by representative even though ZEYNEP arrived first, and each group's
    // text carries its row count in parentheses.
    EXPECT_EQ(w.cxGrid1->groupText(0, "TARIH"), QStringLiteral("SATICIADI: AHMET (1)"));
    EXPECT_EQ(w.cxGrid1->groupText(1, "TARIH"), QStringLiteral("SATICIADI: ZEYNEP (2)"));
    // The group sums are AHMET 50 and ZEYNEP 100 + 25.5 = 125.5.
    EXPECT_EQ(w.cxGrid1->groupText(0, "TUTAR"), formatNumber(50.0, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w.cxGrid1->groupText(1, "TUTAR"), formatNumber(125.5, QString::fromLatin1(kMoneyPattern)));
    EXPECT_EQ(w.cxGrid1->rowsInGroup(1), 2);
    // Both groups start collapsed.
    EXPECT_FALSE(w.cxGrid1->isGroupExpanded(0));
    EXPECT_FALSE(w.cxGrid1->isGroupExpanded(1));
    // The footer's total is 50 + 125.5 = 175.5.
    EXPECT_TRUE(w.cxGrid1->footerText().contains(formatNumber(175.5, QString::fromLatin1(kMoneyPattern))));

    // The other page loads only itself.
    w.PageControl1->setCurrentWidget(w.tabstok);
    // Showing the stock page alone must not start a load.
    EXPECT_EQ(w.stok().rowCount(), 0) << "switching pages loads nothing";
    w.Button1->click();
    ASSERT_TRUE(test::spinUntil([&] { return w.stok().rowCount() == 1 && !w.isBusy(); }));
    QMutexLocker lock(&mutex);
    // Pressing the button on the stock page leaves the orders call count at one and calls the
    // stock report once.
    EXPECT_EQ(orderDates.size(), 1);
    EXPECT_EQ(stockCalls, 1);
    EXPECT_EQ(w.cxGrid2->footerText(3), formatNumber(36.0, QString::fromLatin1(kMoneyPattern)));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ReportsTest, UnreachableServerSaysSoAndKeepsThePage)
{
    DataSnapConnection down;
    ConnectionSettings s = server.settings();
    // A loopback port where nothing listens, so every connection attempt is refused.
    s.port = QString::number(test::unusedLoopbackPort());
    down.setSettings(s);
    Traporform w(down, bilgi);
    // With no pause on the order loader, its failure is reported without the test waiting out a
    // delay.
    w.siparisYukleme().setLinkPause(test::noPause);
    w.Button1->click();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy() && !services.messages.isEmpty(); }));
    // The first message is the link failure text, and no groups mean that nothing was loaded.
    EXPECT_EQ(services.messages[0].text, kLinkFailedText);
    EXPECT_EQ(w.cxGrid1->groupCount(), 0);
}

// ---- Customer choice: reports and balances -----------------------------------------------

class ChoiceReportsTest : public ReportsTest
{
protected:
    // Every test here lists one customer, CARINO 1234, whose representative is AHMET YILMAZ.
    // RaporGetir records its arguments and answers with the current pdf, announced size or
    // refusal.
    void SetUp() override
    {
        ReportsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        server.serve(QStringLiteral("CariAra"), [](dbx::CallContext &ctx) {
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("CARINO", dbx::Type::Int32), col("CARIKOD", dbx::Type::WideString),
                                       col("CARIADI", dbx::Type::WideString), col("SATICISI", dbx::Type::WideString)},
                QList<QVariantList>{
                    {1234, QStringLiteral("120.01"), QStringLiteral("KADIKÖY OTO"), QStringLiteral("AHMET YILMAZ")}}));
        });
        server.serve(QStringLiteral("RaporGetir"), [this](dbx::CallContext &ctx) {
            // Arguments 0 to 6 are, in order: report number, section, idno, CARINO, representative
            // name and the two dates.
            Asked a{int(ctx.toInt(0)), int(ctx.toInt(1)),      int(ctx.toInt(2)),     int(ctx.toInt(3)),
                    ctx.toString(4),   dayOf(ctx.toDouble(5)), dayOf(ctx.toDouble(6))};
            QByteArray bytes;
            qint64 announced = 0;
            QString refusal;
            {
                QMutexLocker lock(&mutex);
                asked << a;
                bytes = pdf;
                announced = announcedSize;
                refusal = serverRefusal;
            }
            // The refusal is thrown as a server error, so the client receives an error reply
            // instead of a file.
            if (!refusal.isEmpty())
                throw dbx::ServerError(refusal);
            // Output parameter 7 carries the announced size. By default this is 3009, which
            // matches the 9-byte header plus 3000 bytes of the pdf.
            ctx.set(7, announced);
            ctx.setReturn(bytes);
        });
    }

    // Opens the customer choice with the temporary folder as its report folder, lists the
    // customers and waits until the listing ends. It uses EXPECT because a function that returns a
    // value cannot use ASSERT.
    std::unique_ptr<Tseccari> listed()
    {
        auto w = std::make_unique<Tseccari>(bagc, bilgi);
        w->setLinkPause(test::noPause);
        w->setRaporKlasoru(folder.path());
        w->sBitBtn2Click();
        EXPECT_TRUE(test::waitIdle(*w));
        return w;
    }

    // Picks the dates in the next date dialog and presses "Seç"; notes whether it asked one date.
    void chooseDates(QDate first, QDate second, bool *single = nullptr)
    {
        // Captured by value, because the dialog opens only after chooseDates has returned.
        test::onNextModal([=](QWidget *m) {
            auto *d = qobject_cast<Ttarihsec *>(m);
            ASSERT_NE(d, nullptr);
            if (single)
                *single = d->DateTimePicker2->isHidden() && d->Label2->isHidden();
            d->DateTimePicker1->setDate(first);
            d->DateTimePicker2->setDate(second);
            d->Button1->click();
        });
    }

    // One recorded RaporGetir call. The defaulted == lets a whole list of calls be compared at
    // once.
    struct Asked
    {
        int raporno, bolum, idno, carino;
        QString saticiadi;
        QDate tarih1, tarih2;
        bool operator==(const Asked &) const = default;
    };

    QTemporaryDir folder;
    QList<Asked> asked;
    QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray(3000, 'x');
    qint64 announcedSize = 3009;
    QString serverRefusal; // RaporGetir raises with it when set
};

// Type 2, with three report actions, each preceded by its own date answer.
TEST_F(ChoiceReportsTest, ReportsAskTheirNumbersAndOpenTheWholeFile)
{
    bilgi.setMusteriTipi(2);
    auto w = listed();
    const QDate d1(2024, 5, 20), d2(2024, 5, 1);
    bool single = false;

    chooseDates(d1, d2, &single);
    // This action shows a single date and asks report 6 for the listed customer 1234, with both
    // dates set to the first one.
    w->C1->trigger();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_TRUE(single);
    chooseDates(d1, d2, &single);
    // This action shows both dates and asks report 7 with the record's own CARINO, 1001.
    w->CariAlSatTablosuSatcl1->trigger();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_FALSE(single);
    chooseDates(d1, d2, &single);
    // This action shows a single date again and asks report 6 with CARINO 0 and "." as the name.
    w->CariTopluAlacakVadeleri1->trigger();
    ASSERT_TRUE(test::waitIdle(*w));
    EXPECT_TRUE(single);

    QMutexLocker lock(&mutex);
    EXPECT_EQ(asked,
              (QList<Asked>{{6, 6, 77, 1234, "AHMET YILMAZ", d1, d1},
                            {7, 7, 77, 1001, "AHMET YILMAZ", d1, d2},
                            {6, 6, 77, 0, ".", d1, d1}}));
    const QDir dir(folder.path());
    // Each file is opened in call order. Each name here is rapor followed by CARINO plus report
    // number: 1234+6=1240, 1001+7=1008, 0+6=6.
    EXPECT_EQ(services.opened,
              (QStringList{dir.filePath("rapor1240.pdf"), dir.filePath("rapor1008.pdf"), dir.filePath("rapor6.pdf")}));
    QFile written(dir.filePath("rapor1240.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file on disk holds all 3009 bytes that were sent.
    EXPECT_EQ(written.readAll(), pdf);
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ChoiceReportsTest, AReportThatDoesNotArriveWholeLeavesNoFileOpensNothingAndSaysWhy)
{
    // One failing download per case. The first announces a byte more than it sends, so the message
    // shows 3009 received against 3010 announced.
    const struct
    {
        const char *what;
        qint64 announced;
        QString refusal;
        QString message; // a part of the error box's text
    } cases[] = {
        {"one byte more announced", 3010, {}, QStringLiteral("Rapor tam inmedi (3009 / 3010 bayt)")},
        {"nothing announced", 0, {}, QStringLiteral("sunucu dosya göndermedi")},
        {"the server refuses", 3009, QStringLiteral("Rapor bulunamadı: 6"), QStringLiteral("Rapor bulunamadı: 6")},
    };
    auto w = listed();
    const QString path = QDir(folder.path()).filePath("rapor1240.pdf");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A stale report of the same name must not stand in for the failed one.
        {
            // A stale file under the same name must be removed, not left behind as if it were this
            // report.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        {
            // asked is cleared so that its size of one belongs to this case alone.
            QMutexLocker lock(&mutex);
            announcedSize = c.announced;
            serverRefusal = c.refusal;
            asked.clear();
        }
        services.messages.clear();
        chooseDates(QDate(2024, 5, 20), QDate(2024, 5, 20));
        w->C1->trigger();
        ASSERT_TRUE(test::waitIdle(*w));
        {
            QMutexLocker lock(&mutex);
            EXPECT_EQ(asked.size(), 1);
        }
        // The file is gone: no partial download and no stale copy remains.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(services.opened.isEmpty());
        ASSERT_EQ(services.messages.size(), 1);
        // Exactly one error message, which contains this case's expected part.
        EXPECT_EQ(services.messages[0].type, Msg::Error);
        EXPECT_TRUE(services.messages[0].text.contains(c.message)) << services.messages[0].text.toStdString();
    }

    // Closing the date dialog otherwise asks for nothing.
    test::onNextModal([](QWidget *) {});
    // The dialog is closed without pressing "Seç".
    w->CariTopluAlacakVadeleri1->trigger();
    // Gives any call that might wrongly be made time to reach the server.
    test::spinFor(50);
    QMutexLocker lock(&mutex);
    // The count is still one, from the last failing case.
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(ChoiceReportsTest, AReportGoesIntoADocumentsFolderThatDidNotExistYet)
{
    auto w = listed();
    // A nested folder with a space in its name, which does not exist yet and must be created for
    // the download.
    const QString klasor = QDir(folder.path()).filePath(QStringLiteral("yeni ev/Belgeler"));
    w->setRaporKlasoru(klasor);
    chooseDates(QDate(2024, 5, 20), QDate(2024, 5, 20));
    w->CariTopluAlacakVadeleri1->trigger();
    ASSERT_TRUE(test::waitIdle(*w));
    const QString path = QDir(klasor).filePath(QStringLiteral("rapor6.pdf"));
    // If a message does appear, its text is printed.
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).text.toStdString();
    EXPECT_EQ(services.opened, QStringList{path});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pdf);
}

// Type 1 sends its own name, TEMSILCI1, as the representative for receivables, with CARINO 0.
TEST_F(ChoiceReportsTest, TypeOneRepresentativeAsksReceivablesUnderHisName)
{
    bilgi.setMusteriTipi(1);
    auto w = listed();
    chooseDates(QDate(2024, 5, 20), QDate(2024, 5, 20));
    w->CariTopluAlacakVadeleri1->trigger();
    ASSERT_TRUE(test::waitIdle(*w));
    QMutexLocker lock(&mutex);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].saticiadi, QStringLiteral("TEMSILCI1"));
    EXPECT_EQ(asked[0].carino, 0);
}

TEST_F(ChoiceReportsTest, BalancesOfTheFocusedCustomerWithThePriceColumnForTypeTwo)
{
    QList<int> carinos;
    // Records the CARINO of each balances call and returns no rows.
    server.serve(QStringLiteral("BakiyelerVer2"), [&](dbx::CallContext &ctx) {
        {
            QMutexLocker lock(&mutex);
            carinos << int(ctx.toInt(0));
        }
        ctx.setReturnReader(std::make_shared<dbx::ListReader>(
            QList<dbx::ColumnDesc>{col("IDNO", dbx::Type::Int32), col("TUTAR", dbx::Type::Double)},
            QList<QVariantList>{}));
    });
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        bilgi.setMusteriTipi(type);
        auto w = listed();
        bool price = false, eldeki = false, alinan = false, maximised = false;
        // The balances view sits inside the modal window, so it is found as a child. The window
        // must be maximised, and it must hold CARINO 1234 in its record.
        test::onNextModal([&](QWidget *m) {
            auto *b = m->findChild<Tbakiyesiparisler *>();
            ASSERT_NE(b, nullptr);
            // The result is not asserted; if the wait times out, the checks below read whatever
            // has loaded by then.
            test::spinUntil([&] { return !b->isBusy(); });
            // The price column and F1 must both show, and only for type 2.
            price = b->cxGrid2->isColumnShown(QStringLiteral("ILKFIYAT")) && b->F1->isVisible();
            eldeki = b->cxGrid2->isColumnShown(QStringLiteral("ELDEKI"));
            alinan = b->cxGrid2->isColumnShown(QStringLiteral("ALINANSIPARIS"));
            maximised = m->windowState().testFlag(Qt::WindowMaximized);
            EXPECT_EQ(b->bilgi().CARINO(), 1234);
        });
        // Returns only after the modal window has closed, so the values copied out of the callback
        // are complete.
        w->B1->trigger();
        EXPECT_EQ(price, type == 2);
        EXPECT_TRUE(eldeki);
        EXPECT_TRUE(alinan);
        EXPECT_TRUE(maximised);
    }
    QMutexLocker lock(&mutex);
    // Each of the two types asked once, both times for the listed customer.
    EXPECT_EQ(carinos, (QList<int>{1234, 1234}));
}

} // namespace
} // namespace velkor
