// The balances window and the reports window against the reference server and its demo data, as
// a price-changing representative uses them: a customer's balances, a quantity and a price
// changed and seen again after the reload; the orders report. With VELKOR_SNAPSHOT_DIR set, the
// windows are also written there for a person to look at.
#include "modaldriver.h"

#include "account/balancechange.h"
#include "account/balancerules.h"
#include "account/balances.h"
#include "account/pricechange.h"
#include "account/reports.h"
#include "appserver/demodata.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "link/connection.h"
#include "ui/gridview.h"
#include "ui/groupedgrid.h"
#include "ui/quantityspinbox.h"
#include "ui/theme.h"

#include "tests/support/eventloop.h"
#include "tests/support/referenceserver.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

namespace velkor {
namespace {

// The fixture shares one reference server per suite and, before each test, logs in as the
// representative DEMO-TEMSILCI-2 and picks one of its customers with open balances. Each TEST_F
// gets a fresh fixture, so `services` starts with no recorded messages in every test.
class BalancesReferenceTest : public test::SharedReferenceServer
{
protected:
    // Runs once for the whole suite with 200 demo products, so every test sees the same server and
    // data.
    static void SetUpTestSuite() { startShared(test::ReferenceServerOptions().withProducts(200)); }

    void SetUp() override
    {
        SharedReferenceServer::SetUp();
        bagc.setSettings(settings());
        // Reads the representative straight from the server's methods, bypassing the window code
        // under test, and copies the fields the windows need into `bilgi`.
        const appserver::TSonucBilgisi s = reference().methods().BuyukGetir(QStringLiteral("DEMO-TEMSILCI-2"));
        bilgi.setSirano(s.Sirano);
        bilgi.setADI(s.ADI);
        bilgi.setSaticiNo(s.SaticiNo);
        bilgi.setMusteriTipi(s.MusteriTipi);
        bilgi.setSIFRE(s.SIFRE); // the server refuses a record whose password is not its user's
        // A customer of the representative with open balances.
        appserver::TSonucBilgisi who;
        // The customer search is run as that representative, so it takes its number, type and
        // password.
        who.Sirano = s.Sirano;
        who.MusteriTipi = s.MusteriTipi;
        who.SIFRE = s.SIFRE;
        const appserver::RowSet customers = reference().methods().CariAra(who, QString());
        // Takes the first customer whose balance query returns more than one row, because the test
        // works on row 1. The loop stops once `carino` is set; if no customer qualifies, `carino`
        // stays 0 and the test's assertion reports it.
        for (int r = 0; r < customers.rowCount() && carino == 0; ++r) {
            const int c = customers.value(r, QStringLiteral("CARINO")).toInt();
            if (reference().methods().BakiyelerVer2(c).rowCount() > 1)
                carino = c;
        }
    }

    // Writes `w` as `name` into VELKOR_SNAPSHOT_DIR (when set), in the program's own style.
    static void snapshot(QWidget &w, const char *name)
    {
        const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Saves the application's style sheet, palette and style, applies the program's theme for
        // the grab, and the scope guard restores all three on return. Later windows in the same
        // process then keep the test's plain look.
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        const QString previousSheet = app->styleSheet();
        const QPalette previousPalette = QApplication::palette();
        const QString previousStyle = QApplication::style()->name();
        auto restoreStyle = qScopeGuard([&] {
            app->setStyleSheet(previousSheet);
            QApplication::setStyle(previousStyle);
            QApplication::setPalette(previousPalette);
        });
        applyAmethystKamri(*app);
        // Gives the event loop 50 ms so the restyled widget repaints before it is grabbed.
        test::spinFor(50);
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

    // The row of order line `line` in the window's list; -1 when it is not there.
    static int rowOfLine(const Tbakiyesiparisler &w, int line)
    {
        // Reloads can reorder the list, so rows are found again by their STOKHAR_NO rather than
        // kept by index. This is a linear scan, and the first match wins.
        const LocalTable &t = w.bakiyesepet();
        const int c = t.fieldIndex(QStringLiteral("STOKHAR_NO"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intValue(r, c) == line)
                return r;
        return -1;
    }
    static double valueAt(const Tbakiyesiparisler &w, int row, const char *field)
    {
        // Reads the named field as a real number.
        const LocalTable &t = w.bakiyesepet();
        return t.realValue(row, t.fieldIndex(QLatin1String(field)));
    }

    // Records the messages the windows show; the tests count them to know when a change has
    // finished.
    RecordingServices services;
    DataSnapConnection bagc;
    TSonucBilgisi bilgi = TSonucBilgisi::Create();
    // 0 means no customer with more than one balance row was found.
    int carino = 0;
};

TEST_F(BalancesReferenceTest, RepresentativeChangesAQuantityAndAPriceAndSeesTheServersValues)
{
    // The rules below are looked up for customer type 2, so the representative must be of that
    // type.
    ASSERT_EQ(bilgi.MusteriTipi(), 2);
    ASSERT_GT(carino, 0) << "the demo data has a customer with open balances";
    TSonucBilgisi forCustomer = KopyaOlustur(bilgi);
    forCustomer.setCARINO(carino);
    Tbakiyesiparisler w(bagc, forCustomer);
    w.KurallariUygula(BakiyeKurallariniBul(2, BakiyeYeri::CariSecimi));
    w.resize(1366, 768);
    w.show();
    w.BakiyeAlalim();
    // Waits for at least two rows, since row 1 is the one changed.
    ASSERT_TRUE(test::spinUntil([&] { return w.bakiyesepet().rowCount() > 1 && !w.isBusy(); }));
    EXPECT_FALSE(w._sipdurun->text().isEmpty()) << "the first row's order footer";
    const LocalTable &t = w.bakiyesepet();
    // Keeps the line's STOKHAR_NO so the row can be found again after the reload.
    const int line = int(t.intValue(1, t.fieldIndex(QStringLiteral("STOKHAR_NO"))));

    // The quantity: 4 still to deliver.
    w.cxGrid2->setFocusedTableRow(1);
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    // The handler must be registered before the action that opens the modal dialog, because the
    // dialog blocks until it is closed.
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tbakiyedegistir *>(m);
        ASSERT_NE(d, nullptr);
        d->adet->setValue(4);
        snapshot(*d, "bakiyedegistir.png");
        d->Button1->click();
    });
    w.B2->trigger();
    // This is the second recorded message in this test; the last one must be the quantity
    // confirmation, and the window must be idle after its reload.
    ASSERT_TRUE(test::spinUntil([&] { return services.messages.size() == 2 && !w.isBusy(); }));
    EXPECT_EQ(services.messages.last().text, QStringLiteral("Bakiye Değiştirildi !"));
    int row = rowOfLine(w, line);
    ASSERT_GE(row, 0);
    // The quantity typed in the dialog is now the line's remaining amount, as the server reloaded
    // it.
    EXPECT_EQ(valueAt(w, row, "KALAN"), 4.0);

    // The price: 250 less 12.5 %.
    w.cxGrid2->setFocusedTableRow(row);
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tfiyatdegistir *>(m);
        ASSERT_NE(d, nullptr);
        d->_fiyat->setValue(250.0);
        d->_iskonto->setValue(12.5);
        // Recomputes the net from the typed values before the dialog is saved: 250 less 12.5 %
        // gives 218.75.
        d->NetHesapla();
        snapshot(*d, "fiyatdegistir.png");
        d->Button1->click();
    });
    w.F1->trigger();
    // Counting goes on from the quantity change, so the price confirmation is the third message.
    ASSERT_TRUE(test::spinUntil([&] { return services.messages.size() == 3 && !w.isBusy(); }));
    EXPECT_EQ(services.messages.last().text, QStringLiteral("Fiyat Değiştirildi !"));
    row = rowOfLine(w, line);
    ASSERT_GE(row, 0);
    EXPECT_EQ(valueAt(w, row, "BIRIMFIYAT"), 250.0);
    EXPECT_EQ(valueAt(w, row, "INDIRIMORANI1"), 12.5);
    // The remaining amount still being 4 shows that the price change kept the earlier quantity.
    EXPECT_EQ(valueAt(w, row, "KALAN"), 4.0);
    w.cxGrid2->setFocusedTableRow(row);
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    snapshot(w, "bakiyeler.png");
}

// "Fiyat Değiştir" on a line with two discounts: the dialog shows both and previews the line as
// the server then stores it; "Değiştir" with nothing changed leaves the line as it was.
TEST_F(BalancesReferenceTest, APriceChangeKeepsTheLinesOtherDiscounts)
{
    // A customer with a balance line discounted twice.
    appserver::TSonucBilgisi who;
    who.Sirano = bilgi.Sirano();
    who.MusteriTipi = bilgi.MusteriTipi();
    who.SIFRE = bilgi.SIFRE();
    // Searches the server directly for a customer whose balance lines include a positive second
    // discount rate.
    const appserver::RowSet customers = reference().methods().CariAra(who, QString());
    int cari = 0;
    for (int r = 0; r < customers.rowCount() && cari == 0; ++r) {
        const int c = customers.value(r, QStringLiteral("CARINO")).toInt();
        const appserver::RowSet lines = reference().methods().BakiyelerVer2(c);
        for (int l = 0; l < lines.rowCount() && cari == 0; ++l)
            if (lines.value(l, QStringLiteral("INDIRIMORANI2")).toDouble() > 0)
                cari = c;
    }
    ASSERT_GT(cari, 0) << "the demo data has a balance line with a second discount";
    TSonucBilgisi forCustomer = KopyaOlustur(bilgi);
    forCustomer.setCARINO(cari);
    Tbakiyesiparisler w(bagc, forCustomer);
    w.KurallariUygula(BakiyeKurallariniBul(2, BakiyeYeri::CariSecimi));
    w.resize(1366, 768);
    w.show();
    w.BakiyeAlalim();
    ASSERT_TRUE(test::spinUntil([&] { return w.bakiyesepet().rowCount() > 0 && !w.isBusy(); }));
    const LocalTable &t = w.bakiyesepet();
    int row = -1;
    for (int r = 0; r < t.rowCount() && row < 0; ++r)
        if (valueAt(w, r, "INDIRIMORANI2") > 0)
            row = r;
    ASSERT_GE(row, 0);
    const int line = int(t.intValue(row, t.fieldIndex(QStringLiteral("STOKHAR_NO"))));
    const QString yazi = t.textValue(row, t.fieldIndex(QStringLiteral("INDIRIMYAZI")));
    // These values are captured before the change, to check that an unchanged save leaves them as
    // they were.
    const double net = valueAt(w, row, "NETTUTAR"), netBirim = valueAt(w, row, "NETBIRIMFIYAT");
    const double kdvli = valueAt(w, row, "KDVLITUTAR"), miktar = valueAt(w, row, "MIKTAR");

    w.cxGrid2->setFocusedTableRow(row);
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    QString zincir, onizlemeNet, onizlemeKdvli;
    test::onNextModal([&](QWidget *m) {
        auto *d = qobject_cast<Tfiyatdegistir *>(m);
        ASSERT_NE(d, nullptr);
        // A key released in the price field, nothing typed.
        d->_fiyat->setFocus();
        // A key press that changes no text fires the field's key handling, so the dialog fills its
        // discount chain and previews without altering the price.
        QTest::keyClick(d->_fiyat, Qt::Key_End);
        zincir = d->LBLINDIRIMLER->text();
        onizlemeNet = d->LBLNET->text();
        onizlemeKdvli = d->LABELKDV->text();
        snapshot(*d, "fiyatdegistir-zincir.png");
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    w.F1->trigger();
    // In this test only the price change shows a message, so one recorded message means the save
    // has finished.
    ASSERT_TRUE(test::spinUntil([&] { return services.messages.size() == 1 && !w.isBusy(); }));
    EXPECT_EQ(services.messages.last().text, QStringLiteral("Fiyat Değiştirildi !"));
    // The chain label is the line's INDIRIMYAZI text with spaces around each '+'.
    EXPECT_EQ(zincir, QString(yazi).replace(QLatin1Char('+'), QStringLiteral(" + ")));
    // The preview is the server's line: its net unit price, and its total with VAT per unit.
    EXPECT_EQ(onizlemeNet, FiyatOnizlemeYazisi(netBirim));
    // The VAT preview is per unit, rounded to two places; for example, a VAT-inclusive total of
    // 120 over 4 units gives 30.00.
    EXPECT_EQ(onizlemeKdvli, FiyatOnizlemeYazisi(IkiHaneYuvarla(kdvli / miktar)));
    row = rowOfLine(w, line);
    ASSERT_GE(row, 0);
    // The stored discount text and net total must not change when the dialog is saved untouched.
    EXPECT_EQ(w.bakiyesepet().textValue(row, w.bakiyesepet().fieldIndex(QStringLiteral("INDIRIMYAZI"))), yazi);
    EXPECT_EQ(valueAt(w, row, "NETTUTAR"), net);
}

TEST_F(BalancesReferenceTest, OrdersReportGroupsTheMonthByRepresentative)
{
    Traporform w(bagc, bilgi);
    w.resize(1366, 768);
    w.show();
    // Moving the start date two years back lets the demo orders fall inside the report's range.
    w.tarih1->setDate(QDate::currentDate().addYears(-2));
    w.Button1->click();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy() && w.siparis().rowCount() > 0; }));
    // The orders grid must come out grouped, not flat.
    EXPECT_GT(w.cxGrid1->groupCount(), 0);
    // No message is expected; an error or warning from the report would have been recorded here.
    EXPECT_TRUE(services.messages.isEmpty());
    snapshot(w, "raporlar.png");
    // The same button runs whichever report's tab is current, so switching to the stock tab runs
    // the stock report.
    w.PageControl1->setCurrentWidget(w.tabstok);
    w.Button1->click();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy() && w.stok().rowCount() > 0; }));
    snapshot(w, "raporlar-stok.png");
}

} // namespace
} // namespace velkor
