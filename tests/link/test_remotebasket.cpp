// The basket, the order, the open-order balances and the server's refusals, end to end through the
// client's call object against the reference server.
#include "tablechecks.h"

#include "tests/support/referenceserver.h"

#include "common/numbers.h"

#include <limits>

using namespace velkor;
using namespace velkor::test;

namespace {

// Builds on SharedReferenceServer to drive the basket, order and open-balance methods of
// TServerMethods1Client, then compares what the list methods return afterwards. products picks
// product numbers from a search, add puts one line with a given quantity into the session's own
// basket, and balloon reads one counter from BalonGetir's single row. The first test follows a
// basket from empty to an order. The second edits three open-balance lines of customer 1005. The
// third sends many bad requests and checks that a snapshot of four tables is unchanged after them.
class RemoteBasket : public SharedReferenceServer
{
protected:
    // Product numbers of a search, for lines to put in a basket.
    QList<int> products(int count)
    {
        LocalTable t;
        // The search runs with representative(0) as its session, so the product numbers do not
        // depend on the dealer logged in by the test.
        client().StokAraGetirTolvek(QStringLiteral("FILTRE"), representative(0), t);
        QList<int> s;
        // The loop stops at count numbers or at the end of the table; a short search leaves fewer
        // numbers, and the EXPECT below reports it while still returning what was found.
        for (int r = 0; r < t.rowCount() && s.size() < count; ++r)
            s << int(integer(t, r, "STOK_STOKNO"));
        EXPECT_EQ(s.size(), count);
        return s;
    }
    int add(TServerMethods1Client &c, const TSonucBilgisi &who, int stokno, double miktar)
    {
        // The line goes to who.CARINO(), the session's own customer, with a fresh KopyaOlustur
        // copy of the session on each call. The value 20 and the trailing zeros are the same for
        // every line. The result is SepetEkle2's own return value, which the tests expect to be 1
        // for a line that was added.
        return c.SepetEkle2(KopyaOlustur(who), who.CARINO(), stokno, {}, {}, miktar, 20, 0, 0, 0, 0, 0, 0, 0);
    }
    int balloon(TServerMethods1Client &c, const TSonucBilgisi &who, const char *column)
    {
        LocalTable t;
        c.BalonGetir(KopyaOlustur(who), t);
        // -1 marks an answer without exactly one row, so a missing counter row can never pass as a
        // count of 0.
        return t.rowCount() == 1 ? int(real(t, 0, column)) : -1;
    }
};

} // namespace

TEST_F(RemoteBasket, LinesAreAddedChangedTickedDeletedAndTheTickedOnesBecomeAnOrder)
{
    // BAYI2 works on its own customer 1002: dealer prices, its own basket.
    const TSonucBilgisi who = login(QStringLiteral("DEMO-BAYI-2"));
    const int carino = who.CARINO();
    TServerMethods1Client &c = client();
    const QList<int> stok = products(3);
    ASSERT_EQ(stok.size(), 3);

    // The basket is cleared first so the row counts start from 0 whatever earlier tests on the
    // shared server left in customer 1002's basket.
    c.SepetHepsiniSil(KopyaOlustur(who));
    LocalTable basket;
    c.SepetVer2(carino, basket);
    EXPECT_EQ(basket.rowCount(), 0);
    EXPECT_EQ(balloon(c, who, "SEPET"), 0);

    // Quantities 1, 2 and 3 go to the three products in turn. The listing is expected in the same
    // order, so row r holds stok[r] with quantity r + 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(add(c, who, stok[i], i + 1), 1);
    c.SepetVer2(carino, basket);
    ASSERT_EQ(basket.rowCount(), 3);
    EXPECT_EQ(balloon(c, who, "SEPET"), 3);
    QList<int> lines;
    for (int r = 0; r < 3; ++r) {
        // SIRANO is the line key used by the change, tick and delete calls below; row positions
        // are not used because the rows move once lines go.
        lines << int(integer(basket, r, "SIRANO"));
        EXPECT_EQ(integer(basket, r, "STOKNO"), stok[r]);
        EXPECT_EQ(real(basket, r, "MIKTAR"), r + 1);
        EXPECT_EQ(integer(basket, r, "SEC"), 1); // a new line is ticked
        // The line's amounts follow from quantity, unit price and rates.
        const double tutar = IkiHaneYuvarla(real(basket, r, "MIKTAR") * real(basket, r, "BIRIMFIYAT"));
        EXPECT_DOUBLE_EQ(real(basket, r, "TUTAR"), tutar);
        // The discount and the net amount split the gross amount. The 0.005 tolerance absorbs
        // rounding of each part; for example, with TUTAR 10.00 and INDIRIMTUTAR 1.25, NETTUTAR
        // must lie within 0.005 of 8.75.
        EXPECT_NEAR(real(basket, r, "INDIRIMTUTAR") + real(basket, r, "NETTUTAR"), tutar, 0.005);
        // The amount with tax is the net amount plus VERGITUTARI, within the same tolerance.
        EXPECT_NEAR(real(basket, r, "KDVLITUTAR"), real(basket, r, "NETTUTAR") + real(basket, r, "VERGITUTARI"), 0.005);
    }

    // Change the second line's quantity; untick the third; delete the first.
    EXPECT_EQ(c.SepetGuncelle2(KopyaOlustur(who), carino, 0, {}, {}, 7, 20, 0, 0, 0, lines[1], 0, 0, 0), 1);
    // Unticking keeps the line listed with SEC 0, so the order below can leave it out while it
    // stays in the basket.
    c.SepetSecimGuncelle(lines[2], 0);
    // The reason text travels with the deletion; a result of 1 means the line was removed.
    EXPECT_EQ(c.SepetSatirSil(KopyaOlustur(who), lines[0], QStringLiteral("vazgeçildi")), 1);
    c.SepetVer2(carino, basket);
    ASSERT_EQ(basket.rowCount(), 2);
    // findRow gives -1 when no row holds the value, which proves the deleted line is gone.
    EXPECT_EQ(findRow(basket, "SIRANO", lines[0]), -1);
    EXPECT_EQ(real(basket, findRow(basket, "SIRANO", lines[1]), "MIKTAR"), 7);
    // Changing the quantity does not clear the tick, so lines[1] is the only ticked line when the
    // order is saved.
    EXPECT_EQ(integer(basket, findRow(basket, "SIRANO", lines[1]), "SEC"), 1);
    EXPECT_EQ(integer(basket, findRow(basket, "SIRANO", lines[2]), "SEC"), 0);
    EXPECT_EQ(real(basket, findRow(basket, "SIRANO", lines[2]), "MIKTAR"), 3);

    // The order takes the ticked line and leaves the unticked one; the counters follow.
    LocalTable orders, balances;
    c.OncekiSiparisler(carino, orders);
    c.BakiyelerVer2(carino, balances);
    // The counts taken before the order let the checks after it expect exactly one more of each,
    // whatever orders and balances the demo data already holds.
    const int ordersBefore = orders.rowCount(), balancesBefore = balances.rowCount();
    // value_or supplies a default TTusSonuclari when TusSonuclariVer returns no value, so Alindi
    // can still be read.
    const int receivedBefore = c.TusSonuclariVer(KopyaOlustur(who)).value_or(TTusSonuclari()).Alindi();
    const int balloonBefore = balloon(c, who, "BAKIYE");

    // The note is sent with spaces around it, and the SizinMesaj check below expects it back as
    // "Acil", without those spaces.
    ASSERT_TRUE(c.SiparisKaydetTolvek(KopyaOlustur(who), carino, 2, 2, QStringLiteral("  Acil  "), 0, 4, 0, {}));
    c.SepetVer2(carino, basket);
    // Only the unticked line stays in the basket after the order, and the SEPET counter drops to
    // match.
    ASSERT_EQ(basket.rowCount(), 1);
    EXPECT_EQ(integer(basket, 0, "SIRANO"), lines[2]);
    EXPECT_EQ(balloon(c, who, "SEPET"), 1);

    c.OncekiSiparisler(carino, orders);
    ASSERT_EQ(orders.rowCount(), ordersBefore + 1);
    const int idno = int(integer(orders, 0, "IDNO")); // newest first
    LocalTable detail;
    c.SiparisAyrintisi2(carino, idno, detail);
    // The order's detail holds just the ticked line, with the quantity 7 set by SepetGuncelle2.
    ASSERT_EQ(detail.rowCount(), 1);
    EXPECT_EQ(integer(detail, 0, "STOKNO"), stok[1]);
    EXPECT_EQ(real(detail, 0, "MIKTAR"), 7);
    // With a single detail line, the order's net total must equal that line's net amount within
    // rounding.
    EXPECT_NEAR(real(orders, 0, "NETTUTAR"), real(detail, 0, "NETTUTAR"), 0.005);
    const auto dip = c.SiparisAytintisiDip(carino, idno);
    ASSERT_TRUE(dip.has_value());
    EXPECT_EQ(dip->SizinMesaj(), QStringLiteral("Acil"));
    EXPECT_EQ(dip->Durumu(), QStringLiteral("Alındı"));
    // The counter read from TusSonuclariVer rises by exactly one, matching the state the new order
    // shows in Durumu.
    EXPECT_EQ(c.TusSonuclariVer(KopyaOlustur(who)).value_or(TTusSonuclari()).Alindi(), receivedBefore + 1);
    c.BakiyelerVer2(carino, balances);
    // The ordered line also appears as one new open-balance line, and the BAKIYE counter follows
    // it.
    EXPECT_EQ(balances.rowCount(), balancesBefore + 1);
    EXPECT_EQ(balloon(c, who, "BAKIYE"), balloonBefore + 1);

    // Nothing ticked: no order, nothing changes.
    EXPECT_FALSE(c.SiparisKaydetTolvek(KopyaOlustur(who), carino, 2, 2, {}, 0, 4, 0, {}));
    // A refused order adds nothing to the order list, and the unticked line stays in the basket.
    c.OncekiSiparisler(carino, orders);
    EXPECT_EQ(orders.rowCount(), ordersBefore + 1);
    c.SepetVer2(carino, basket);
    EXPECT_EQ(basket.rowCount(), 1);

    // Clearing the basket at the end leaves customer 1002's basket empty for later tests on the
    // shared server.
    EXPECT_EQ(c.SepetHepsiniSil(KopyaOlustur(who)), 1);
    c.SepetVer2(carino, basket);
    EXPECT_EQ(basket.rowCount(), 0);
}

TEST_F(RemoteBasket, OpenOrderBalancesChangeAndGo)
{
    const int carino = 1005;
    // The representative works on customer 1005. The second change below is a price change, which
    // the refusal test shows a dealer may not make.
    const TSonucBilgisi rep = representative(carino);
    TServerMethods1Client &c = client();
    LocalTable t;
    c.BakiyelerVer2(carino, t);
    // At least three lines are needed. a, b and d are their STOKHAR_NO keys, which still identify
    // the lines after the changes, unlike row positions.
    ASSERT_GE(t.rowCount(), 3);
    const int count = t.rowCount();
    const int a = int(integer(t, 0, "STOKHAR_NO")), b = int(integer(t, 1, "STOKHAR_NO")),
              d = int(integer(t, 2, "STOKHAR_NO"));
    // The first line's delivered quantity is kept because setting KALAN to 3 must make MIKTAR the
    // delivered amount plus 3; for example, 5 delivered gives MIKTAR 8.
    const double delivered = real(t, 0, "TESLIMEDILEN");
    // The second rate is kept to show afterwards that the price change leaves it alone.
    const double ind2 = real(t, 1, "INDIRIMORANI2");

    // New quantity still to deliver.
    EXPECT_EQ(c.BakiyeDegistir(KopyaOlustur(rep), int(integer(t, 0, "STOK_STOKNO")), int(integer(t, 0, "SIRANO")), a, 3,
                               3, text(t, 0, "BARKOD")),
              1);
    // New price and discount (senior representative only).
    EXPECT_EQ(c.BakiyeFiyatDegistir(KopyaOlustur(rep), 0, int(integer(t, 1, "SIRANO")), b, real(t, 1, "MIKTAR"),
                                    real(t, 1, "MIKTAR"), text(t, 1, "BARKOD"), 123.45, 12.5),
              1);
    // Cancel the third.
    EXPECT_EQ(c.BakiyeDuzenle(KopyaOlustur(rep), int(integer(t, 2, "STOK_STOKNO")), int(integer(t, 2, "SIRANO")), d,
                              real(t, 2, "MIKTAR"), real(t, 2, "KALAN"), text(t, 2, "BARKOD")),
              1);

    c.BakiyelerVer2(carino, t);
    // The cancelled line leaves the list, so there is one row fewer, and the other lines are found
    // again by key.
    EXPECT_EQ(t.rowCount(), count - 1);
    EXPECT_EQ(findRow(t, "STOKHAR_NO", d), -1);
    const int ra = findRow(t, "STOKHAR_NO", a), rb = findRow(t, "STOKHAR_NO", b);
    ASSERT_GE(ra, 0);
    ASSERT_GE(rb, 0);
    EXPECT_EQ(real(t, ra, "KALAN"), 3);
    EXPECT_EQ(real(t, ra, "MIKTAR"), delivered + 3);
    EXPECT_EQ(real(t, rb, "BIRIMFIYAT"), 123.45);
    EXPECT_EQ(real(t, rb, "INDIRIMORANI1"), 12.5);
    // The line's other discounts stay: the call carries only the price and the first rate.
    EXPECT_EQ(real(t, rb, "INDIRIMORANI2"), ind2);
    // The net amount applies the price, the 12.5 first rate and the unchanged second rate in turn.
    // For example, quantity 2 with a second rate of 0 gives 2 × 123.45 × 0.875 = 216.0375 before
    // IkiHaneYuvarla. The tolerance of 0.011 allows for rounding on both sides.
    EXPECT_NEAR(real(t, rb, "NETTUTAR"),
                IkiHaneYuvarla(real(t, rb, "MIKTAR") * 123.45 * (1 - 0.125) * (1 - ind2 / 100)), 0.011);
}

TEST_F(RemoteBasket, ABadRequestIsRefusedWithTheServersMessageAndChangesNothing)
{
    // Runs each case through expectRefused with the message it must carry. It then compares a
    // snapshot of four tables with the one taken before, so a refused call that still changed data
    // fails the test.
    const TSonucBilgisi dealer1 = dealer(); // BAYI1, customer 1001
    const int carino = dealer1.CARINO();
    // stranger is a TSonucBilgisi::Create record with Sirano 99999, used as a user the server must
    // not know.
    const TSonucBilgisi stranger = [] {
        TSonucBilgisi s = TSonucBilgisi::Create();
        s.setSirano(99999);
        return s;
    }();
    TServerMethods1Client &c = client();
    const int stokno = products(1).value(0);
    // The dealer's own line supplies basketLine for the update, tick and price cases, so those
    // cases reach validation on an existing line.
    add(c, dealer1, stokno, 2);

    LocalTable basket, balances, orders;
    c.BakiyelerVer2(carino, balances);
    ASSERT_GT(balances.rowCount(), 0);
    const int balanceLine = int(integer(balances, 0, "STOKHAR_NO"));
    c.SepetVer2(carino, basket);
    ASSERT_GT(basket.rowCount(), 0);
    const int basketLine = int(integer(basket, 0, "SIRANO"));
    LocalTable otherOrders;
    // Customer 1002's newest order serves as an order that carino does not own.
    c.OncekiSiparisler(1002, otherOrders);
    ASSERT_GT(otherOrders.rowCount(), 0);
    const int othersOrder = int(integer(otherOrders, 0, "IDNO"));
    // 1003's basket is part of the snapshot, so the refused delete and change of othersLine are
    // also shown to leave that basket as it was.
    const int otherCustomer = 1003; // has lines in its basket from the start
    LocalTable otherBasket;
    c.SepetVer2(otherCustomer, otherBasket);
    ASSERT_GT(otherBasket.rowCount(), 0);
    const int othersLine = int(integer(otherBasket, 0, "SIRANO"));
    // The representative session on carino is used for the price, discount and date cases, so
    // those cases are refused for their values and not for the caller's rights.
    const TSonucBilgisi rep = representative(carino);
    // Infinity and NaN are sent as real arguments to check that numbers which are not finite are
    // refused.
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    // snapshot rereads the four tables and joins their text, so any change to the basket,
    // balances, orders or the other basket shows as a different list.
    auto snapshot = [&] {
        c.SepetVer2(carino, basket);
        c.BakiyelerVer2(carino, balances);
        c.OncekiSiparisler(carino, orders);
        c.SepetVer2(otherCustomer, otherBasket);
        return tableText(basket) + tableText(balances) + tableText(orders) + tableText(otherBasket);
    };
    const QStringList before = snapshot();

    // Each case gives a name for SCOPED_TRACE, one call, and the message handed to expectRefused.
    struct Case
    {
        const char *what;
        std::function<void()> call;
        QString message;
    };
    // The cases cover unknown keys, quantities, prices, rates and ticks out of range, records of
    // other customers, dates given as numbers that are not days, and arguments of the wrong kind
    // sent through c.call.
    const Case cases[] = {
        {"unknown customer",
         [&] {
             LocalTable t;
             c.SepetVer2(424242, t);
         },
         "Cari bulunamadı"},
        {"unknown customer's statement",
         [&] {
             LocalTable t;
             c.CariEkstreVer(-1, t);
         },
         "Cari bulunamadı"},
        {"negative quantity", [&] { add(c, dealer1, stokno, -2); }, "Geçersiz miktar"},
        {"zero quantity", [&] { add(c, dealer1, stokno, 0); }, "Geçersiz miktar"},
        {"unknown product", [&] { add(c, dealer1, 987654, 1); }, "Stok bulunamadı"},
        {"another dealer's basket",
         [&] { c.SepetEkle2(KopyaOlustur(dealer1), 1002, stokno, {}, {}, 1, 20, 0, 0, 0, 0, 0, 0, 0); },
         "yetkiniz yok"},
        {"another customer's line deleted by a dealer", [&] { c.SepetSatirSil(KopyaOlustur(dealer1), othersLine, {}); },
         "yetkiniz yok"},
        {"another customer's line changed through one's own account",
         [&] { c.SepetGuncelle2(KopyaOlustur(dealer1), carino, 0, {}, {}, 1, 20, 0, 0, 0, othersLine, 0, 0, 0); },
         "Sepet satırı bulunamadı"},
        {"infinite price from a representative",
         [&] { c.SepetEkle2(KopyaOlustur(rep), carino, stokno, {}, {}, 1, 20, inf, 0, 0, 0, 0, 0, 0); },
         "Geçersiz fiyat"},
        {"absurd price on a changed line",
         [&] { c.SepetGuncelle2(KopyaOlustur(rep), carino, 0, {}, {}, 1, 20, 1e300, 0, 0, basketLine, 0, 0, 0); },
         "Geçersiz fiyat"},
        {"discount rate above 100",
         [&] { c.SepetEkle2(KopyaOlustur(rep), carino, stokno, {}, {}, 1, 20, 10, 150, 0, 0, 0, 0, 0); },
         "Geçersiz indirim"},
        {"report period that is not a date",
         [&] {
             LocalTable t;
             c.RaporAlinanSiparisler(KopyaOlustur(rep), nan, 46000, t);
         },
         "Geçersiz tarih"},
        {"best sellers up to no date",
         [&] {
             LocalTable t;
             c.RaporEnCokSatilanStoklar(KopyaOlustur(rep), 40000, inf, t);
         },
         "Geçersiz tarih"},
        {"PDF report for a day beyond the calendar", [&] { c.RaporGetir(7, 0, rep.Sirano(), 0, {}, 1e300, 1e300); },
         "Geçersiz tarih"},
        {"unknown user", [&] { c.SepetHepsiniSil(KopyaOlustur(stranger)); }, "Kullanıcı bulunamadı"},
        {"unknown basket line",
         [&] { c.SepetGuncelle2(KopyaOlustur(dealer1), carino, 0, {}, {}, 1, 20, 0, 0, 0, 777777, 0, 0, 0); },
         "Sepet satırı bulunamadı"},
        {"negative quantity on update",
         [&] { c.SepetGuncelle2(KopyaOlustur(dealer1), carino, 0, {}, {}, -1, 20, 0, 0, 0, basketLine, 0, 0, 0); },
         "Geçersiz miktar"},
        {"delete an unknown line", [&] { c.SepetSatirSil(KopyaOlustur(dealer1), 777777, {}); },
         "Sepet satırı bulunamadı"},
        {"tick value other than 0 or 1", [&] { c.SepetSecimGuncelle(basketLine, 2); }, "Geçersiz seçim"},
        {"order with an unknown delivery type",
         [&] { c.SiparisKaydetTolvek(KopyaOlustur(dealer1), carino, 99, 1, {}, 0, 1, 0, {}); }, "Teslim türü"},
        {"order with a cargo firm of another kind",
         [&] { c.SiparisKaydetTolvek(KopyaOlustur(dealer1), carino, 1, 1, {}, 0, 6, 0, {}); }, "Kargo firması"},
        {"another customer's order",
         [&] {
             LocalTable t;
             c.SiparisAyrintisi2(carino, othersOrder, t);
         },
         "bu cariye ait değil"},
        {"unknown invoice",
         [&] {
             LocalTable t;
             c.FaturaGetir(carino, 1, t);
         },
         "Fatura bulunamadı"},
        {"unknown collection", [&] { c.SanalposSiranoVer(1); }, "Tahsilat bulunamadı"},
        {"unknown card receipt", [&] { c.SAnalPosPdfVer(999999); }, "Sanal pos kaydı bulunamadı"},
        {"unknown document", [&] { c.BelgeIndir(999); }, "Belge bulunamadı"},
        {"unknown advert", [&] { c.AcilisREklamVer(999); }, "Reklam bulunamadı"},
        {"unknown report", [&] { c.RaporGetir(99, 0, dealer1.Sirano(), carino, {}, 0, 0); }, "Rapor bulunamadı"},
        {"unknown customer list",
         [&] {
             LocalTable t;
             c.CariSepetVer(representative(0), 99, t);
         },
         "Geçersiz liste kodu"},
        {"negative balance", [&] { c.BakiyeDegistir(KopyaOlustur(dealer1), 0, 0, balanceLine, -1, -1, {}); },
         "Geçersiz bakiye"},
        {"price change by a dealer",
         [&] { c.BakiyeFiyatDegistir(KopyaOlustur(dealer1), 0, 0, balanceLine, 1, 1, {}, 1, 0); },
         "Fiyat değiştirme yetkiniz yok"},
        {"balance of another customer", [&] { c.BakiyeDuzenle(representative(1002), 0, 0, balanceLine, 1, 1, {}); },
         "bu cariye ait değil"},
        {"unknown machine's contact record", [&] { c.MobilCariBilgisiGetir(0, QStringLiteral("YOK")); },
         "Bilgisayar kayıtlı değil"},
        {"mail without a machine id",
         [&] { c.MailGonserCari({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}); }, "boş olamaz"},
        // Wrong kinds on the wire: what travels where a record is expected is not one.
        {"a session that is not JSON", [&] { c.call(QStringLiteral("SepetSayisi"), {QStringLiteral("{bozuk")}); },
         "Oturum bilgisi okunamadı"},
        {"a number where a record is expected", [&] { c.call(QStringLiteral("SepetSayisi"), {42}); },
         "Oturum bilgisi beklenen biçimde değil"},
    };
    // The cases run in order on one client, so each one also shows that the refusal before it left
    // the call object usable.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        expectRefused(k.call, k.message);
    }

    // The same call object goes on working, and the data are as they were.
    EXPECT_EQ(snapshot(), before);
}
