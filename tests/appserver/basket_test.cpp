/*
 * Tests the basket: adding lines, ticking them, turning ticked lines into an order, pricing by who
 * adds a line, editing and deleting single lines, a table of malformed or unauthorised requests
 * that must throw without changing the store, and concurrent additions. add() fills most of
 * SepetEkle2's arguments with fixed values, so a test names only the account, product, quantity
 * and price. lineNumbers() reads the basket's SIRANO values in the order SepetVer2 returns them.
 * Most tests start with SepetHepsiniSil, so line positions count from an empty basket.
 */
#include "demofixture.h"

#include "appserver/servererror.h"

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

using namespace velkor::appserver;
using velkor::appserver::testing::DemoStoreTest;

namespace {

class BasketTest : public DemoStoreTest
{
protected:
    // Adds a line to who's own account as who, passing SepetEkle2's result on. The tests expect 1
    // on success.
    int add(const TSonucBilgisi &who, int stokno, double miktar, double fiyat = 1.0)
    {
        return methods().SepetEkle2(who, who.CARINO, stokno, "", "", miktar, 20, fiyat, 0, who.Sirano, 0, 0, 0, 0);
    }
    // The basket's line numbers for carino, in the order SepetVer2 lists them, so index 0 is the
    // first line added.
    QList<int> lineNumbers(int carino)
    {
        const RowSet rs = methods().SepetVer2(carino);
        QList<int> out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, "SIRANO").toInt();
        return out;
    }
};

TEST_F(BasketTest, TickedLinesBecomeAnOrderAndUntickedOnesStay)
{
    const TSonucBilgisi d = dealer();
    // Emptying first makes the two added lines the whole basket.
    ASSERT_EQ(methods().SepetHepsiniSil(d) >= 0, true);
    ASSERT_EQ(add(d, 10, 3), 1);
    ASSERT_EQ(add(d, 11, 2), 1);
    const QList<int> lines = lineNumbers(d.CARINO);
    ASSERT_EQ(lines.size(), 2);
    // Unticks only the second line. The SEC of 1 on the first line shows that new lines arrive
    // ticked.
    methods().SepetSecimGuncelle(lines[1], 0);

    const RowSet basket = methods().SepetVer2(d.CARINO);
    EXPECT_EQ(basket.value(0, "SEC").toInt(), 1);
    EXPECT_EQ(basket.value(1, "SEC").toInt(), 0);
    EXPECT_EQ(basket.columns[basket.indexOf("MIKTAR")].type, dbx::Type::Double);
    const double net = basket.value(0, "NETTUTAR").toDouble();
    // NETTUTAR must be TUTAR minus INDIRIMTUTAR. For example, 100 with 12 off gives 88.
    EXPECT_DOUBLE_EQ(basket.value(0, "TUTAR").toDouble() - basket.value(0, "INDIRIMTUTAR").toDouble(), net);

    const int ordersBefore = methods().OncekiSiparisler(d.CARINO).rowCount();
    // Only ticked lines are ordered. Afterwards the basket holds just the unticked second line.
    ASSERT_TRUE(methods().SiparisKaydetTolvek(d, d.CARINO, 2, 1, "\r\nNotum", d.Sirano, 2, 0, ""));

    EXPECT_EQ(lineNumbers(d.CARINO), QList<int>{lines[1]});
    const RowSet orders = methods().OncekiSiparisler(d.CARINO);
    ASSERT_EQ(orders.rowCount(), ordersBefore + 1);
    const int idno = orders.value(0, "IDNO").toInt(); // newest first
    // The new order's net must equal the net of the one ticked line.
    EXPECT_DOUBLE_EQ(orders.value(0, "NETTUTAR").toDouble(), net);
    EXPECT_EQ(orders.value(0, "DURUM").toString(), QStringLiteral("Alındı"));

    const RowSet detail = methods().SiparisAyrintisi2(d.CARINO, idno);
    ASSERT_EQ(detail.rowCount(), 1);
    EXPECT_EQ(detail.value(0, "STOKNO").toInt(), 10);
    EXPECT_DOUBLE_EQ(detail.value(0, "MIKTAR").toDouble(), 3);
    EXPECT_DOUBLE_EQ(detail.value(0, "KALAN").toDouble(), 3);

    const TSiparisDipAyrinti dip = methods().SiparisAytintisiDip(0, idno);
    // The note was sent as \r\nNotum, and the stored message drops the leading line break. The
    // other fields come from the codes passed when ordering.
    EXPECT_EQ(dip.SizinMesaj, QStringLiteral("Notum"));
    EXPECT_EQ(dip.TeslimCinsi, QStringLiteral("Kargo ile Gönderim"));
    EXPECT_EQ(dip.KargoCinsi, QStringLiteral("Alıcı Ödemeli"));
    EXPECT_EQ(dip.Kargo, QStringLiteral("ANADOLU AMBAR"));
    EXPECT_EQ(dip.Durumu, QStringLiteral("Alındı"));
    EXPECT_EQ(dip.Veren, QStringLiteral("BAYI1"));

    // Nothing ticked now: the order is refused with false and nothing changes.
    methods().SepetSecimGuncelle(lines[1], 0);
    EXPECT_FALSE(methods().SiparisKaydetTolvek(d, d.CARINO, 2, 1, "", d.Sirano, 2, 0, ""));
    // The refused order must leave the order count unchanged.
    EXPECT_EQ(methods().OncekiSiparisler(d.CARINO).rowCount(), ordersBefore + 1);
}

TEST_F(BasketTest, ADealerGetsThePriceListPriceARepresentativeItsOwn)
{
    const TSonucBilgisi d = dealer();
    methods().SepetHepsiniSil(d);
    add(d, 20, 1, 0.01); // a forged price is ignored
    // The reference price is the one the product search answers to the dealer for this item's
    // barcode.
    const double listed =
        methods()
            .StokAraGetirTolvek(store().scalar("SELECT barkod FROM products WHERE stokno=20").toString(), d)
            .value(0, "FIYAT")
            .toDouble();
    EXPECT_DOUBLE_EQ(methods().SepetVer2(d.CARINO).value(0, "BIRIMFIYAT").toDouble(), listed);

    TSonucBilgisi rep = session("DEMO-TEMSILCI-1");
    rep.CARINO = d.CARINO; // the representative acts for the dealer
    // A representative's own price of 99.5 and discount of 7 are kept as given. The line also
    // records the representative's name as VEREN.
    methods().SepetEkle2(rep, d.CARINO, 21, "", "", 2, 20, 99.5, 7, rep.Sirano, 0, 0, 0, 0);
    const RowSet basket = methods().SepetVer2(d.CARINO);
    // Row 1 is the line added second, so these checks rely on the basket listing lines in
    // insertion order.
    EXPECT_DOUBLE_EQ(basket.value(1, "BIRIMFIYAT").toDouble(), 99.5);
    EXPECT_DOUBLE_EQ(basket.value(1, "INDIRIMORANI1").toDouble(), 7);
    EXPECT_EQ(basket.value(1, "VEREN").toString(), QStringLiteral("TEMSILCI1"));
}

TEST_F(BasketTest, UpdateAndDeleteChangeOnlyTheNamedLine)
{
    const TSonucBilgisi d = dealer();
    methods().SepetHepsiniSil(d);
    add(d, 30, 1);
    add(d, 31, 1);
    const QList<int> lines = lineNumbers(d.CARINO);
    // The line is named by its number, and only its quantity becomes 7. Deleting it leaves the
    // second line alone, and the SEPET count in BalonGetir drops to 1.
    EXPECT_EQ(methods().SepetGuncelle2(d, d.CARINO, 0, "", "", 7, 20, 1, 0, d.Sirano, lines[0], 0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(methods().SepetVer2(d.CARINO).value(0, "MIKTAR").toDouble(), 7);
    EXPECT_EQ(methods().SepetSatirSil(d, lines[0], "x"), 1);
    EXPECT_EQ(lineNumbers(d.CARINO), QList<int>{lines[1]});
    EXPECT_EQ(methods().BalonGetir(d).value(0, "SEPET").toInt(), 1);
}

TEST_F(BasketTest, BadRequestsThrowAndLeaveTheStoreUnchanged)
{
    const TSonucBilgisi d = dealer();
    TSonucBilgisi other = session("DEMO-BAYI-2");
    TSonucBilgisi ghost = d;
    ghost.Sirano = 9999;
    TSonucBilgisi forged = d; // a record of a known user with a password not his
    forged.SIFRE = QStringLiteral("0000");
    TSonucBilgisi rep1 = session("DEMO-TEMSILCI-1");
    // A customer not under seller number 1 is taken from SQL for the representative to act on. The
    // assert guards that such a customer exists.
    rep1.CARINO = store().scalar("SELECT min(carino) FROM customers WHERE satici_no<>1").toInt();
    ASSERT_GT(rep1.CARINO, 0);
    // Any basket line of a customer other than 1001 is a line the dealer does not own.
    const int foreignLine = store().scalar("SELECT min(sirano) FROM basket WHERE carino<>1001").toInt();
    ASSERT_GT(foreignLine, 0);
    qint64 n = 0;
    QString name;
    // The store digest is taken before all the calls and compared after them, so a write by any
    // refused call shows up.
    const QByteArray before = velkor::appserver::testing::storeDigest(store());
    // Each case pairs a label, printed on failure, with a call that must throw ServerError. The
    // calls capture by reference, so n and name serve as out arguments.
    const QList<QPair<const char *, std::function<void()>>> cases = {
        {"negative quantity", [&] { methods().SepetEkle2(d, d.CARINO, 5, "", "", -2, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"zero quantity", [&] { methods().SepetEkle2(d, d.CARINO, 5, "", "", 0, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"unknown product", [&] { methods().SepetEkle2(d, d.CARINO, 999999, "", "", 1, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"unknown customer", [&] { methods().SepetVer2(424242); }},
        {"unknown user", [&] { methods().SepetEkle2(ghost, d.CARINO, 5, "", "", 1, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"someone else's account",
         [&] { methods().SepetEkle2(d, other.CARINO, 5, "", "", 1, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"a record whose password is not its user's",
         [&] { methods().SepetEkle2(forged, d.CARINO, 5, "", "", 1, 20, 1, 0, 1, 0, 0, 0, 0); }},
        {"search with a record whose password is not its user's", [&] { methods().StokAraGetirTolvek("1", forged); }},
        {"a representative on a customer he does not look after",
         [&] { methods().SepetEkle2(rep1, rep1.CARINO, 5, "", "", 1, 20, 1, 0, rep1.Sirano, 0, 0, 0, 0); }},
        {"someone else's line", [&] { methods().SepetSatirSil(d, foreignLine, ""); }},
        {"update of a missing line",
         [&] { methods().SepetGuncelle2(d, d.CARINO, 0, "", "", 1, 20, 1, 0, 1, 999999, 0, 0, 0); }},
        {"tick of a missing line", [&] { methods().SepetSecimGuncelle(999999, 1); }},
        {"tick value 2", [&] { methods().SepetSecimGuncelle(foreignLine, 2); }},
        {"unknown delivery type", [&] { methods().SiparisKaydetTolvek(d, d.CARINO, 77, 1, "", 1, 1, 0, ""); }},
        {"firm of another cargo type", [&] { methods().SiparisKaydetTolvek(d, d.CARINO, 1, 1, "", 1, 6, 0, ""); }},
        {"unknown invoice", [&] { methods().FaturaGetir(d.CARINO, 1); }},
        {"unknown collection", [&] { methods().Tahsilat(1); }},
        {"unknown receipt", [&] { methods().SAnalPosPdfVer(999999, n); }},
        {"unknown document", [&] { methods().BelgeIndir(999, n, name); }},
        {"unknown report", [&] { methods().RaporGetir(99, 99, d.Sirano, d.CARINO, ".", 46000, 46000, n); }},
        {"advert out of range", [&] { methods().AcilisREklamVer(99); }},
        {"unknown order footer", [&] { methods().SiparisAytintisiDip(0, 999999); }},
        {"another customer's order", [&] { methods().SiparisAyrintisi2(other.CARINO, 1); }},
        {"balance of a missing line", [&] { methods().BakiyeDegistir(d, 0, 0, 999999, 1, 1, ""); }},
        {"negative balance", [&] { methods().BakiyeDegistir(d, 0, 0, 1, 1, -1, ""); }},
        {"price change by a dealer", [&] { methods().BakiyeFiyatDegistir(d, 0, 0, 1, 1, 1, "", 5, 0); }},
        {"list code 9", [&] { methods().CariSepetVer(d, 9); }},
        {"mail without machine id",
         [&] { methods().MailGonserCariNormal("", "k", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""); }},
        {"unknown machine's contact record", [&] { methods().MobilCariBilgisiGetir(0, "YOK"); }},
    };
    for (const auto &[what, call] : cases)
        EXPECT_THROW(call(), ServerError) << what;
    // Every call above threw, and none of them may have left a change behind.
    EXPECT_EQ(velkor::appserver::testing::storeDigest(store()), before);
}

TEST_F(BasketTest, ConcurrentWorkersLoseNoLine)
{
    const TSonucBilgisi d = dealer();
    methods().SepetHepsiniSil(d);
    constexpr int kWorkers = 50;
    constexpr int kLinesEach = 4;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kLinesEach; ++i) {
                try {
                    if (methods().SepetEkle2(d, d.CARINO, 1 + (w * kLinesEach + i) % 300, "", "", 1 + i, 20, 1, 0,
                                             d.Sirano, 0, 0, 0, 0) != 1)
                        ++failures;
                } catch (const std::exception &) {
                    ++failures;
                }
            }
        });
    for (auto &t : workers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // With no line lost there are 50 × 4 = 200 lines, and the quantities sum to 50 × 10 = 500.
    EXPECT_EQ(methods().SepetVer2(d.CARINO).rowCount(), kWorkers * kLinesEach);
    EXPECT_EQ(store().scalar("SELECT sum(miktar) FROM basket WHERE carino=1001").toDouble(),
              kWorkers * (1 + 2 + 3 + 4));
}

} // namespace
