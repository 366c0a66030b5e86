// The customer choice window against the reference server and its demo data, as a representative
// uses it: search, lists by state with their counts, choosing. With VELKOR_SNAPSHOT_DIR set, the
// window is also written there as cari.png for a person to look at.
#include "windowdriver.h"

#include "account/customerdetailgroup.h"
#include "appserver/demodata.h"
#include "tests/support/referenceserver.h"
#include "common/recordingservices.h"
#include "link/connection.h"
#include "ui/gridheader.h"
#include "ui/theme.h"
#include "ui/gridproxymodel.h"

#include <QDir>
#include <QStyle>
#include <QScopeGuard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace velkor {
namespace {

class ReferenceServerTest : public test::SharedReferenceServer
{
protected:
    // One reference server, with 200 demo products, is started once and shared by every test in
    // the suite.
    static void SetUpTestSuite() { startShared(test::ReferenceServerOptions().withProducts(200)); }

    void SetUp() override
    {
        // The base SetUp runs first so that settings() describes the shared server.
        SharedReferenceServer::SetUp();
        bagc.setSettings(settings());
    }

    // The session record of a demo representative as the login leaves it.
    static TSonucBilgisi representative(appserver::DemoAccount account)
    {
        // Reads the demo user's record from the server itself, so the window works with exactly
        // the fields a login would give. Each demo account maps to its own user name.
        const appserver::TSonucBilgisi s = reference().methods().BuyukGetir(
            account == appserver::DemoAccount::Representative ? QStringLiteral("DEMO-TEMSILCI-1")
                                                              : QStringLiteral("DEMO-TEMSILCI-2"));
        TSonucBilgisi b = TSonucBilgisi::Create();
        b.setSirano(s.Sirano);
        b.setADI(s.ADI);
        b.setSIFRE(s.SIFRE);
        b.setAKTIF(s.AKTIF);
        b.setSaticiNo(s.SaticiNo);
        b.setSaticiAdi(s.SaticiAdi);
        b.setMusteriTipi(s.MusteriTipi);
        b.setVersion(s.Version);
        b.setVarmi(s.Varmi);
        return b;
    }
    // Copies only number, password and customer type back into the server's form. These are what
    // the reference methods below need to identify the user.
    static appserver::TSonucBilgisi serverSide(const TSonucBilgisi &b)
    {
        appserver::TSonucBilgisi s;
        s.Sirano = b.Sirano();
        s.SIFRE = b.SIFRE(); // the server refuses a record whose password is not its user's
        s.MusteriTipi = b.MusteriTipi();
        return s;
    }
    // Returns one column of a server row set as strings in row order, for comparing with the
    // grid's listing.
    static QStringList column(const appserver::RowSet &rs, const char *name)
    {
        QStringList out;
        for (int r = 0; r < rs.rows.size(); ++r)
            out << rs.value(r, QString::fromLatin1(name)).toString();
        return out;
    }

    RecordingServices services;
    DataSnapConnection bagc;
};

TEST_F(ReferenceServerTest, SearchFindsTheRepresentativesCustomersWithTheILetterRule)
{
    TSonucBilgisi bilgim = representative(appserver::DemoAccount::Representative);
    // The search rules tested below assume the plain representative's customer type, 1.
    ASSERT_EQ(bilgim.MusteriTipi(), 1);
    Tseccari w(bagc, bilgim);

    // "KARADENİZ OTO PARÇA" belongs to this representative; typed with a dotless i and blanks.
    w.NEdit1->setText(QStringLiteral("  karadenız "));
    test::pressKey(w.NEdit1, Qt::Key_Return);
    ASSERT_TRUE(test::waitIdle(w));
    ASSERT_EQ(test::listed(w, "CARIADI"), QStringList{QStringLiteral("KARADENİZ OTO PARÇA LTD. ŞTİ.")});
    EXPECT_EQ(w.focusedRow(), 0);
    EXPECT_FALSE(w.GroupBox1->isHidden());
    // The detail group's code label follows the first listed row.
    EXPECT_EQ(w.GroupBox1->deger(QStringLiteral("carikod"))->text(), test::listed(w, "CARIKOD").value(0));
    EXPECT_EQ(w.cxGrid1()->footerText(0), QStringLiteral("1"));

    // Another representative's customer is not found.
    w.NEdit1->setText(QStringLiteral("yıldız"));
    test::pressKey(w.NEdit1, Qt::Key_Return);
    ASSERT_TRUE(test::waitIdle(w));
    // No rows are found, and the detail group hides.
    EXPECT_EQ(w.CARILER().rowCount(), 0);
    EXPECT_TRUE(w.GroupBox1->isHidden());

    // All of this representative's customers, and only theirs.
    w.sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(w));
    // The expected list comes straight from the server method with empty search text, and is
    // compared row for row in the same order.
    const appserver::RowSet all = reference().methods().CariAra(serverSide(bilgim), QString());
    ASSERT_GT(all.rows.size(), 2);
    EXPECT_EQ(test::listed(w, "CARINO"), column(all, "CARINO"));
    QStringList representatives = test::listed(w, "SATICISI");
    // After duplicates are removed, one representative name must remain across all listed
    // customers.
    representatives.removeDuplicates();
    EXPECT_EQ(representatives.size(), 1) << representatives.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ReferenceServerTest, StatusListsShowTheirCustomersAndTheButtonsTheirCounts)
{
    TSonucBilgisi bilgim = representative(appserver::DemoAccount::SeniorRepresentative);
    Tseccari w(bagc, bilgim);
    w.SepetSayisiYaz();
    w.TusSonuclari();
    ASSERT_TRUE(test::waitIdle(w));

    const appserver::TSonucBilgisi who = serverSide(bilgim);
    // The expected counts are fetched directly from the server for the same user. The basket must
    // be non-empty so the basket comparison below has something to check.
    const int basket = reference().methods().SepetSayisi(who);
    const appserver::TTusSonuclari counts = reference().methods().TusSonuclariVer(who);
    ASSERT_GT(basket, 0);
    EXPECT_EQ(w.sepettus->text(), QString::number(basket));
    EXPECT_EQ(w.alinditus->text(), QString::number(counts.Alindi));
    EXPECT_EQ(w.onaylanditus->text(), QString::number(counts.Onaylandi));
    EXPECT_EQ(w.goruldutus->text(), QString::number(counts.Goruldu));
    EXPECT_EQ(w.parcalihazirlandi->text(), QString::number(counts.ParcaliHazirlandi));
    EXPECT_EQ(w.hazirlanditus->text(), QString::number(counts.Hazirlandi));
    EXPECT_EQ(w.sevktus->text(), QString::number(counts.SevkEdildi));

    const std::pair<QToolButton *, int> buttons[] = {
        {w.sepettus, 1},          {w.alinditus, 2},     {w.onaylanditus, 3}, {w.goruldutus, 4},
        {w.parcalihazirlandi, 5}, {w.hazirlanditus, 6}, {w.sevktus, 7},
    };
    int listedSomewhere = 0;
    for (const auto &[button, code] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->click();
        ASSERT_TRUE(test::waitIdle(w));
        // Each list is checked against the server's own answer for that code. The detail group
        // shows exactly when the list has rows.
        const appserver::RowSet expected = reference().methods().CariSepetVer(who, code);
        EXPECT_EQ(test::listed(w, "CARINO"), column(expected, "CARINO"));
        EXPECT_EQ(w.cxGrid1()->footerText(0), QString::number(expected.rows.size()));
        EXPECT_EQ(w.GroupBox1->isHidden(), expected.rows.isEmpty());
        listedSomewhere += int(expected.rows.size());
        if (code == 1) {
            // The basket list has as many rows as the basket count.
            EXPECT_EQ(w.CARILER().rowCount(), basket) << "the basket count counts the customers listed";
        }
    }
    // The sum of all lists is greater than the basket list alone, so at least one status list was
    // non-empty.
    EXPECT_GT(listedSomewhere, basket);
    // Listing does not refresh the counts of the opening.
    EXPECT_EQ(w.sepettus->text(), QString::number(basket));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(ReferenceServerTest, ChoosingHandsTheCustomerToTheOpener)
{
    TSonucBilgisi bilgim = representative(appserver::DemoAccount::SeniorRepresentative);
    const TSonucBilgisi before = bilgim;

    // Seç chooses row 2 and a double-click chooses row 3, so the two paths cannot pass on the same
    // row.
    for (bool byDoubleClick : {false, true}) {
        SCOPED_TRACE(byDoubleClick ? "double-click" : "Seç");
        Tseccari w(bagc, bilgim);
        w.show();
        w.sBitBtn2->click();
        ASSERT_TRUE(test::waitIdle(w));
        const int row = byDoubleClick ? 3 : 2;
        ASSERT_GT(w.CARILER().rowCount(), row);
        w.cxGrid1()->setFocusedTableRow(row);
        if (byDoubleClick) {
            GridView *grid = w.cxGrid1();
            // setFocusedTableRow made the focused row current, so the click lands in the centre of
            // that row's cell.
            const QPoint at = grid->visualRect(grid->currentIndex()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // A press comes before the double-click, as in a real double-click.
            QApplication::sendEvent(grid->viewport(), &press);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &dbl);
        } else {
            w.Button1->click();
        }
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
        TSonucBilgisi expected = before;
        // The expected record is built from the grid's own values for the chosen row.
        expected.setCARINO(test::listed(w, "CARINO").value(row).toInt());
        expected.setcarikod(test::listed(w, "CARIKOD").value(row));
        expected.setCariAdi(test::listed(w, "CARIADI").value(row));
        // Only a positive customer number can be chosen, so the row must have one.
        ASSERT_GT(expected.CARINO(), 0);
        ASSERT_TRUE(w.secilen());
        TSonucBilgisi chosen = before;
        CariyiUygula(chosen, *w.secilen());
        EXPECT_EQ(chosen, expected);
    }
}

TEST_F(ReferenceServerTest, VazgecEndsTheProgramWithCodeZero)
{
    TSonucBilgisi bilgim = representative(appserver::DemoAccount::Representative);
    Tseccari w(bagc, bilgim);
    w.show();
    w.Button2->click();
    EXPECT_EQ(services.exitCodes, QList<int>{0});
    EXPECT_FALSE(w.secilen());
}

TEST_F(ReferenceServerTest, WindowLayoutAndPicture)
{
    const QLocale previousLocale;
    // The previous default locale is restored by the guard even if an assertion fails.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); // as the desktop runs it
    auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(previousLocale); });
    TSonucBilgisi bilgim = representative(appserver::DemoAccount::SeniorRepresentative);
    Tseccari w(bagc, bilgim);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cari Seçimi"));
    EXPECT_EQ(w.Button1->text(), QStringLiteral("Seç"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Vazgeç"));
    EXPECT_EQ(w.sepettus->toolTip(), QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    w.SepetSayisiYaz();
    w.TusSonuclari();
    w.show();
    w.resize(1720, 760);
    w.sBitBtn2->click();
    ASSERT_TRUE(test::waitIdle(w));
    ASSERT_GT(w.CARILER().rowCount(), 0);

    // Collects the header captions of the columns on show. CARINO is in the data but not on show.
    QStringList shown;
    for (const GridColumn &c : w.cxGrid1()->gridColumns())
        if (w.cxGrid1()->isColumnShown(c.field))
            shown << w.cxGrid1()->gridModel()->headerData(w.cxGrid1()->columnIndex(c.field), Qt::Horizontal).toString();
    EXPECT_EQ(shown,
              (QStringList{"CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI", "ONAYLANDI",
                           "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"}));
    // Every grid column is offered, including the hidden ones.
    EXPECT_EQ(w.cxGrid1()->offeredColumns().size(), w.cxGrid1()->gridColumns().size());
    // Fitted columns leave their captions room beside the filter button.
    const QFontMetrics header(w.cxGrid1()->gridHeader()->font());
    for (const QString &caption : shown)
        EXPECT_GE(w.cxGrid1()->columnWidth(caption),
                  header.horizontalAdvance(caption) + GridHeader::kFilterButtonWidth + 4)
            << caption.toStdString();

    // The window must render even when no picture is saved.
    ASSERT_FALSE(w.grab().isNull());
    const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
    if (!dir.isEmpty()) {
        // The picture in the program's own style; the other tests keep the plain look.
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        const QString previousSheet = app->styleSheet();
        const QPalette previousPalette = QApplication::palette();
        const QString previousStyle = QApplication::style()->name();
        // The guard restores the sheet, style and palette, so later tests keep the plain look.
        auto restoreStyle = qScopeGuard([&] {
            app->setStyleSheet(previousSheet);
            QApplication::setStyle(previousStyle);
            QApplication::setPalette(previousPalette);
        });
        ASSERT_TRUE(applyAmethystKamri(*app));
        // Lets the style change be processed before the window is grabbed.
        test::spinFor(50);
        w.grab().save(QDir(dir).filePath(QStringLiteral("cari.png")));
    }
}

} // namespace
} // namespace velkor
