// The account screens against the reference server and its demo data, as the dealer BAYI1 uses
// them: the statement's balance, an invoice and a card collection from it, an order's detail.
// With VELKOR_SNAPSHOT_DIR set, the screens are also written there as PNG files (1366x768) for a
// person to look at.
#include "modaldriver.h"

#include "account/collectionwindow.h"
#include "account/invoicewindow.h"
#include "account/orderdetail.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "account/ordertotals.h"
#include "common/recordingservices.h"
#include "account/statementbalance.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/gridview.h"

#include "tests/support/builtwindow.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace velkor {
namespace {

// Formats an amount with kMoneyPattern so it can be compared with the text of a label.
QString money(double v)
{
    return formatNumber(v, QString::fromLatin1(kMoneyPattern));
}

// Does nothing unless VELKOR_SNAPSHOT_DIR is set; the events are processed after the resize so the
// new layout is drawn before the grab.
void snapshot(QWidget &w, const char *name)
{
    const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
    if (dir.isEmpty())
        return;
    w.resize(1366, 768);
    QApplication::processEvents();
    w.grab().save(QDir(dir).filePath(QLatin1String(name)));
}

class AccountReferenceTest : public test::SharedReferenceServer
{
protected:
    void SetUp() override
    {
        // The shared server base is set up first; then the session acts as the demo dealer with
        // that server's settings.
        test::SharedReferenceServer::SetUp();
        session.record() = dealer();
        session.bagc.setSettings(settings());
    }

    // The statement as the tab shows it after its load.
    std::unique_ptr<StatementScreen> loadedStatement()
    {
        auto s = std::make_unique<StatementScreen>(session);
        s->setLinkPause(test::noPause);
        s->resize(1366, 700);
        s->show();
        // EXPECT rather than ASSERT, so after a 30 s timeout the screen is still returned and the
        // test's own assertions fail.
        EXPECT_TRUE(test::spinUntil([&] { return s->table().isOpen() && !s->ekstreYukleme().isLoading(); }, 30000));
        return s;
    }

    // The first statement line whose type leads to `kind`, as (row, IDNO); row -1 when none.
    static std::pair<int, int> firstOf(const LocalTable &t, int kind, const std::function<bool(int)> &also = {})
    {
        // Scans rows in order and maps each TURADI through HareketTuruBul; the optional `also`
        // filters further by the row's IDNO.
        const int tur = t.fieldIndex(QStringLiteral("TURADI")), id = t.fieldIndex(QStringLiteral("IDNO"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (HareketTuruBul(t.textValue(r, tur)) == kind && (!also || also(int(t.intValue(r, id)))))
                return {r, int(t.intValue(r, id))};
        return {-1, 0};
    }

    RecordingServices services;
    Session session;
};

TEST_F(AccountReferenceTest, StatementBalanceMatchesTheServersMovements)
{
    auto s = loadedStatement();
    const LocalTable &t = s->table();
    ASSERT_GT(t.rowCount(), 2);

    // The reference server works out its own running balance; the client's must agree.
    LocalTable server;
    // The server's statement for the same customer is compared row by row in the same order, so
    // both the row count and the order must match.
    client().CariEkstreVer(session.record().CARINO(), server);
    ASSERT_EQ(server.rowCount(), t.rowCount());
    const int b = t.fieldIndex(QStringLiteral("BAKIYE")), d = t.fieldIndex(QStringLiteral("D"));
    const int sb = server.fieldIndex(QStringLiteral("BAKIYE")), sd = server.fieldIndex(QStringLiteral("D"));
    for (int r = 0; r < t.rowCount(); ++r) {
        // The balance may differ only by float noise, while the side letter must match exactly.
        EXPECT_NEAR(t.realValue(r, b), server.realValue(r, sb), 1e-6) << r;
        EXPECT_EQ(t.textValue(r, d), server.textValue(r, sd)) << r;
    }
    // Any message shown during the load fails the test.
    EXPECT_TRUE(services.messages.isEmpty());
    snapshot(*s, "ekstre.png");
}

TEST_F(AccountReferenceTest, InvoiceFromTheStatementShowsTheServersTotals)
{
    auto s = loadedStatement();
    const auto [row, idno] = firstOf(s->table(), FaturaTuru);
    ASSERT_GE(row, 0);

    // The invoice window is built through FaturaHazirla's background load, as the statement's
    // double-click builds it.
    auto w = test::built<Tayrinti_fatura>([&](BackgroundLoad &l, auto ready) {
        FaturaHazirla(l, session.bagc, session.record().CARINO(), idno, nullptr, ready);
    });
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->fatura().rowCount(), 0);
    LocalTable alt;
    // The server's invoice footer: TOPLAM is the subtotal and KDVDAHIL the total with tax, each
    // compared as formatted money text.
    client().FaturaAltGetir(idno, alt);
    EXPECT_EQ(w->aratoplaml->text(), money(alt.fieldReal(QStringLiteral("TOPLAM"))));
    EXPECT_EQ(w->geneltoplaml->text(), money(alt.fieldReal(QStringLiteral("KDVDAHIL"))));
    EXPECT_EQ(w->_evrakno->text(), w->fatura().fieldText(QStringLiteral("EVRAKNO")));
    EXPECT_FALSE(w->_tarih->text().isEmpty());
    EXPECT_TRUE(services.messages.isEmpty());
    snapshot(*w, "fatura.png");

    // The double-click opens the same window.
    QString total;
    // Registered before the double-click because the modal window blocks; the check reads its
    // subtotal and closes it, letting the spin below finish.
    test::onNextModal([&](QWidget *m) { total = m->findChild<QLabel *>(QStringLiteral("aratoplaml"))->text(); });
    // The row gets focus before the double-click is emitted.
    s->grid()->setFocusedTableRow(row);
    emit s->grid()->rowDoubleClicked(row, QStringLiteral("TURADI"));
    EXPECT_TRUE(test::spinUntil([&] { return !total.isEmpty(); }));
    // The double-click's window must show the same subtotal as the one built directly.
    EXPECT_EQ(total, w->aratoplaml->text());
}

TEST_F(AccountReferenceTest, CardCollectionReceiptSavesAsAPdf)
{
    auto s = loadedStatement();
    const auto [row, idno] =
        firstOf(s->table(), TahsilatTuru, [this](int id) { return client().SanalposSiranoVer(id) > 0; });
    ASSERT_GE(row, 0) << "the demo dealer has a card collection";

    auto w = test::built<Tayrinti_tahsilat>(
        [&](BackgroundLoad &l, auto ready) { TahsilatHazirla(l, session.bagc, idno, nullptr, ready); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TAH().rowCount(), 1);
    ASSERT_TRUE(w->belgeyaz->isVisibleTo(w.get()));

    // The temporary folder and the receipt in it go away when the test ends.
    QTemporaryDir folder;
    w->setBelgeKlasoru(folder.path());
    w->belgeyaz->click();
    // The receipt is fetched in the background, so the test waits for that to finish.
    ASSERT_TRUE(test::spinUntil([&] { return !w->makbuzYukleniyor(); })); // fetched in the background
    const QString path = w->makbuzYolu(w->sirano);
    // Exactly one file was opened, the receipt's path, and it must begin with the PDF header.
    ASSERT_EQ(services.opened, QStringList{path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_TRUE(services.messages.isEmpty());
    snapshot(*w, "tahsilat.png");
}

TEST_F(AccountReferenceTest, OrderDetailShowsItsLinesAndFooter)
{
    PreviousOrdersScreen s(session);
    s.setLinkPause(test::noPause);
    s.resize(1366, 700);
    s.show();
    // Here the wait is asserted, since the order list is needed for the rest of the test.
    ASSERT_TRUE(test::spinUntil([&] { return s.table().isOpen() && !s.oncekilerYukleme().isLoading(); }, 30000));
    ASSERT_GT(s.table().rowCount(), 0);
    snapshot(s, "onceki.png");

    // The first listed order's IDNO picks the detail to build.
    const int idno = int(s.table().intValue(0, s.table().fieldIndex(QStringLiteral("IDNO"))));
    auto w = test::built<Tayrinti_siparis>([&](BackgroundLoad &l, auto ready) {
        SiparisAyrintisiHazirla(l, session.bagc, session.record().CARINO(), idno, nullptr, ready);
    });
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->sepet().rowCount(), 0);
    EXPECT_FALSE(w->_sipdurun->text().isEmpty());
    EXPECT_FALSE(w->_veren->text().isEmpty());
    // The subtotal label must equal the computed line total, formatted as money.
    EXPECT_EQ(w->aratoplaml->text(), money(SiparisToplamlariHesapla(w->sepet()).toplam));
    EXPECT_TRUE(services.messages.isEmpty());
    snapshot(*w, "siparis.png");
}

} // namespace
} // namespace velkor
