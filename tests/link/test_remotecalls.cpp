// Every remote method the client calls, answered by the reference server through the client's call
// object: one call with valid arguments each, and a check on the shape of what comes back.
#include "tablechecks.h"

#include "tests/support/referenceserver.h"

#include <QDate>
#include <QSet>

using namespace velkor;
using namespace velkor::test;

namespace {

// Runs one check per remote method against the shared reference server, using demo-data keys that
// the client looks up first. facts() finds an order, an invoice, a card collection with its
// receipt, a product with a picture and a document. methodCases() maps each method name to a
// lambda that calls the method with those Facts and checks columns, row counts or the leading
// bytes of returned streams. The first test checks that the cases name each method of
// serverMethods() exactly once and runs them all on one call object. The second checks that
// repeating a call reuses its prepared command and leaves the session unchanged.
double dayNumber(const QDate &d)
{
    // Counts whole days from the origin date written here, so the origin gives 0 and the day after
    // it gives 1. The report methods below take their period bounds as numbers of this kind.
    return double(QDate(1899, 12, 30).daysTo(d));
}

// What the calls need from the demo data, found through the client itself.
struct Facts
{
    // dealer is the session from dealer(), and rep is representative(0); the cases copy them with
    // KopyaOlustur before each call.
    TSonucBilgisi dealer, rep;
    // carino is the dealer's own customer number, taken from the dealer session.
    int carino = 0;
    // 0 means the lookup in facts() found nothing. The first test asserts each of these is
    // positive, except collectionId, which is set together with cardReceipt.
    int orderId = 0, invoiceId = 0, collectionId = 0, cardReceipt = 0;
    int stokno = 0, documentNo = 0;
};

// The start of a stream's bytes that names its format.
bool startsWith(const std::optional<QByteArray> &bytes, const QByteArray &magic)
{
    // An empty optional counts as no match, so a stream without bytes never passes.
    return bytes && bytes->startsWith(magic);
}

void expectStream(const RemoteStream &s, const QList<QByteArray> &magics)
{
    // boy must be positive and equal the size of the stream data, so an empty or truncated answer
    // fails here.
    EXPECT_GT(s.boy, 0);
    EXPECT_EQ(s.stream.size(), s.boy);
    // bytes() must yield a value. The check passes when any one of the given prefixes starts the
    // bytes, and a failure prints the first eight bytes in hex.
    const std::optional<QByteArray> bytes = s.bytes();
    ASSERT_TRUE(bytes.has_value());
    bool known = false;
    for (const QByteArray &m : magics)
        known |= startsWith(bytes, m);
    EXPECT_TRUE(known) << bytes->left(8).toHex().toStdString();
}

// The columns and kinds expected of every product list, passed to expectColumns by the search,
// new-product and campaign cases.
const std::initializer_list<ExpectedColumn> kProductColumns = {
    {"STOK_STOKNO", kInt},      {"BARKOD", kText}, {"FINISHKOD", kText}, {"DPKOD", kText},       {"ADI", kText},
    {"MARKA", kText},           {"MODEL", kText},  {"OEM1", kText},      {"OEM4", kText},        {"OEMNO", kText},
    {"BARKOD_BARKODNO", kText}, {"KALAN", kReal},  {"KDV", kInt},        {"LISTEFIYAT1", kReal}, {"KAMPFIYAT", kReal},
    {"FIYAT", kReal},           {"IND1", kReal},   {"IND4", kReal},      {"INDIRIMYAZI", kText}, {"NETFIYAT", kReal},
    {"KDVDAHIL", kReal},        {"Y", kInt},       {"K", kInt},          {"DURUM", kInt},        {"RESIM", kInt}};

// The shared column set of basket lines, order details, open balances and the all-orders list.
const std::initializer_list<ExpectedColumn> kLineColumns = {{"SIRANO", kInt},         {"SEC", kInt},
                                                            {"STOKNO", kInt},         {"BARKOD", kText},
                                                            {"STOKADI", kText},       {"MIKTAR", kReal},
                                                            {"BIRIMFIYAT", kReal},    {"KDV", kInt},
                                                            {"INDIRIMORANI1", kReal}, {"INDIRIMORANI4", kReal},
                                                            {"INDIRIMYAZI", kText},   {"NETBIRIMFIYAT", kReal},
                                                            {"TUTAR", kReal},         {"INDIRIMTUTAR", kReal},
                                                            {"VERGITUTARI", kReal},   {"NETTUTAR", kReal},
                                                            {"KDVLITUTAR", kReal},    {"STOK_STOKNO", kInt},
                                                            {"STOKHAR_NO", kInt},     {"KALAN", kReal},
                                                            {"DURUM", kInt},          {"VERILISTARIHI", kDateTime}};

// The columns of the customer lists returned by CariAra and CariSepetVer.
const std::initializer_list<ExpectedColumn> kCustomerColumns = {
    {"CARINO", kInt}, {"CARIKOD", kText}, {"CARIADI", kText}, {"TLBAKIYE", kReal},
    {"SEPET", kInt},  {"ALINDI", kInt},   {"INDIRIM", kText}};

// method must equal a name from serverMethods(); check gets the shared client and the Facts found
// before the cases run.
struct MethodCase
{
    const char *method;
    std::function<void(TServerMethods1Client &, const Facts &)> check;
};

const QList<MethodCase> &methodCases()
{
    // Built once as a function-local static and returned by reference, so both loops in the first
    // test walk the same list in the same order.
    static const QList<MethodCase> cases = {
        {"BuyukGetir",
         [](TServerMethods1Client &c, const Facts &) {
             // A registered machine id yields a record with Varmi true and the second dealer's
             // fields; an unknown id still yields a value, with Varmi false.
             const auto s = c.BuyukGetir(QStringLiteral("DEMO-BAYI-2"));
             ASSERT_TRUE(s.has_value());
             EXPECT_TRUE(s->Varmi());
             EXPECT_EQ(s->ADI(), QStringLiteral("BAYI2"));
             EXPECT_EQ(s->MusteriTipi(), 4);
             EXPECT_EQ(s->CARINO(), 1002);
             EXPECT_EQ(s->BILGISAYARID(), QStringLiteral("DEMO-BAYI-2"));
             const auto unknown = c.BuyukGetir(QStringLiteral("KAYITSIZ-MAKINE"));
             ASSERT_TRUE(unknown.has_value());
             EXPECT_FALSE(unknown->Varmi());
         }},
        {"StokAraGetirTolvek",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.StokAraGetirTolvek(QStringLiteral("FREN"), KopyaOlustur(f.dealer), t);
             expectColumns(t, kProductColumns);
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"DepartmanlariVer",
         [](TServerMethods1Client &c, const Facts &) {
             // The answer is one string split on '|'. The first item is fixed, and at least one
             // more must follow it.
             const QStringList d = c.DepartmanlariVer().split(QLatin1Char('|'));
             EXPECT_GT(d.size(), 1);
             EXPECT_EQ(d.value(0), QStringLiteral("HEPSİ"));
         }},
        {"YenilerVer2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.YenilerVer2(f.carino, t);
             expectColumns(t, kProductColumns);
             EXPECT_GT(t.rowCount(), 0);
             // Every row of this list must have Y set to 1.
             for (qint64 y : intColumn(t, "Y"))
                 EXPECT_EQ(y, 1);
         }},
        {"KampanyaliVer2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.KampanyaliVer2(f.carino, 3, t);
             expectColumns(t, kProductColumns);
             EXPECT_GT(t.rowCount(), 0);
             for (int r = 0; r < t.rowCount(); ++r) {
                 // Every row of the campaign list must have K set to 1 and a positive KAMPFIYAT.
                 EXPECT_EQ(integer(t, r, "K"), 1);
                 EXPECT_GT(real(t, r, "KAMPFIYAT"), 0);
             }
         }},
        {"ResimVer5",
         [](TServerMethods1Client &c, const Facts &f) { expectStream(c.ResimVer5(f.stokno), {"\xFF\xD8\xFF"}); }},
        {"SepetVer2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.SepetVer2(f.carino, t);
             expectColumns(t, kLineColumns);
         }},
        {"SepetEkle2",
         [](TServerMethods1Client &c, const Facts &f) {
             // On a customer no other test in this table looks at, so the table stays order-free.
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1020);
             EXPECT_EQ(c.SepetEkle2(std::move(rep), 1020, f.stokno, {}, {}, 2, 20, 100, 10, 0, 0, 0, 0, 0), 1);
         }},
        {"SepetGuncelle2",
         [](TServerMethods1Client &c, const Facts &f) {
             // The update, delete and tick cases each add their own line to customer 1020 and take
             // the last row as that line, so none of them depends on the SepetEkle2 case having
             // run first.
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1020);
             c.SepetEkle2(KopyaOlustur(rep), 1020, f.stokno, {}, {}, 1, 20, 100, 0, 0, 0, 0, 0, 0);
             LocalTable t;
             c.SepetVer2(1020, t);
             ASSERT_GT(t.rowCount(), 0);
             const int line = int(integer(t, t.rowCount() - 1, "SIRANO"));
             EXPECT_EQ(c.SepetGuncelle2(std::move(rep), 1020, 0, {}, {}, 4, 20, 100, 0, 0, line, 0, 0, 0), 1);
         }},
        {"SepetSatirSil",
         [](TServerMethods1Client &c, const Facts &f) {
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1020);
             c.SepetEkle2(KopyaOlustur(rep), 1020, f.stokno, {}, {}, 1, 20, 100, 0, 0, 0, 0, 0, 0);
             LocalTable t;
             c.SepetVer2(1020, t);
             ASSERT_GT(t.rowCount(), 0);
             const int line = int(integer(t, t.rowCount() - 1, "SIRANO"));
             EXPECT_EQ(c.SepetSatirSil(std::move(rep), line, QStringLiteral("silindi")), 1);
         }},
        {"SepetHepsiniSil",
         [](TServerMethods1Client &c, const Facts &f) {
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             // Customer 1021 is kept apart, so clearing its basket does not touch the lines the
             // other cases put in 1020's. At least 1 is expected because a line was just added.
             rep.setCARINO(1021);
             c.SepetEkle2(KopyaOlustur(rep), 1021, f.stokno, {}, {}, 1, 20, 100, 0, 0, 0, 0, 0, 0);
             EXPECT_GE(c.SepetHepsiniSil(std::move(rep)), 1);
         }},
        {"SepetSecimGuncelle",
         [](TServerMethods1Client &c, const Facts &f) {
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1020);
             c.SepetEkle2(std::move(rep), 1020, f.stokno, {}, {}, 1, 20, 100, 0, 0, 0, 0, 0, 0);
             LocalTable t;
             c.SepetVer2(1020, t);
             ASSERT_GT(t.rowCount(), 0);
             const int line = int(integer(t, t.rowCount() - 1, "SIRANO"));
             c.SepetSecimGuncelle(line, 0);
             c.SepetVer2(1020, t);
             // After the tick is set to 0 the line stays listed, and its SEC reads 0.
             EXPECT_EQ(integer(t, findRow(t, "SIRANO", line), "SEC"), 0);
         }},
        {"TeslimVer",
         [](TServerMethods1Client &c, const Facts &) {
             LocalTable t;
             c.TeslimVer(t);
             expectColumns(t, {{"ID", kInt}, {"ADI", kText}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"KargoVer",
         [](TServerMethods1Client &c, const Facts &) {
             LocalTable t;
             c.KargoVer(t);
             expectColumns(t, {{"ID", kInt}, {"ADI", kText}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"KargolarVer",
         [](TServerMethods1Client &c, const Facts &) {
             LocalTable t;
             c.KargolarVer(2, t);
             // The argument 2 selects the kind of cargo list; the answer carries a warning column
             // besides the name and key.
             expectColumns(t, {{"ADI", kText}, {"SIRANO", kInt}, {"UYARI", kText}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"SiparisKaydetTolvek",
         [](TServerMethods1Client &c, const Facts &f) {
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             // Customer 1022 gets its own ticked line, so the order does not touch 1020's basket
             // or the dealer's orders. Delivery type 1 goes with cargo firm 1 here, while the
             // refusal test shows firm 6 is refused with type 1.
             rep.setCARINO(1022);
             c.SepetEkle2(KopyaOlustur(rep), 1022, f.stokno, {}, {}, 1, 20, 100, 0, 0, 0, 0, 0, 0);
             EXPECT_TRUE(c.SiparisKaydetTolvek(std::move(rep), 1022, 1, 1, QStringLiteral("not"), 0, 1, 0, {}));
         }},
        {"CariEkstreVer",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.CariEkstreVer(f.carino, t);
             expectColumns(t,
                           {{"TARIH", kDateTime},
                            {"TURADI", kText},
                            {"EVRAK", kText},
                            {"BORC", kReal},
                            {"ALACAK", kReal},
                            {"BAKIYE", kReal},
                            {"IDNO", kInt}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"OncekiSiparisler",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.OncekiSiparisler(f.carino, t);
             expectColumns(t,
                           {{"IDNO", kInt},
                            {"TARIH", kDateTime},
                            {"DURUM", kText},
                            {"NETTUTAR", kReal},
                            {"TUTAR", kReal},
                            {"VERGI", kReal}});
             // The order found by facts() must appear in the dealer's order list.
             EXPECT_GE(findRow(t, "IDNO", f.orderId), 0);
         }},
        {"SiparisAyrintisi2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.SiparisAyrintisi2(f.carino, f.orderId, t);
             expectColumns(t, kLineColumns);
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"SiparisAytintisiDip",
         [](TServerMethods1Client &c, const Facts &f) {
             const auto d = c.SiparisAytintisiDip(f.carino, f.orderId);
             ASSERT_TRUE(d.has_value());
             // The footer record must name both a state and a delivery kind.
             EXPECT_FALSE(d->Durumu().isEmpty());
             EXPECT_FALSE(d->TeslimCinsi().isEmpty());
         }},
        {"FaturaGetir",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.FaturaGetir(f.carino, f.invoiceId, t);
             expectColumns(t,
                           {{"STOKADI", kText},
                            {"STOKHAR_MIKTAR", kReal},
                            {"STOKHAR_NETTLTUTAR", kReal},
                            {"KDV", kInt},
                            {"EVRAKNO", kText},
                            {"STOKHAR_HAREKETTARIHI", kDateTime}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"FaturaAltGetir",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.FaturaAltGetir(f.invoiceId, t);
             expectColumns(t,
                           {{"TOPLAM", kReal},
                            {"TOPLAMINDIRIM", kReal},
                            {"MATRAH", kReal},
                            {"KDVTUTAR", kReal},
                            {"KDVDAHIL", kReal}});
             // Exactly one totals row is expected, with KDVDAHIL equal to MATRAH plus KDVTUTAR
             // within rounding.
             ASSERT_EQ(t.rowCount(), 1);
             EXPECT_NEAR(real(t, 0, "KDVDAHIL"), real(t, 0, "MATRAH") + real(t, 0, "KDVTUTAR"), 0.005);
         }},
        {"Tahsilat",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.Tahsilat(f.collectionId, t);
             expectColumns(t, {{"Tarih", kDateTime}, {"Cins", kText}, {"Tutar", kReal}});
             // A collection key yields exactly one row.
             EXPECT_EQ(t.rowCount(), 1);
         }},
        {"SanalposSiranoVer",
         [](TServerMethods1Client &c, const Facts &f) {
             // The collection found by facts() must give back the same receipt number that facts()
             // recorded for it.
             EXPECT_EQ(c.SanalposSiranoVer(f.collectionId), f.cardReceipt);
         }},
        {"SAnalPosPdfVer",
         [](TServerMethods1Client &c, const Facts &f) { expectStream(c.SAnalPosPdfVer(f.cardReceipt), {"%PDF"}); }},
        {"BakiyelerVer2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.BakiyelerVer2(f.carino, t);
             expectColumns(t, kLineColumns);
             // Every line in the open-balance list must have something still to deliver.
             for (int r = 0; r < t.rowCount(); ++r)
                 EXPECT_GT(real(t, r, "KALAN"), 0);
         }},
        // The three balance changes are exercised with their effects in test_remotebasket.cpp; here
        // each is answered on a balance line of a customer of its own.
        {"BakiyeDuzenle",
         [](TServerMethods1Client &c, const Facts &f) {
             // Each of the three balance cases rereads customer 1023's list and uses its current
             // first line. BakiyeDuzenle removes a line, so the list needs at least two lines for
             // the later cases to find one.
             LocalTable t;
             c.BakiyelerVer2(1023, t);
             ASSERT_GT(t.rowCount(), 0);
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1023);
             EXPECT_EQ(c.BakiyeDuzenle(std::move(rep), int(integer(t, 0, "STOK_STOKNO")), 0,
                                       int(integer(t, 0, "STOKHAR_NO")), real(t, 0, "MIKTAR"), real(t, 0, "KALAN"),
                                       text(t, 0, "BARKOD")),
                       1);
         }},
        {"BakiyeDegistir",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.BakiyelerVer2(1023, t);
             ASSERT_GT(t.rowCount(), 0);
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1023);
             EXPECT_EQ(c.BakiyeDegistir(std::move(rep), int(integer(t, 0, "STOK_STOKNO")), 0,
                                        int(integer(t, 0, "STOKHAR_NO")), 1, 1, text(t, 0, "BARKOD")),
                       1);
         }},
        {"BakiyeFiyatDegistir",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.BakiyelerVer2(1023, t);
             ASSERT_GT(t.rowCount(), 0);
             TSonucBilgisi rep = KopyaOlustur(f.rep);
             rep.setCARINO(1023);
             // A representative session is used because price changes are refused for dealers.
             EXPECT_EQ(c.BakiyeFiyatDegistir(std::move(rep), 0, 0, int(integer(t, 0, "STOKHAR_NO")),
                                             real(t, 0, "MIKTAR"), real(t, 0, "MIKTAR"), text(t, 0, "BARKOD"), 99.5, 5),
                       1);
         }},
        {"TumSiparislerVer",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable all, one;
             // A product number of 0 lists every line. The first row's product then filters a
             // second call, and every row of that call must carry it.
             c.TumSiparislerVer(f.carino, 0, all);
             expectColumns(all, kLineColumns);
             ASSERT_GT(all.rowCount(), 0);
             const qint64 stokno = integer(all, 0, "STOKNO");
             c.TumSiparislerVer(f.carino, int(stokno), one);
             EXPECT_GT(one.rowCount(), 0);
             for (qint64 s : intColumn(one, "STOKNO"))
                 EXPECT_EQ(s, stokno);
         }},
        {"RaporAlinanSiparisler",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             const QDate today = QDate::currentDate();
             // The period runs from 365 days before today up to today, both given as dayNumber
             // values.
             c.RaporAlinanSiparisler(KopyaOlustur(f.rep), dayNumber(today.addDays(-365)), dayNumber(today), t);
             // In this report IDNO is expected as a real, not the integer it is in the order list.
             expectColumns(t,
                           {{"SATICIADI", kText},
                            {"IDNO", kReal},
                            {"TARIH", kDate},
                            {"CARIADI", kText},
                            {"NETTUTAR", kReal},
                            {"TUTAR", kReal}});
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"RaporEnCokSatilanStoklar",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             const QDate today = QDate::currentDate();
             c.RaporEnCokSatilanStoklar(KopyaOlustur(f.rep), dayNumber(today.addDays(-365)), dayNumber(today), t);
             expectColumns(t, {{"BARKOD", kText}, {"ADI", kText}, {"MIKTAR", kReal}, {"TUTAR", kReal}});
             ASSERT_GT(t.rowCount(), 1);
             // Only the first and last rows are compared, so this checks the two ends of the
             // descending order and not every pair.
             EXPECT_GE(real(t, 0, "MIKTAR"), real(t, t.rowCount() - 1, "MIKTAR")); // best sellers first
         }},
        {"CariAra",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.CariAra(KopyaOlustur(f.rep), QStringLiteral("OTO"), t);
             expectColumns(t, kCustomerColumns);
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"SepetSayisi",
         [](TServerMethods1Client &c, const Facts &f) { EXPECT_GE(c.SepetSayisi(KopyaOlustur(f.rep)), 1); }},
        {"TusSonuclariVer",
         [](TServerMethods1Client &c, const Facts &f) {
             const auto t = c.TusSonuclariVer(KopyaOlustur(f.rep));
             ASSERT_TRUE(t.has_value());
             // At least one of the six state counters must be above zero for the representative.
             EXPECT_GT(t->Alindi() + t->Onaylandi() + t->Goruldu() + t->Hazirlandi() + t->ParcaliHazirlandi() +
                           t->SevkEdildi(),
                       0);
         }},
        {"CariSepetVer",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.CariSepetVer(KopyaOlustur(f.rep), 2, t);
             expectColumns(t, kCustomerColumns);
             EXPECT_GT(t.rowCount(), 0);
         }},
        {"RaporGetir",
         [](TServerMethods1Client &c, const Facts &f) {
             const QDate today = QDate::currentDate();
             // Report 6 runs for today only, with the representative's Sirano and the dealer's
             // customer, and must come back as a stream starting with %PDF.
             expectStream(
                 c.RaporGetir(6, 0, f.rep.Sirano(), f.carino, QStringLiteral("."), dayNumber(today), dayNumber(today)),
                 {"%PDF"});
         }},
        {"CariDurumVer",
         [](TServerMethods1Client &c, const Facts &f) { EXPECT_TRUE(c.CariDurumVer(f.carino).contains("TL")); }},
        {"CariVadeGunGecmismiBul",
         [](TServerMethods1Client &c, const Facts &f) {
             // Empty when nothing is overdue, else a sentence naming the amount.
             const QString s = c.CariVadeGunGecmismiBul(f.carino);
             EXPECT_TRUE(s.isEmpty() || s.contains("TL")) << s.toStdString();
         }},
        {"BalonGetir",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.BalonGetir(KopyaOlustur(f.dealer), t);
             expectColumns(t,
                           {{"SEPET", kInt}, {"YENI", kInt}, {"KAMPANYA", kInt}, {"DUYURU", kInt}, {"BAKIYE", kReal}});
             // The client reads the counts by position, in this order.
             ASSERT_EQ(t.columnCount(), 5);
             // The names are checked against fixed positions because the client reads the counters
             // by index and not by name.
             const char *const order[] = {"SEPET", "YENI", "KAMPANYA", "DUYURU", "BAKIYE"};
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(t.fieldIndex(QString::fromLatin1(order[i])), i) << order[i];
             ASSERT_EQ(t.rowCount(), 1);
             LocalTable list;
             c.SepetVer2(f.carino, list);
             // Each counter must equal the row count of the list it stands for. DUYURU at index 3
             // has no list to compare with, and BAKIYE at index 4 is read as a real.
             EXPECT_EQ(t.intValue(0, 0), list.rowCount());
             c.YenilerVer2(f.carino, list);
             EXPECT_EQ(t.intValue(0, 1), list.rowCount());
             c.KampanyaliVer2(f.carino, 3, list);
             EXPECT_EQ(t.intValue(0, 2), list.rowCount());
             c.BakiyelerVer2(f.carino, list);
             EXPECT_EQ(t.realValue(0, 4), list.rowCount());
         }},
        {"AcilisEkranlarVer2",
         [](TServerMethods1Client &c, const Facts &) {
             const auto all = c.AcilisEkranlarVer2();
             ASSERT_TRUE(all.has_value());
             // The number of opening screens must equal AcilisReklamAdet, so the client's count
             // and the list agree.
             ASSERT_EQ(all->Ekranlar().size(), c.AcilisReklamAdet());
             for (int i = 0; i < all->Ekranlar().size(); ++i) {
                 const TAcilisEkran &e = all->Ekranlar()[i];
                 EXPECT_FALSE(e.Baslik().isEmpty());
                 // Resim holds hex text, which is decoded before its leading bytes are checked.
                 EXPECT_TRUE(QByteArray::fromHex(e.Resim().toLatin1()).startsWith("\xFF\xD8"));
                 // Fetching advert i by itself must return the same record as the ith entry of the
                 // full list.
                 EXPECT_EQ(c.AcilisREklamVer(i), e); // one advert by its place, counting from 0
             }
         }},
        {"KayanYaziGetir", [](TServerMethods1Client &c, const Facts &) { EXPECT_FALSE(c.KayanYaziGetir().isEmpty()); }},
        {"BannerResimVer",
         [](TServerMethods1Client &c, const Facts &) {
             expectStream(c.BannerResimVer(), {"GIF87a", "GIF89a"});
         }},
        {"BannerResimVer2",
         [](TServerMethods1Client &c, const Facts &) {
             expectStream(c.BannerResimVer2(), {"GIF87a", "GIF89a"});
         }},
        {"BannerResimVer3",
         [](TServerMethods1Client &c, const Facts &) {
             // BannerResimVer3 accepts more leading-byte prefixes than the other two banner calls.
             expectStream(c.BannerResimVer3(), {"BM", "GIF8", "\xFF\xD8", "\x89PNG"});
         }},
        {"AcilisReklamAdet", [](TServerMethods1Client &c, const Facts &) { EXPECT_GT(c.AcilisReklamAdet(), 0); }},
        {"AcilisREklamVer",
         [](TServerMethods1Client &c, const Facts &) {
             // Index 0 is the first advert, as the opening-screens case counts from 0.
             const auto e = c.AcilisREklamVer(0);
             ASSERT_TRUE(e.has_value());
             EXPECT_GT(e->SiraNo(), 0);
             EXPECT_FALSE(e->Arama().isEmpty());
         }},
        {"DosyaListesi2",
         [](TServerMethods1Client &c, const Facts &f) {
             LocalTable t;
             c.DosyaListesi2(t);
             expectColumns(t, {{"SIRANO", kInt}, {"ACIKLAMA", kText}, {"DOSYAYOL", kText}});
             // The document found by facts() must be in the list.
             EXPECT_GE(findRow(t, "SIRANO", f.documentNo), 0);
         }},
        {"BelgeIndir",
         [](TServerMethods1Client &c, const Facts &f) {
             const RemoteDocument d = c.BelgeIndir(f.documentNo);
             EXPECT_FALSE(d.adi.isEmpty());
             // The document must carry a name, and its stream must start with one of three
             // prefixes.
             expectStream(d, {"%PDF", "PK", "\xFF\xD8"});
         }},
        {"MobilCariBilgisiGetir",
         [](TServerMethods1Client &c, const Facts &f) {
             const auto m = c.MobilCariBilgisiGetir(0, QStringLiteral("DEMO-BAYI-1"));
             ASSERT_TRUE(m.has_value());
             // The machine id DEMO-BAYI-1 must map to the dealer customer found by facts().
             // TLBAKIYE must equal TLBORC minus TLALACAK within 0.005.
             EXPECT_EQ(m->CARINO(), f.carino);
             EXPECT_EQ(m->KULLANICIADI(), QStringLiteral("BAYI1"));
             EXPECT_FALSE(m->CARIADI().isEmpty());
             EXPECT_NEAR(m->TLBAKIYE(), m->TLBORC() - m->TLALACAK(), 0.005);
         }},
        {"MailGonserCari",
         [](TServerMethods1Client &c, const Facts &) {
             // A machine id not known to the server, with all sixteen text arguments filled; the
             // refusal test shows that an empty machine id is refused.
             EXPECT_EQ(c.MailGonserCari(QStringLiteral("YENI-MAKINE"), QStringLiteral("Kayıt"), "Firma", "Adres 1",
                                        "Adres 2", "Ilce", "Sehir", "0212", "0212", "VD", "123", "Yetkili", "KULL",
                                        "1234", "a@b.c", "Ambar"),
                       1);
         }},
        {"MailGonserCariNormal",
         [](TServerMethods1Client &c, const Facts &) {
             EXPECT_EQ(c.MailGonserCariNormal(QStringLiteral("DEMO-BAYI-1"), QStringLiteral("Şifre"), "Firma", "", "",
                                              "", "", "", "", "", "", "", "BAYI1", "", "a@b.c", "", "Konu"),
                       1);
         }},
    };
    return cases;
}

class RemoteCalls : public SharedReferenceServer
{
protected:
    Facts facts()
    {
        // Each lookup leaves its field at 0 when nothing is found. The test asserts the fields
        // afterwards, so a change in the demo data shows up as a failed assertion and not as a
        // call with key 0.
        Facts f;
        f.dealer = dealer();
        f.carino = f.dealer.CARINO();
        f.rep = representative(0);
        TServerMethods1Client &c = client();

        LocalTable t;
        c.OncekiSiparisler(f.carino, t);
        // The first row of the order list supplies orderId.
        if (t.rowCount() > 0)
            f.orderId = int(integer(t, 0, "IDNO"));

        // An invoice of the dealer, and a card collection of any customer (with its receipt).
        for (int carino = f.carino; carino < f.carino + 24 && !f.cardReceipt; ++carino) {
            c.CariEkstreVer(carino, t);
            for (int r = 0; r < t.rowCount(); ++r) {
                const QString kind = text(t, r, "TURADI");
                const int id = int(integer(t, r, "IDNO"));
                if (carino == f.carino && kind == QStringLiteral("Satış Faturası") && !f.invoiceId)
                    f.invoiceId = id;
                if (kind == QStringLiteral("Tahsilat") && !f.cardReceipt) {
                    // A collection counts only when SanalposSiranoVer returns a positive receipt,
                    // so collections without one are passed over.
                    if (const int pos = c.SanalposSiranoVer(id); pos > 0) {
                        f.collectionId = id;
                        f.cardReceipt = pos;
                    }
                }
            }
        }
        // A search on a single space; the first row with RESIM equal to 1 supplies stokno for the
        // picture and basket cases.
        c.StokAraGetirTolvek(QStringLiteral(" "), KopyaOlustur(f.dealer), t);
        for (int r = 0; r < t.rowCount() && !f.stokno; ++r)
            if (integer(t, r, "RESIM") == 1)
                f.stokno = int(integer(t, r, "STOK_STOKNO"));
        c.DosyaListesi2(t);
        // The first listed document supplies documentNo.
        if (t.rowCount() > 0)
            f.documentNo = int(integer(t, 0, "SIRANO"));
        return f;
    }
};

} // namespace

TEST_F(RemoteCalls, EveryCalledMethodGivesASoundAnswer)
{
    const Facts f = facts();
    // Every case below needs these keys, so a missing one stops the test before any case runs.
    ASSERT_GT(f.orderId, 0);
    ASSERT_GT(f.invoiceId, 0);
    ASSERT_GT(f.cardReceipt, 0);
    ASSERT_GT(f.stokno, 0);
    ASSERT_GT(f.documentNo, 0);

    // The cases name every method the client calls, each once.
    QSet<QString> covered;
    // The first loop catches duplicate names, and the second catches methods of serverMethods()
    // that have no case. Names are compared as QString.
    for (const MethodCase &m : methodCases()) {
        EXPECT_FALSE(covered.contains(QString::fromLatin1(m.method))) << m.method;
        covered.insert(QString::fromLatin1(m.method));
    }
    for (const MethodDesc &m : serverMethods())
        EXPECT_TRUE(covered.contains(m.name)) << "no case for " << m.name.toStdString();

    // One call object for all of them, as one action would: every method is prepared once and
    // an error of one case does not spoil the next.
    TServerMethods1Client &c = client();
    for (const MethodCase &m : methodCases()) {
        SCOPED_TRACE(m.method);
        // A thrown exception becomes a failure of that case alone, so later cases still run; an
        // ASSERT inside a lambda only returns from that lambda.
        try {
            m.check(c, f);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(RemoteCalls, ASessionArgumentIsACopyAndTheSameMethodCanBeCalledAgain)
{
    const TSonucBilgisi session = dealer();
    // before is a copy taken ahead of the calls, and each call gets a fresh KopyaOlustur copy, so
    // the final check shows the calls left session itself unchanged.
    const TSonucBilgisi before = session;
    TServerMethods1Client &c = client();
    LocalTable first, second;
    c.StokAraGetirTolvek(QStringLiteral("FILTRE"), KopyaOlustur(session), first);
    // The count after the first call is the baseline; the second, identical call must not prepare
    // another command.
    const int prepared = c.preparedCommandCount();
    c.StokAraGetirTolvek(QStringLiteral("FILTRE"), KopyaOlustur(session), second);
    EXPECT_EQ(c.preparedCommandCount(), prepared);
    // Repeating the same search must return the same table text.
    EXPECT_EQ(tableText(first), tableText(second));
    EXPECT_EQ(session, before);
}
