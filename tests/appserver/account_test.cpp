/*
 * Tests the account-facing server methods against the demo store: statements and the invoices and
 * collections they open, edits to open balance lines, binary streams and their reported lengths,
 * opening adverts, representatives' customer lists and counts, PDF reports, Turkish ordering of
 * names, overdue text and stored mails. Each test calls through methods() and checks the results
 * against each other or against direct SQL through store(), so every expectation depends on the
 * demo data keeping the shape asserted here. Sessions come from dealer() or from session() with a
 * machine id, and several tests write to the store before they check it.
 */
#include "demofixture.h"

#include "appserver/methodsupport.h"
#include "appserver/servererror.h"
#include "common/turkishcollation.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

using namespace velkor::appserver;
using velkor::appserver::testing::DemoStoreTest;
using velkor::appserver::testing::kDemoToday;

namespace {

// Empty subclass that gives this file's tests their own suite name while they use the
// DemoStoreTest fixture.
class AccountTest : public DemoStoreTest
{};

// Checks only the two ends of the bytes: the PDF header at the start, and the end-of-file marker
// at the end once trailing whitespace is trimmed. The body is not inspected.
bool isPdf(const QByteArray &b)
{
    return b.startsWith("%PDF-") && b.trimmed().endsWith("%%EOF");
}

TEST_F(AccountTest, StatementLinesOpenTheirInvoicesAndCollections)
{
    const int carino = dealer().CARINO;
    const RowSet ekstre = methods().CariEkstreVer(carino);
    ASSERT_GT(ekstre.rowCount(), 3);
    int invoices = 0, collections = 0;
    // BAKIYE must equal the running sum of BORC minus ALACAK over all rows so far. For example,
    // rows 100/0 and then 0/40 must show 100 and then 60.
    double running = 0;
    for (int r = 0; r < ekstre.rowCount(); ++r) {
        const QString tur = ekstre.value(r, "TURADI").toString();
        const int id = ekstre.value(r, "IDNO").toInt();
        const double borc = ekstre.value(r, "BORC").toDouble(), alacak = ekstre.value(r, "ALACAK").toDouble();
        running += borc - alacak;
        EXPECT_NEAR(ekstre.value(r, "BAKIYE").toDouble(), running, 1e-6);
        // Any type name containing Fatura counts as an invoice, and exactly Tahsilat or Tediye
        // counts as a collection. Other rows only feed the running balance.
        if (tur.contains("Fatura")) {
            ++invoices;
            const RowSet lines = methods().FaturaGetir(carino, id);
            EXPECT_GT(lines.rowCount(), 0);
            for (const char *c : {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI", "EVRAKNO",
                                  "STOKHAR_VADE", "STOKHAR_MIKTAR", "OEMNO"})
                EXPECT_GE(lines.indexOf(c), 0) << c;
            const RowSet alt = methods().FaturaAltGetir(id);
            // The invoice footer's VAT-inclusive total must match the statement debit, and base
            // plus VAT must match that total. Both checks allow 0.011, so a one-cent rounding
            // difference still passes.
            EXPECT_NEAR(alt.value(0, "KDVDAHIL").toDouble(), borc, 0.011);
            EXPECT_NEAR(alt.value(0, "MATRAH").toDouble() + alt.value(0, "KDVTUTAR").toDouble(),
                        alt.value(0, "KDVDAHIL").toDouble(), 0.011);
        } else if (tur == "Tahsilat" || tur == "Tediye") {
            ++collections;
            const RowSet t = methods().Tahsilat(id);
            ASSERT_EQ(t.rowCount(), 1);
            // max of debit and credit picks the filled side when the other is zero. For example, 0
            // and 250 give 250.
            EXPECT_DOUBLE_EQ(t.value(0, "Tutar").toDouble(), std::max(borc, alacak));
            EXPECT_GE(t.indexOf(QStringLiteral("Açıklama")), 0);
            // A receipt is fetched only when SanalposSiranoVer answers a positive number. Its
            // reported length must equal the bytes returned.
            const int pos = methods().SanalposSiranoVer(id);
            if (pos > 0) {
                qint64 boy = 0;
                const QByteArray pdf = methods().SAnalPosPdfVer(pos, boy);
                EXPECT_EQ(boy, pdf.size());
                EXPECT_TRUE(isPdf(pdf));
            }
        }
    }
    EXPECT_GT(invoices, 0);
    EXPECT_GT(collections, 0);
    // Another dealer's invoice is not shown to this one.
    const int foreign = store().scalar("SELECT min(idno) FROM invoices WHERE carino<>?", {carino}).toInt();
    EXPECT_THROW(methods().FaturaGetir(carino, foreign), ServerError);
}

TEST_F(AccountTest, BalanceChangesApplyToTheNamedLine)
{
    const TSonucBilgisi d = dealer();
    RowSet open = methods().BakiyelerVer2(d.CARINO);
    ASSERT_GE(open.rowCount(), 2);
    for (const char *c :
         {"STOK_STOKNO", "SIRANO", "STOKHAR_NO", "MIKTAR", "KALAN", "BARKOD", "ACIKLAMA", "FINISHKOD", "MARKA", "MODEL",
          "TESLIMEDILEN", "ELDEKI", "INDIRIMORANI1", "BIRIMFIYAT", "IDNO", "ILKFIYAT"})
        EXPECT_GE(open.indexOf(c), 0) << c;
    const int first = open.value(0, "STOKHAR_NO").toInt();
    const int second = open.value(1, "STOKHAR_NO").toInt();
    const double delivered = open.value(0, "TESLIMEDILEN").toDouble();
    // Refetches the open list into open and returns the row of the given line number, or -1 once
    // the line is gone. Later checks read open, so they must follow a call to this lambda.
    auto row = [&](int line) {
        open = methods().BakiyelerVer2(d.CARINO);
        for (int r = 0; r < open.rowCount(); ++r)
            if (open.value(r, "STOKHAR_NO").toInt() == line)
                return r;
        return -1;
    };

    // Setting the first line's remainder to 4 must leave KALAN at 4 and raise MIKTAR to the
    // already delivered amount plus 4. For example, 2 delivered gives 6.
    EXPECT_EQ(methods().BakiyeDegistir(d, open.value(0, "STOK_STOKNO").toInt(), first, first, 4, 4, ""), 1);
    int r = row(first);
    ASSERT_GE(r, 0);
    EXPECT_DOUBLE_EQ(open.value(r, "KALAN").toDouble(), 4);
    EXPECT_DOUBLE_EQ(open.value(r, "MIKTAR").toDouble(), delivered + 4);

    // The price change is made by the DEMO-TEMSILCI-2 session pointed at the dealer's account. A
    // dealer's own price change is among the requests that must throw in the basket tests.
    TSonucBilgisi senior = session("DEMO-TEMSILCI-2");
    senior.CARINO = d.CARINO;
    EXPECT_EQ(methods().BakiyeFiyatDegistir(senior, 0, first, first, 1, 1, "", 123.45, 12), 1);
    r = row(first);
    EXPECT_DOUBLE_EQ(open.value(r, "BIRIMFIYAT").toDouble(), 123.45);
    EXPECT_DOUBLE_EQ(open.value(r, "INDIRIMORANI1").toDouble(), 12);

    // After BakiyeDuzenle on the first line, that line must vanish from the open list while the
    // second stays. This shows only the named line is touched.
    EXPECT_EQ(methods().BakiyeDuzenle(d, 0, first, first, 1, 1, ""), 1);
    EXPECT_EQ(row(first), -1);
    EXPECT_GE(row(second), 0);
}

TEST_F(AccountTest, StreamsCarryTheirExactLengthsAndReadableContent)
{
    qint64 size = -1;
    const QByteArray header = methods().BannerResimVer(size);
    EXPECT_EQ(size, header.size());
    // QImageReader needs a device, so the bytes are wrapped in a QBuffer. An image count above 1
    // means the GIF has several frames.
    QBuffer hb(const_cast<QByteArray *>(&header));
    QImageReader gif(&hb, "gif");
    EXPECT_GT(gif.imageCount(), 1);
    EXPECT_EQ(gif.size(), QSize(519, 123));

    const QByteArray top = methods().BannerResimVer2(size);
    EXPECT_EQ(size, top.size());
    // GIF89a and BM are the GIF and BMP file signatures. The bitmap is also decoded to show it is
    // whole.
    EXPECT_TRUE(top.startsWith("GIF89a"));
    const QByteArray bottom = methods().BannerResimVer3(size);
    EXPECT_EQ(size, bottom.size());
    EXPECT_TRUE(bottom.startsWith("BM"));
    EXPECT_FALSE(QImage::fromData(bottom, "BMP").isNull());

    const RowSet docs = methods().DosyaListesi2();
    ASSERT_GE(docs.rowCount(), 3);
    for (int r = 0; r < docs.rowCount(); ++r) {
        QString name;
        // Each document is fetched by its SIRANO, and the returned name must be the tail of its
        // DOSYAYOL. The content is then checked by extension: PDF markers, the PK zip signature
        // for xlsx, or otherwise any image Qt can decode.
        const QByteArray bytes = methods().BelgeIndir(docs.value(r, "SIRANO").toInt(), size, name);
        EXPECT_EQ(size, bytes.size());
        EXPECT_TRUE(docs.value(r, "DOSYAYOL").toString().endsWith(name));
        if (name.endsWith(".pdf")) {
            EXPECT_TRUE(isPdf(bytes)) << name.toStdString();
        } else if (name.endsWith(".xlsx")) {
            EXPECT_TRUE(bytes.startsWith("PK")) << name.toStdString();
        } else {
            EXPECT_FALSE(QImage::fromData(bytes).isNull()) << name.toStdString();
        }
    }

    const TSonucBilgisi rep = session("DEMO-TEMSILCI-2");
    // Report 6 is asked both for no customer (0) and for 1001, the dealer account number checked
    // in the catalogue tests.
    for (int carino : {0, 1001}) {
        const QByteArray pdf = methods().RaporGetir(6, 6, rep.Sirano, carino, ".", 46184, 46184, size);
        EXPECT_EQ(size, pdf.size());
        EXPECT_TRUE(isPdf(pdf));
    }
    // Report 7 is asked over a wider range of day numbers, with a seller name in place of the "."
    // used above.
    const QByteArray table = methods().RaporGetir(7, 7, rep.Sirano, 1001, "AHMET YILMAZ", 46000, 46184, size);
    EXPECT_TRUE(isPdf(table));
}

TEST_F(AccountTest, AdvertsAndAnnouncementsLeadToTheirKeys)
{
    const TAcilisEkranlariki all = methods().AcilisEkranlarVer2();
    // The count must equal the full list's size, so index i of AcilisREklamVer runs over the same
    // entries in the same order as Ekranlar.
    ASSERT_EQ(all.Ekranlar.size(), methods().AcilisReklamAdet());
    QStringList keys;
    for (int i = 0; i < all.Ekranlar.size(); ++i) {
        const TAcilisEkran one = methods().AcilisREklamVer(i);
        EXPECT_EQ(one.Arama, all.Ekranlar[i].Arama);
        keys << one.Arama;
        // Resim holds the picture as hex text. It is turned back into bytes, which must open as a
        // JPEG.
        EXPECT_FALSE(QImage::fromData(QByteArray::fromHex(one.Resim.toLatin1()), "JPG").isNull());
    }
    EXPECT_TRUE(keys.contains("#KAMPANYA#"));
    EXPECT_TRUE(keys.contains(QStringLiteral("#YENİ#")));
    // A plain key is a search that finds something.
    for (const QString &k : keys) {
        // Keys starting with # are skipped. Only plain keys are run through the product search
        // with the dealer's session.
        if (!k.startsWith('#')) {
            EXPECT_GT(methods().StokAraGetirTolvek(k, dealer()).rowCount(), 0) << k.toStdString();
        }
    }
    // The scrolling text must have some non-blank content.
    EXPECT_FALSE(methods().KayanYaziGetir().trimmed().isEmpty());
}

TEST_F(AccountTest, RepresentativesSeeTheirCustomersAndCountsFollowTheData)
{
    const TSonucBilgisi rep1 = session("DEMO-TEMSILCI-1");
    const TSonucBilgisi rep2 = session("DEMO-TEMSILCI-2");
    const RowSet mine = methods().CariAra(rep1, "");
    const RowSet all = methods().CariAra(rep2, "");
    EXPECT_GT(mine.rowCount(), 0);
    // DEMO-TEMSILCI-1 must see a strict subset-sized list compared with DEMO-TEMSILCI-2, which the
    // report test below treats as the senior view.
    EXPECT_LT(mine.rowCount(), all.rowCount());
    for (const char *c : {"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI",
                          "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI", "IL", "ILCE", "VERGINO"})
        EXPECT_GE(all.indexOf(c), 0) << c;
    // A lower-case query written with Turkish letters must find exactly one demo customer.
    EXPECT_EQ(methods().CariAra(rep2, QStringLiteral("öztürk")).rowCount(), 1);

    // SepetSayisi must agree with list 1 of CariSepetVer. Emptying the dealer's basket must then
    // lower the count by one, which needs the dealer to hold a basket at the start.
    const int withBasket = methods().SepetSayisi(rep2);
    EXPECT_EQ(methods().CariSepetVer(rep2, 1).rowCount(), withBasket);
    TSonucBilgisi d = dealer();
    methods().SepetHepsiniSil(d);
    EXPECT_EQ(methods().SepetSayisi(rep2), withBasket - 1);

    const TTusSonuclari before = methods().TusSonuclariVer(rep2);
    // One item is added and ordered. Alindi among the button counts must then grow by one, and
    // list 2 must hold one row per customer that has an order in state 1, counted directly in SQL.
    methods().SepetEkle2(d, d.CARINO, 3, "", "", 1, 20, 1, 0, d.Sirano, 0, 0, 0, 0);
    ASSERT_TRUE(methods().SiparisKaydetTolvek(d, d.CARINO, 1, 3, "", d.Sirano, 6, 0, ""));
    EXPECT_EQ(methods().TusSonuclariVer(rep2).Alindi, before.Alindi + 1);
    EXPECT_EQ(methods().CariSepetVer(rep2, 2).rowCount(),
              store().scalar("SELECT count(DISTINCT carino) FROM orders WHERE durum=1").toInt());

    // The contact record is looked up by machine id alone and must point at the dealer's account
    // and user name.
    const TMobilCariBilgisi contact = methods().MobilCariBilgisiGetir(0, "DEMO-BAYI-1");
    EXPECT_EQ(contact.CARINO, d.CARINO);
    EXPECT_EQ(contact.KULLANICIADI, QStringLiteral("BAYI1"));
    EXPECT_FALSE(methods().CariDurumVer(d.CARINO).isEmpty());
}

// The bulk receivables (report 6 for no customer) and the sales table (report 7) of each caller
// cover exactly the customers his customer search shows; the receivables stand at the asked day.
TEST_F(AccountTest, ReportsCoverTheCallersCustomersAtTheAskedDay)
{
    // Turns a date into a day count from 1899-12-30, the form the report calls take. For example,
    // 1900-01-01 gives 2.
    const auto day = [](const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); };
    // Collects column i of every PDF table row and sorts it, so the comparisons do not depend on
    // row order.
    const auto column = [](const PdfDocument &doc, int i) {
        QStringList out;
        for (const QStringList &row : doc.rows())
            out << row.at(i);
        out.sort();
        return out;
    };
    // Sorted values of one field across the caller's customer search with an empty query. This is
    // the set each report must cover exactly.
    const auto listed = [&](const TSonucBilgisi &b, const char *field) {
        const RowSet rs = methods().CariAra(b, QString());
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, field).toString();
        out.sort();
        return out;
    };
    const TSonucBilgisi rep1 = session("DEMO-TEMSILCI-1"), rep2 = session("DEMO-TEMSILCI-2"), bayi = dealer();
    ASSERT_LT(listed(rep1, "CARIKOD").size(), listed(rep2, "CARIKOD").size());
    const double today = day(kDemoToday);
    // Each caller pairs a session with the seller name sent to the report. "." names nobody, and
    // the first entry names the representative himself.
    const struct
    {
        const char *who;
        TSonucBilgisi bilgi;
        QString saticiadi;
    } callers[] = {
        {"type-1 representative, as the client asks", rep1, rep1.ADI},
        {"type-1 representative naming nobody", rep1, QStringLiteral(".")},
        {"senior representative", rep2, QStringLiteral(".")},
        {"dealer", bayi, QStringLiteral(".")},
    };
    for (const auto &c : callers) {
        SCOPED_TRACE(c.who);
        // Report 6 for customer 0 is asked for a single day, today, and its code column must equal
        // the caller's customer codes.
        const PdfDocument receivables = methods().reportDocument(6, c.bilgi.Sirano, 0, c.saticiadi, today, today);
        EXPECT_EQ(column(receivables, 0), listed(c.bilgi, "CARIKOD"));
        // The session's customer: none yet for a representative at the customer choice.
        const PdfDocument sales =
            methods().reportDocument(7, c.bilgi.Sirano, c.bilgi.CARINO, c.saticiadi, today - 365, today);
        // The sales table's first column holds names, so it is compared with CARIADI rather than
        // the codes used for receivables.
        EXPECT_EQ(column(sales, 0), listed(c.bilgi, "CARIADI"));
    }
    // Another representative's customer is refused in the sales table.
    const RowSet all = methods().CariAra(rep2, QString());
    // CARINO values are compared as strings. The first customer of the senior list missing from
    // rep1's list must make report 7 throw, and break stops after that single case.
    const QStringList mine = listed(rep1, "CARINO");
    for (int r = 0; r < all.rowCount(); ++r)
        if (!mine.contains(all.value(r, "CARINO").toString())) {
            EXPECT_THROW(
                methods().reportDocument(7, rep1.Sirano, all.value(r, "CARINO").toInt(), rep1.ADI, today - 365, today),
                ServerError);
            break;
        }

    // Two months ago every balance was the statement's running balance of that day.
    const QDate then = kDemoToday.addDays(-60);
    const PdfDocument past = methods().reportDocument(6, rep2.Sirano, 0, QStringLiteral("."), day(then), day(then));
    const PdfDocument now = methods().reportDocument(6, rep2.Sirano, 0, QStringLiteral("."), today, today);
    // The receivables for no customer must hold one row per customer of the senior search.
    ASSERT_EQ(past.rows().size(), all.rowCount());
    const QLocale tr(QLocale::Turkish);
    int changed = 0;
    for (const QStringList &row : past.rows()) {
        // Each PDF row is matched back to its CARINO through the code in column 0. An unmatched
        // code leaves 0.
        int carino = 0;
        for (int r = 0; r < all.rowCount(); ++r)
            if (all.value(r, "CARIKOD").toString() == row.at(0))
                carino = all.value(r, "CARINO").toInt();
        const RowSet ekstre = methods().CariEkstreVer(carino);
        double expected = 0;
        // The expected balance is the BAKIYE of the last statement row dated on or before that
        // day, or 0 if there is none. This relies on the statement rows coming in date order.
        for (int r = 0; r < ekstre.rowCount(); ++r)
            if (ekstre.value(r, "TARIH").toDateTime().date() <= then)
                expected = ekstre.value(r, "BAKIYE").toDouble();
        bool ok = false;
        // Column 3 prints the balance in Turkish number format, such as 1.234,56. It is parsed
        // with a Turkish locale, and the parse itself must succeed.
        EXPECT_NEAR(tr.toDouble(row.at(3), &ok), expected, 0.005) << row.at(0).toStdString();
        EXPECT_TRUE(ok) << row.at(3).toStdString();
        // Counts customers whose printed balance today differs from the one 60 days earlier.
        for (const QStringList &other : now.rows())
            if (other.at(0) == row.at(0) && other.at(3) != row.at(3))
                ++changed;
    }
    EXPECT_GT(changed, 0) << "the demo history moves some balance within two months";
}

TEST_F(AccountTest, CustomerListsComeInTurkishOrder)
{
    // SQLite alone would put ÇELİK, ÖZCAN, ŞAHİN after YILDIZ and the lower-case name last.
    store().exec("INSERT INTO customers(carino, carikod, cariadi, satici_no) VALUES(9001, 'X.1', 'ırmak oto', 1), "
                 "(9002, 'X.2', 'İNCE OTO', 1)");
    // The two rows added under seller 1 must take their Turkish places in the senior list. Case is
    // ignored, ı sorts just before İ, and both fall between GÜNEŞ and KAPLAN.
    const TSonucBilgisi rep = session("DEMO-TEMSILCI-2");
    const RowSet all = methods().CariAra(rep, "");
    QStringList firstWords;
    for (int r = 0; r < all.rowCount(); ++r)
        firstWords << all.value(r, "CARIADI").toString().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(firstWords.join(QLatin1Char(' ')).toStdString(),
              QStringLiteral("ACAR AKIN ARSLAN AYDIN BULUT ÇELİK ÇINAR DOĞAN EKİN ERDEM GÜNEŞ ırmak İNCE KAPLAN "
                             "KARADENİZ KOÇAK KURT ÖZCAN ÖZTÜRK POLAT SEZER ŞAHİN TAŞKIN TEKİN UYSAL YILDIZ")
                  .toStdString());

    // The lists by basket and by order state too.
    const velkor::TurkishCollator collator;
    // For lists 1 and 2, each adjacent pair must be non-decreasing under TurkishCollator. At least
    // two rows are required so a comparison actually happens.
    for (int list : {1, 2}) {
        const RowSet rs = methods().CariSepetVer(rep, list);
        ASSERT_GT(rs.rowCount(), 1) << list;
        for (int r = 1; r < rs.rowCount(); ++r)
            EXPECT_LE(collator.compare(rs.value(r - 1, "CARIADI").toString(), rs.value(r, "CARIADI").toString()), 0)
                << list << ": " << rs.value(r, "CARIADI").toString().toStdString();
    }
}

TEST_F(AccountTest, OverdueTextNamesTheAmountOrIsEmpty)
{
    // Every fourth dealer (1002, 1006, …) pays only part of its invoices in the demo history.
    EXPECT_TRUE(methods().CariVadeGunGecmismiBul(1002).contains("Vadesi geçmiş"));
    // An old collection with a very large credit clears 1002's debts, so the text must become
    // empty instead of naming an amount.
    store().exec("INSERT INTO movements(carino, tarih, turadi, borc, alacak) VALUES(1002, '2000-01-01T00:00:00', "
                 "'Tahsilat', 0, 10000000)");
    EXPECT_EQ(methods().CariVadeGunGecmismiBul(1002), QString());
}

TEST_F(AccountTest, MailsAreStored)
{
    // Both mail methods return 1 and store one row each, giving two rows in mails.
    EXPECT_EQ(methods().MailGonserCariNormal("DEMO-BAYI-1", "Konu", "F", "", "", "", "", "", "", "", "", "", "", "", "",
                                             "", "\"Merhaba dünya\",Teşekkürler"),
              1);
    EXPECT_EQ(methods().MailGonserCari("DEMO-BAYI-1", QStringLiteral("Şifre Değiştirme İsteği"), "F", "", "", "i", "s",
                                       "t", "", "", "", "y", "BAYI1", "yeni", "m@x", ""),
              1);
    EXPECT_EQ(store().scalar("SELECT count(*) FROM mails").toInt(), 2);
    // The row of kind mesaj must keep the text given as the plain call's last argument, Turkish
    // letters included.
    EXPECT_TRUE(store().scalar("SELECT govde FROM mails WHERE kind='mesaj'").toString().contains("Teşekkürler"));
}

} // namespace
