/*
 * Fills an empty store with a reproducible demo catalogue and its trading history, and registers
 * machines against users. populateDemo runs all of its inserts inside one store.write call. It
 * writes lookup rows, representatives, dealers, users and machines first, then products through
 * insertProducts. insertHistory comes next and reads product rows back by stokno. After that come
 * basket lines, adverts, banners, a scrolling-text setting and documents built as PDF, XLSX and
 * JPEG bytes. Every random choice comes from one Rng seeded from the options, so the same seed and
 * product count give the same data. Any failing prepare or exec throws ServerError.
 */
#include "appserver/demodata.h"

#include "appserver/demopictures.h"
#include "appserver/pdfdocument.h"
#include "appserver/pricing.h"
#include "appserver/store.h"
#include "appserver/textfold.h"

#include "common/numbers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace velkor::appserver {

namespace {

// One part family: its name is used as the product title prefix, anagrup as the product group, and
// basePrice as the midpoint for list prices.
struct PartGroup
{
    const char *name;
    const char *anagrup;
    double basePrice;
};

// Products draw their group uniformly from this table by index.
const PartGroup kGroups[] = {
    {"FREN BALATASI ÖN", "FREN SİSTEMİ", 850},
    {"FREN BALATASI ARKA", "FREN SİSTEMİ", 720},
    {"FREN DİSKİ ÖN", "FREN SİSTEMİ", 1450},
    {"FREN KALİPERİ", "FREN SİSTEMİ", 2900},
    {"YAĞ FİLTRESİ", "FİLTRE", 180},
    {"HAVA FİLTRESİ", "FİLTRE", 260},
    {"POLEN FİLTRESİ", "FİLTRE", 210},
    {"YAKIT FİLTRESİ", "FİLTRE", 340},
    {"AMORTİSÖR ÖN", "SÜSPANSİYON", 1850},
    {"AMORTİSÖR ARKA", "SÜSPANSİYON", 1500},
    {"ROT BAŞI", "ÖN DÜZEN", 420},
    {"ROTİL", "ÖN DÜZEN", 380},
    {"SALINCAK KOLU", "ÖN DÜZEN", 1250},
    {"DEBRİYAJ SETİ", "ŞANZIMAN", 5400},
    {"TRİGER SETİ", "MOTOR", 3100},
    {"V KAYIŞI", "MOTOR", 290},
    {"SU POMPASI", "SOĞUTMA", 1650},
    {"TERMOSTAT", "SOĞUTMA", 520},
    {"RADYATÖR", "SOĞUTMA", 3800},
    {"BUJİ", "ATEŞLEME", 160},
    {"ATEŞLEME BOBİNİ", "ATEŞLEME", 1350},
    {"FAR AMPULÜ H7", "ELEKTRİK", 95},
    {"SİLECEK SÜPÜRGESİ", "AKSESUAR", 240},
    {"MOTOR TAKOZU", "MOTOR", 890},
    {"AKS KAFASI", "ŞANZIMAN", 2300},
    {"MARŞ MOTORU", "ELEKTRİK", 4700},
    {"ALTERNATÖR", "ELEKTRİK", 6200},
    {"EGZOZ SUSTURUCU", "EGZOZ", 1900},
};

const char *const kBrands[] = {"TORQEN", "VARDA", "BORMAK", "NORDEL", "FRENKO", "ELTEK", "KESSLER", "MARTEN"};

const char *const kVehicles[] = {
    "DORA 1.4 2012-2018", "DORA 1.6 TDI 2015-", "MAVERA 1.3 MJET", "MAVERA 1.6 2010-2016",
    "SERİN 1.5 DCI",      "SERİN 1.2 16V",      "KARTAL 2.0 HDI",  "KARTAL 1.6 VTI",
    "RİNNA 1.4 TSI",      "RİNNA 1.9 TDI",      "ATLAS 2.2 TDCI",  "ATLAS 2.4 KAMYONET",
    "ZEFİR 1.0 TCE",      "ZEFİR 1.5 BLUEDCI",  "TUNA 1.6 CRDI",   "TUNA 1.4 MPI",
};

const char *const kCities[][2] = {
    {"İSTANBUL", "İKİTELLİ"}, {"ANKARA", "OSTİM"},         {"İZMİR", "BORNOVA"},     {"BURSA", "NİLÜFER"},
    {"KONYA", "KARATAY"},     {"ADANA", "SEYHAN"},         {"KAYSERİ", "MELİKGAZİ"}, {"GAZİANTEP", "ŞEHİTKAMİL"},
    {"SAMSUN", "İLKADIM"},    {"ESKİŞEHİR", "ODUNPAZARI"}, {"TRABZON", "ORTAHİSAR"}, {"ANTALYA", "KEPEZ"},
};

const char *const kDealerNames[] = {
    "ÖZTÜRK OTO YEDEK PARÇA", "YILDIZ OTOMOTİV",       "ŞAHİN OTO SANAYİ",
    "KARADENİZ OTO PARÇA",    "ÇELİK FREN SİSTEMLERİ", "DOĞAN OTO ELEKTRİK",
    "AKIN OTOMOTİV",          "GÜNEŞ YEDEK PARÇA",     "ERDEM OTO",
    "TAŞKIN OTOMOTİV",        "POLAT OTO AKSESUAR",    "KOÇAK OTO SERVİS",
    "AYDIN FİLTRE DÜNYASI",   "ARSLAN OTO MARKET",     "KURT OTOMOTİV",
    "ÖZCAN OTO YEDEK",        "BULUT OTO PARÇA",       "KAPLAN OTOMOTİV",
    "ÇINAR OTO SANAYİ",       "TEKİN YEDEK PARÇA",     "ACAR OTO",
    "UYSAL OTOMOTİV",         "SEZER OTO PARÇA",       "EKİN OTO YEDEK",
};

const char *const kRepresentatives[][3] = {
    {"AHMET YILMAZ", "0532 410 22 33", "ahmet.yilmaz@velkor.com.tr"},
    {"ELİF KAYA", "0533 512 44 55", "elif.kaya@velkor.com.tr"},
    {"MURAT DEMİR", "0535 614 66 77", "murat.demir@velkor.com.tr"},
};

// Dealers get carino kFirstCarino to kFirstCarino + 23 and user sirano 1 to 24, one user per
// dealer, matched by index.
constexpr int kDealerCount = 24;
constexpr int kFirstCarino = 1001;

// Thin wrapper over a seeded QRandomGenerator, so the whole generated data set follows from the
// seed.
class Rng
{
public:
    explicit Rng(quint32 seed)
        : m_gen(seed)
    {}
    // Returns a value in [0, n); n must be positive.
    int below(int n) { return int(m_gen.bounded(quint32(n))); }
    // Uniform in [lo, hi), because generateDouble never returns 1.
    double between(double lo, double hi) { return lo + (hi - lo) * m_gen.generateDouble(); }
    bool chance(double p) { return m_gen.generateDouble() < p; }

private:
    QRandomGenerator m_gen;
};

// Pads the body to 12 digits and appends the EAN-13 check digit. For example, 869000000001 gives
// sum 8 + 18 + 9 + 3 = 38, check digit (10 - 8) % 10 = 2, and the result 8690000000012.
QString ean13(quint64 body12)
{
    QString digits = QString::number(body12).rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of ten into check digit 0 instead of
    // 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

QString iso(const QDateTime &dt)
{
    return dt.toString(Qt::ISODate);
}

// Binds the values by position in list order, so each list must follow the placeholder order of
// its statement. The query can be reused for the next row.
void run(QSqlQuery &q, const QVariantList &args)
{
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args[i]);
    if (!q.exec())
        throw ServerError(QStringLiteral("Demo verisi yazılamadı: %1").arg(q.lastError().text()));
}

// Each statement is prepared once and then reused for every row of its table.
QSqlQuery prepared(Store &store, const QString &sql)
{
    QSqlQuery q(store.db());
    if (!q.prepare(sql))
        throw ServerError(QStringLiteral("Demo verisi hazırlanamadı: %1").arg(q.lastError().text()));
    return q;
}

// Writes the first 500 products by stokno into an XLSX workbook in a temporary directory and
// returns the file bytes.
QByteArray xlsxStockList(Store &store)
{
    // The directory and the workbook inside it are removed when this object goes out of scope.
    // That happens after the file has been read into the returned array.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stok.xlsx"));
    // The path is passed to libxlsxwriter as UTF-8.
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb)
        throw ServerError(QStringLiteral("Çalışma kitabı oluşturulamadı."));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Stok Listesi");
    const char *heads[] = {"Barkod", "Parça Kod", "Açıklama", "Marka", "Liste Fiyatı", "KDV"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), heads[c], nullptr);
    // Columns 0 to 3 are written as text and columns 4 and 5 as numbers, matching the header row.
    QSqlQuery q = store.exec(QStringLiteral("SELECT barkod, finishkod, adi, marka, listefiyat, kdv FROM products "
                                            "ORDER BY stokno LIMIT 500"));
    lxw_row_t row = 1;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(ws, row, lxw_col_t(c), q.value(c).toString().toUtf8().constData(), nullptr);
        worksheet_write_number(ws, row, 4, q.value(4).toDouble(), nullptr);
        worksheet_write_number(ws, row, 5, q.value(5).toDouble(), nullptr);
        ++row;
    }
    // The file only exists on disk once workbook_close succeeds, so reading it must come after
    // this check.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw ServerError(QStringLiteral("Çalışma kitabı yazılamadı."));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ServerError(QStringLiteral("Çalışma kitabı okunamadı."));
    return f.readAll();
}

// Inserts products with stokno 1 to count in a fixed draw order; changing the order of the rng
// calls changes every later value for the same seed.
void insertProducts(Store &store, Rng &rng, int count)
{
    // Thirty-one placeholders. The list passed to run below must keep exactly this column order.
    QSqlQuery q = prepared(
        store,
        QStringLiteral(
            "INSERT INTO products(stokno, barkod, barkodno, finishkod, dpkod, adi, digeradi, marka, model, oem1, oem2, "
            "oem3, oem4, oemno, ureticikodu, birim, anagrup, departman, ozelkod, pkod, kdv, listefiyat, kampfiyat, "
            "yeni, kampanya, kalan, alinan, verilen, durum, resim, arama) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const int groups = int(std::size(kGroups));
    for (int stokno = 1; stokno <= count; ++stokno) {
        const PartGroup &g = kGroups[rng.below(groups)];
        const QString brand = QString::fromUtf8(kBrands[rng.below(int(std::size(kBrands)))]);
        const QString vehicle = QString::fromUtf8(kVehicles[rng.below(int(std::size(kVehicles)))]);
        const QString adi = QString::fromUtf8(g.name) + QLatin1Char(' ') + vehicle;
        // Two letters of the brand and a five-digit number in 10000 to 99999. For stokno 3 the
        // number is 10000 + 21 % 90000 = 10021, so the code is "TO-10021" for brand TORQEN.
        const QString finish = brand.left(2) + QStringLiteral("-%1").arg(10000 + stokno * 7 % 90000);
        // The first three brand letters and the stokno padded to six digits, for example
        // "TOR.000003".
        const QString dpkod = QStringLiteral("%1.%2").arg(brand.left(3)).arg(stokno, 6, 10, QLatin1Char('0'));
        const QString oem1 =
            QStringLiteral("%1 %2 %3").arg(7700 + rng.below(99)).arg(100 + rng.below(900)).arg(100 + rng.below(900));
        const QString oem2 = QStringLiteral("%1K0 %2 %3")
                                 .arg(1 + rng.below(9))
                                 .arg(600 + rng.below(300))
                                 .arg(QChar(u'A' + rng.below(26)));
        const QString oem3 =
            rng.chance(0.5) ? QStringLiteral("0446%1-0D%2").arg(rng.below(10)).arg(100 + rng.below(900)) : QString();
        const QString oem4 = rng.chance(0.3) ? QStringLiteral("5%1").arg(1000000 + rng.below(8999999)) : QString();
        // Barcodes are unique per stokno: the fixed prefix plus the stokno forms the 12-digit
        // body, and ean13 adds the check digit.
        const QString barkod = ean13(869000000000ULL + quint64(stokno));
        // The list price is the group price scaled by a factor in [0.7, 1.6), rounded to two
        // places.
        const double list = IkiHaneYuvarla(g.basePrice * rng.between(0.7, 1.6));
        const bool campaign = rng.chance(0.08);
        // Only campaign products get a campaign price, 75 to 90 percent of the list price. All
        // others store 0.
        const double kamp = campaign ? IkiHaneYuvarla(list * rng.between(0.75, 0.9)) : 0.0;
        const bool yeni = rng.chance(0.06);
        const int durumPick = rng.below(100);
        // The pick in 0 to 99 splits into durum 1 at 62 percent, 0 at 10, 2 at 8, 3 at 8, 4 at 6
        // and 5 at 6.
        const int durum = durumPick < 62 ? 1
            : durumPick < 72             ? 0
            : durumPick < 80             ? 2
            : durumPick < 88             ? 3
            : durumPick < 94             ? 4
                                         : 5;
        // Only durum 1 products get a remaining quantity, from 1 to 240; all others get 0.
        const double kalan = durum == 1 ? 1 + rng.below(240) : 0;
        const QString uretici = brand.left(1) + QString::number(100000 + rng.below(899999));
        const QString digeradi =
            rng.chance(0.3) ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(g.name), brand) : QString();
        const QString ozelkod = rng.chance(0.2) ? QStringLiteral("OK-%1").arg(rng.below(50)) : QString();
        // The search column is the folded join of every name and code field, so a search on any of
        // them finds the product.
        const QString arama =
            foldForSearch(QStringList{adi, digeradi, brand, vehicle, finish, dpkod, barkod, oem1, oem2, oem3, oem4,
                                      uretici, QString::fromUtf8(g.anagrup), ozelkod}
                              .join(QLatin1Char(' ')));
        // oem1 is stored twice, in oem1 and in oemno; kdv is always 20.
        run(q,
            {stokno,
             barkod,
             stokno,
             finish,
             dpkod,
             adi,
             digeradi,
             brand,
             vehicle,
             oem1,
             oem2,
             oem3,
             oem4,
             oem1,
             uretici,
             QStringLiteral("ADET"),
             QString::fromUtf8(g.anagrup),
             brand,
             ozelkod,
             QStringLiteral("P%1").arg(stokno % 97),
             20,
             list,
             kamp,
             yeni ? 1 : 0,
             campaign ? 1 : 0,
             kalan,
             double(rng.below(30)),
             double(rng.below(60)),
             durum,
             rng.chance(0.92) ? 1 : 0,
             arama});
    }
}

struct OrderSeed
{
    int carino, userSirano;
};

// For each dealer writes an opening balance, 5 to 8 orders with lines, invoices and movements for
// the delivered part, several payments and, for some dealers, a refund. Uses the products already
// written for prices and names.
void insertHistory(Store &store, Rng &rng, int productCount, const QDate &today)
{
    QSqlQuery order = prepared(
        store,
        QStringLiteral(
            "INSERT INTO orders(idno, carino, tarih, teslim_id, kargo_type, kargo_firm, aciklama, verenid, durum, "
            "bizim_mesaj, satici_notu) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery line = prepared(
        store,
        QStringLiteral(
            "INSERT INTO order_lines(idno, stokno, barkod, stokadi, miktar, teslim, birimfiyat, ilkfiyat, kdv, ind1, "
            "ind2, ind3, ind4) VALUES(?,?,?,?,?,?,?,?,20,?,?,?,?)"));
    QSqlQuery invoice = prepared(
        store,
        QStringLiteral(
            "INSERT INTO invoices(idno, carino, evrakno, tarih, vade, saticiadi, siparis_idno) VALUES(?,?,?,?,?,?,?)"));
    QSqlQuery invLine = prepared(
        store,
        QStringLiteral(
            "INSERT INTO invoice_lines(idno, stokno, miktar, birimfiyat, ind1, ind2, kdv) VALUES(?,?,?,?,?,?,20)"));
    QSqlQuery movement = prepared(
        store,
        QStringLiteral(
            "INSERT INTO movements(carino, tarih, turadi, evrak, gibfaturano, borc, alacak, doc_id, aciklama, vade) "
            "VALUES(?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery collection = prepared(
        store,
        QStringLiteral("INSERT INTO collections(idno, carino, tarih, turu, cins, evrakno, vade, tutar, aciklama, ref, "
                       "sanalpos_sirano) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery card = prepared(
        store,
        QStringLiteral(
            "INSERT INTO card_payments(sirano, collection_idno, tarih, kart, tutar, taksit, onay) VALUES(?,?,?,?,?,?,?)"));
    // Reads a product's barcode, name and list price by stokno; productCount must match the
    // products already inserted.
    QSqlQuery product = prepared(store, QStringLiteral("SELECT barkod, adi, listefiyat FROM products WHERE stokno=?"));

    const QStringList notes = {QString(), QStringLiteral("Acil lütfen"), QStringLiteral("Öğleden önce teslim"),
                               QStringLiteral("Fatura adresine gönderin")};
    // The counters run across all dealers, so order, invoice, collection, card and document
    // numbers never repeat.
    int orderNo = 0, invoiceNo = 0, collectionNo = 0, cardNo = 0, docNo = 100000;
    for (int d = 0; d < kDealerCount; ++d) {
        const int carino = kFirstCarino + d;
        const int user = d + 1;
        // The discount pattern cycles over four values by dealer index, matching the ind1 and ind2
        // written to the same dealer's customer row.
        const double ind1 = QList<double>{10, 15, 20, 25}[d % 4];
        const double ind2 = d % 3 == 0 ? 5 : 0;
        const QString satici = QString::fromUtf8(kRepresentatives[d % 3][0]);
        const QDateTime opening(today.addDays(-180), QTime(9, 0));
        // The opening movement is a debit of 0 to 5000, dated 180 days before today.
        run(movement,
            {carino, iso(opening), QStringLiteral("Devir"), QStringLiteral("DVR%1").arg(carino), QString(),
             IkiHaneYuvarla(rng.between(0, 5000)), 0.0, 0, QStringLiteral("Önceki dönem devri"), QString()});
        double invoiced = 0;
        // With 5 orders, the day offsets are -(170 - o * 32) plus 0 to 4: from about -170 for o =
        // 0 to about -42 for o = 4, using integer division.
        const int orders = 5 + rng.below(4);
        for (int o = 0; o < orders; ++o) {
            const int idno = ++orderNo;
            const QDateTime when(today.addDays(-(170 - o * 160 / orders) + rng.below(5)),
                                 QTime(9 + rng.below(8), rng.below(60), rng.below(60)));
            // Older orders have gone further along; the newest are still open.
            const int durum = o >= orders - 2 ? 1 + rng.below(3) : 4 + rng.below(3);
            run(order,
                {idno, carino, iso(when), 1 + rng.below(3), 1 + rng.below(3), 1 + rng.below(3),
                 notes[rng.below(int(notes.size()))], user, durum,
                 durum >= 5 ? QStringLiteral("Siparişiniz hazırlanmıştır.") : QString(),
                 rng.chance(0.3) ? QStringLiteral("Müşteri ile telefonda görüşüldü.") : QString()});
            const int lines = 2 + rng.below(5);
            double invoiceTotal = 0;
            const bool invoiced_ = durum >= 4;
            // The invoice number is used up for every order with durum 4 or higher, even if no
            // invoice row is written later. Invoice numbers can therefore skip.
            const int invIdno = invoiced_ ? 500000 + ++invoiceNo : 0;
            for (int l = 0; l < lines; ++l) {
                // Picks a product in 1 to productCount; its price goes into both birimfiyat and
                // ilkfiyat.
                const int stokno = 1 + rng.below(productCount);
                product.bindValue(0, stokno);
                product.exec();
                product.next();
                const double price = product.value(2).toDouble();
                const double miktar = 1 + rng.below(12);
                // The delivered quantity depends on durum: 6 delivers everything or, one time in
                // five, half rounded down; 4 delivers half rounded down; 5 delivers everything;
                // lower values deliver nothing.
                const double teslim = durum == 6 ? (rng.chance(0.8) ? miktar : std::floor(miktar / 2))
                    : durum == 4                 ? std::floor(miktar / 2)
                    : durum == 5                 ? miktar
                                                 : 0;
                run(line,
                    {idno, stokno, product.value(0), product.value(1), miktar, teslim, price, price, ind1, ind2, 0.0,
                     0.0});
                // Only delivered quantities are invoiced; lines with teslim 0 add nothing to the
                // invoice.
                if (invoiced_ && teslim > 0) {
                    run(invLine, {invIdno, stokno, teslim, price, ind1, ind2});
                    invoiceTotal += lineAmounts(teslim, price, {ind1, ind2, 0, 0}, 20).kdvliTutar;
                }
            }
            // An invoice header and its debit movement are written only when some line was
            // invoiced. The invoice is dated two days after the order and falls due 30 days after
            // that.
            if (invoiced_ && invoiceTotal > 0) {
                const QDateTime invDate = when.addDays(2);
                const QString evrak = QStringLiteral("FAT%1").arg(invIdno);
                run(invoice, {invIdno, carino, evrak, iso(invDate), 30, satici, idno});
                run(movement,
                    {carino, iso(invDate), QStringLiteral("Satış Faturası"), evrak,
                     QStringLiteral("VLK2026%1").arg(invIdno, 9, 10, QLatin1Char('0')), IkiHaneYuvarla(invoiceTotal),
                     0.0, invIdno, QStringLiteral("Sipariş %1").arg(idno), iso(invDate.addDays(30))});
                invoiced += IkiHaneYuvarla(invoiceTotal);
            }
        }
        // Payments cover part of what was invoiced; some dealers fall behind.
        const double share = d % 4 == 1 ? 0.4 : 0.85;
        // Each payment is an equal share of the dealer's total invoiced amount; dealers with d % 4
        // == 1 pay 40 percent in total and the others 85.
        const int payments = 2 + rng.below(3);
        for (int p = 0; p < payments; ++p) {
            const int idno = 700000 + ++collectionNo;
            const QDateTime when(today.addDays(-150 + p * 140 / payments + rng.below(7)), QTime(14, rng.below(60)));
            const double amount = IkiHaneYuvarla(invoiced * share / payments);
            // Dealers with nothing invoiced get no payments. The collection number is still used
            // up.
            if (amount <= 0)
                continue;
            const int kind = rng.below(3);
            const QString cins = kind == 0 ? QStringLiteral("Nakit")
                : kind == 1                ? QStringLiteral("Havale/EFT")
                                           : QStringLiteral("Kredi Kartı");
            // Only card payments get a card_payments row; pos links the collection to it and stays
            // 0 for the other kinds.
            int pos = 0;
            if (kind == 2) {
                pos = ++cardNo;
                run(card,
                    {pos, idno, iso(when), QStringLiteral("4543 60** **** %1").arg(1000 + rng.below(9000)), amount,
                     1 + rng.below(3), QStringLiteral("%1").arg(100000 + rng.below(899999))});
            }
            const QString evrak = QStringLiteral("THS%1").arg(++docNo);
            run(collection,
                {idno, carino, iso(when), QStringLiteral("Tahsilat"), cins, evrak, iso(when), amount,
                 QStringLiteral("%1 ile tahsilat").arg(cins), QStringLiteral("R%1").arg(idno), pos});
            run(movement,
                {carino, iso(when), QStringLiteral("Tahsilat"), evrak, QString(), 0.0, amount, idno,
                 QStringLiteral("Tahsilat - %1").arg(cins), QString()});
        }
        // Applies to dealers 0, 6, 12 and 18. The refund of 250 is recorded as a collection row
        // and a debit movement.
        if (d % 6 == 0) { // a refund paid out to the dealer
            const int idno = 700000 + ++collectionNo;
            const QDateTime when(today.addDays(-40), QTime(11, 15));
            const QString evrak = QStringLiteral("TDY%1").arg(++docNo);
            run(collection,
                {idno, carino, iso(when), QStringLiteral("Tediye"), QStringLiteral("Havale/EFT"), evrak, iso(when),
                 250.0, QStringLiteral("İade ödemesi"), QStringLiteral("R%1").arg(idno), 0});
            run(movement,
                {carino, iso(when), QStringLiteral("Tediye"), evrak, QString(), 250.0, 0.0, idno,
                 QStringLiteral("İade ödemesi"), QString()});
        }
    }
}

} // namespace

// Demo dealer users get sirano 1 and 2, the d = 0 and d = 1 dealers written by populateDemo. The
// other accounts use the fixed users 101 to 105.
int demoUserSirano(DemoAccount account)
{
    switch (account) {
    case DemoAccount::Dealer:
        return 1;
    case DemoAccount::DealerReduced:
        return 2;
    case DemoAccount::Representative:
        return 101;
    case DemoAccount::SeniorRepresentative:
        return 102;
    case DemoAccount::StockClerk:
        return 103;
    case DemoAccount::Inactive:
        return 104;
    case DemoAccount::OldVersion:
        return 105;
    }
    // Reached only for a value outside the enum, which yields 0, a sirano no user holds.
    return 0;
}

// Links a machine id to an existing user. Registering the same id again only moves it to the new
// user.
void registerMachine(Store &store, const QString &machineId, int userSirano)
{
    if (machineId.trimmed().isEmpty())
        throw ServerError(QStringLiteral("Bilgisayar kimliği boş olamaz."));
    // The user must exist before the machine row is written; otherwise it throws and writes
    // nothing.
    if (!store.scalar(QStringLiteral("SELECT 1 FROM users WHERE sirano=?"), {userSirano}).isValid())
        throw ServerError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(userSirano));
    store.write([&] {
        store.exec(QStringLiteral("INSERT INTO machines(machine_id, user_sirano) VALUES(?,?) "
                                  "ON CONFLICT(machine_id) DO UPDATE SET user_sirano=excluded.user_sirano"),
                   {machineId, userSirano});
    });
}

void registerDemoMachine(Store &store, const QString &machineId, DemoAccount account)
{
    registerMachine(store, machineId, demoUserSirano(account));
}

// Matches the user name without regard to case and without surrounding spaces. An empty name is
// refused even if a user row matched it.
void registerMachineForUser(Store &store, const QString &machineId, const QString &userName)
{
    const QVariant sirano =
        store.scalar(QStringLiteral("SELECT sirano FROM users WHERE upper(adi)=upper(?)"), {userName.trimmed()});
    if (!sirano.isValid() || userName.trimmed().isEmpty())
        throw ServerError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(userName));
    registerMachine(store, machineId, sirano.toInt());
}

// Refuses to run on a store that already holds products, so demo data is never mixed into a real
// catalogue.
void populateDemo(Store &store, const DemoOptions &options)
{
    if (store.scalar(QStringLiteral("SELECT count(*) FROM products")).toInt() > 0)
        throw ServerError(QStringLiteral("Veritabanında zaten bir katalog var."));
    // The product count is kept within 50 and 200000; a request for 10 still gives 50.
    const int productCount = std::clamp(options.products, 50, 200000);
    Rng rng(options.seed);

    store.write([&] {
        for (int i = 0; i < int(std::size(kRepresentatives)); ++i)
            store.exec(QStringLiteral("INSERT INTO representatives(satici_no, adi, telefon, mail) VALUES(?,?,?,?)"),
                       {i + 1, QString::fromUtf8(kRepresentatives[i][0]), QString::fromUtf8(kRepresentatives[i][1]),
                        QString::fromUtf8(kRepresentatives[i][2])});

        for (int d = 0; d < kDealerCount; ++d) {
            const int carino = kFirstCarino + d;
            const QString name = QString::fromUtf8(kDealerNames[d]) + QStringLiteral(" LTD. ŞTİ.");
            const auto &city = kCities[d % int(std::size(kCities))];
            const QString carikod = QStringLiteral("120.01.%1").arg(d + 1, 3, 10, QLatin1Char('0'));
            // Customer discounts, the vade value and the representative number (1 to 3, by d % 3)
            // follow the dealer index.
            store.exec(
                QStringLiteral(
                    "INSERT INTO customers(carino, carikod, cariadi, arama, satici_no, yetkili, ozelkod, anagrup, "
                    "altgrup, adres1, adres2, ilce, il, tel1, tel2, fax1, gsm, email, vergidairesi, vergino, "
                    "ind1, ind2, ind3, ind4, vade) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {carino,
                 carikod,
                 name,
                 foldForSearch(name + QLatin1Char(' ') + carikod),
                 d % 3 + 1,
                 QStringLiteral("Yetkili %1").arg(d + 1),
                 d % 5 == 0 ? QStringLiteral("VIP") : QString(),
                 QStringLiteral("BAYİ"),
                 d % 2 ? QStringLiteral("PERAKENDE") : QStringLiteral("TOPTAN"),
                 QStringLiteral("Sanayi Sitesi %1. Blok No:%2").arg(1 + d % 9).arg(10 + d),
                 QStringLiteral("%1 Sanayi Bölgesi").arg(QString::fromUtf8(city[1])),
                 QString::fromUtf8(city[1]),
                 QString::fromUtf8(city[0]),
                 QStringLiteral("0212 555 %1 %2").arg(10 + d).arg(20 + d),
                 QString(),
                 QStringLiteral("0212 555 %1 99").arg(10 + d),
                 QStringLiteral("0532 600 %1 %2").arg(10 + d).arg(30 + d),
                 QStringLiteral("bayi%1@ornekbayi.com.tr").arg(d + 1),
                 QStringLiteral("%1 V.D.").arg(QString::fromUtf8(city[1])),
                 QString::number(1000000000LL + 7919LL * (d + 1)),
                 QList<double>{10, 15, 20, 25}[d % 4],
                 d % 3 == 0 ? 5.0 : 0.0,
                 d % 5 == 0 ? 2.0 : 0.0,
                 0.0,
                 QList<int>{30, 45, 60}[d % 3]});
            // One user per dealer; every fourth dealer sees the reduced view (type 4).
            store.exec(QStringLiteral("INSERT INTO users(sirano, adi, sifre, aktif, musteri_tipi, version, mail, "
                                      "carino) VALUES(?,?,?,1,?,11,?,?)"),
                       {d + 1, QStringLiteral("BAYI%1").arg(d + 1), QStringLiteral("1234"),
                        d == 1 || (d > 1 && d % 4 == 1) ? 4 : 3, QStringLiteral("bayi%1@ornekbayi.com.tr").arg(d + 1),
                        carino});
        }
        // Fixed users with sirano 101 to 105. Their musteri_tipi, aktif and version values differ
        // from the dealer users, which have aktif 1 and version 11.
        const QString userSql = QStringLiteral(
            "INSERT INTO users(sirano, adi, sifre, aktif, musteri_tipi, version, mail, carino, satici_no) "
            "VALUES(?,?,?,?,?,?,?,?,?)");
        store.exec(userSql, {101, "TEMSILCI1", "1234", 1, 1, 11, "ahmet.yilmaz@velkor.com.tr", 0, 1});
        store.exec(userSql, {102, "TEMSILCI2", "1234", 1, 2, 11, "elif.kaya@velkor.com.tr", 0, 2});
        store.exec(userSql, {103, "DEPO1", "1234", 1, 0, 11, "depo@velkor.com.tr", kFirstCarino + 3, 0});
        // Inserted with aktif 0.
        store.exec(userSql, {104, "PASIF", "1234", 0, 3, 11, "", kFirstCarino + 4, 0});
        // The only user with version 12; all others have 11.
        store.exec(userSql, {105, "ESKI", "1234", 1, 3, 12, "", kFirstCarino + 5, 0});
        // Machine ids for the demo accounts. They are inserted after the users they point at.
        const QList<QPair<QString, DemoAccount>> machines = {
            {"DEMO-BAYI-1", DemoAccount::Dealer},
            {"DEMO-BAYI-2", DemoAccount::DealerReduced},
            {"DEMO-TEMSILCI-1", DemoAccount::Representative},
            {"DEMO-TEMSILCI-2", DemoAccount::SeniorRepresentative},
            {"DEMO-DEPO-1", DemoAccount::StockClerk},
            {"DEMO-PASIF", DemoAccount::Inactive},
            {"DEMO-ESKI-SURUM", DemoAccount::OldVersion},
        };
        for (const auto &m : machines)
            store.exec(QStringLiteral("INSERT INTO machines(machine_id, user_sirano) VALUES(?,?)"),
                       {m.first, demoUserSirano(m.second)});

        // Sira 0 holds the catch-all entry; the brands follow as sira 1 to 8.
        store.exec(QStringLiteral("INSERT INTO departments(sira, adi) VALUES(0, 'HEPSİ')"));
        for (int i = 0; i < int(std::size(kBrands)); ++i)
            store.exec(QStringLiteral("INSERT INTO departments(sira, adi) VALUES(?,?)"),
                       {i + 1, QString::fromUtf8(kBrands[i])});

        const QStringList deliveries = {QStringLiteral("Gel Al"), QStringLiteral("Kargo ile Gönderim"),
                                        QStringLiteral("Servis Aracı ile")};
        for (int i = 0; i < deliveries.size(); ++i)
            store.exec(QStringLiteral("INSERT INTO delivery_types(id, adi) VALUES(?,?)"), {i + 1, deliveries[i]});
        const QStringList cargoTypes = {QStringLiteral("Alıcı Ödemeli"), QStringLiteral("Gönderici Ödemeli"),
                                        QStringLiteral("Anlaşmalı Ambar")};
        for (int i = 0; i < cargoTypes.size(); ++i)
            store.exec(QStringLiteral("INSERT INTO cargo_types(id, adi) VALUES(?,?)"), {i + 1, cargoTypes[i]});
        // The second column refers to the cargo_types ids 1 to 3 inserted just above.
        const QList<QVariantList> firms = {
            {1, 1, "HIZLI KARGO", "Cumartesi günleri teslimat yapılmaz."},
            {2, 1, "ANADOLU AMBAR", "Ağır koliler için ek ücret alınır."},
            {3, 2, "HIZLI KARGO", ""},
            {4, 2, "MARMARA LOJİSTİK", "Teslimat 2-3 iş günü sürer."},
            {5, 2, "EGE NAKLİYAT", "Sadece Ege bölgesine gönderim yapılır."},
            {6, 3, "VELKOR SERVİS AĞI", "Anlaşmalı ambar: teslimde imza alınır."},
        };
        for (const QVariantList &f : firms)
            store.exec(QStringLiteral("INSERT INTO cargo_firms(sirano, cargo_type, adi, uyari) VALUES(?,?,?,?)"), f);

        // Products must exist before insertHistory and the basket lines, since both look prices up
        // by stokno.
        insertProducts(store, rng, productCount);
        insertHistory(store, rng, productCount, options.today);

        // A few lines waiting in dealer baskets.
        QSqlQuery p(store.db());
        // Dealers 0 to 5 get 2, 3 or 4 lines (2 + d % 3), 18 lines in total, and every even line
        // is marked selected.
        for (int d = 0; d < 6; ++d)
            for (int l = 0; l < 2 + d % 3; ++l) {
                const int stokno = 1 + rng.below(productCount);
                const QVariant row =
                    store.scalar(QStringLiteral("SELECT listefiyat FROM products WHERE stokno=?"), {stokno});
                store.exec(QStringLiteral("INSERT INTO basket(carino, stokno, barkod, stokadi, miktar, kdv, "
                                          "birimfiyat, ind1, ind2, verenid, k, sec, tarih) "
                                          "SELECT ?, stokno, barkod, adi, ?, kdv, listefiyat, ?, ?, ?, 0, ?, ? "
                                          "FROM products WHERE stokno=?"),
                           {kFirstCarino + d, double(1 + rng.below(6)), QList<double>{10, 15, 20, 25}[d % 4],
                            d % 3 == 0 ? 5.0 : 0.0, d + 1, l % 2 == 0 ? 1 : 0,
                            iso(QDateTime(options.today, QTime(10, l))), stokno});
                Q_UNUSED(row);
            }

        const QList<std::tuple<QString, QString, QString, int>> adverts = {
            {QStringLiteral("Kampanyalı Ürünler"), QStringLiteral("Seçili ürünlerde büyük indirim"),
             QStringLiteral("#KAMPANYA#"), 5},
            {QStringLiteral("Yeni Gelen Ürünler"), QStringLiteral("Bu ay kataloğa eklenenler"),
             QStringLiteral("#YENİ#"), 210},
            {QStringLiteral("Fren Balatalarında Fırsat"), QStringLiteral("Tüm markalarda ön ve arka balatalar"),
             QStringLiteral("FREN BALATASI"), 0},
            {QStringLiteral("Torqen Filtre Haftası"), QStringLiteral("Yağ, hava, polen ve yakıt filtreleri"),
             QStringLiteral("TORQEN FILTRE"), 120},
        };
        int sira = 0;
        // Adverts are numbered from 1 in list order. The last tuple value is passed to
        // demoAdvertJpeg together with the title and subtitle.
        for (const auto &[title, sub, arama, hue] : adverts)
            store.exec(QStringLiteral("INSERT INTO adverts(sirano, baslik, arama, resim) VALUES(?,?,?,?)"),
                       {++sira, title, arama, demoAdvertJpeg(title, sub, hue)});

        // Banner places 1 to 3, each holding its own image bytes.
        store.exec(QStringLiteral("INSERT INTO banners(place, resim) VALUES(1,?)"), {demoHeaderBannerGif()});
        store.exec(QStringLiteral("INSERT INTO banners(place, resim) VALUES(2,?)"), {demoTopStripGif()});
        store.exec(QStringLiteral("INSERT INTO banners(place, resim) VALUES(3,?)"), {demoBottomStripBmp()});
        // The scrolling text is stored as an HTML fragment.
        store.setSetting(QStringLiteral("kayan_yazi"),
                         QStringLiteral("<b>Velkor Otomotiv</b> B2B sistemine hoş geldiniz&nbsp;&nbsp;•&nbsp;&nbsp;"
                                        "<font color=\"#c00000\">Fren grubunda %15'e varan kampanya!</font>"
                                        "&nbsp;&nbsp;•&nbsp;&nbsp;Sipariş hattı: <i>0850 000 00 00</i>"));

        // Price list PDF for the first 120 products. Names are cut to 34 characters and prices are
        // formatted with the money pattern in the Turkish locale.
        PdfDocument prices(QStringLiteral("Velkor Otomotiv 2026 Fiyat Listesi"));
        prices.addLine(QStringLiteral("Fiyatlara KDV dahil değildir."));
        prices.setColumns({QStringLiteral("Parça Kod"), QStringLiteral("Açıklama"), QStringLiteral("Marka"),
                           QStringLiteral("Liste Fiyatı")});
        QSqlQuery q = store.exec(
            QStringLiteral("SELECT finishkod, adi, marka, listefiyat FROM products ORDER BY stokno LIMIT 120"));
        while (q.next())
            prices.addRow(
                {q.value(0).toString(), q.value(1).toString().left(34), q.value(2).toString(),
                 formatNumber(q.value(3).toDouble(), QString::fromLatin1(kMoneyPattern), QLocale(QLocale::Turkish))});
        PdfDocument returns(QStringLiteral("İade ve Değişim Formu"));
        for (const QString &l :
             {QStringLiteral("Firma Adı:"), QStringLiteral("Fatura No:"), QStringLiteral("Parça Kodu ve Adedi:"),
              QStringLiteral("İade Nedeni:"), QStringLiteral("İmza / Kaşe:")})
            returns.addLine(l);
        // Each document keeps a description, a path, a file name and its bytes. The bytes are all
        // built before the first row is written.
        const QList<std::tuple<QString, QString, QString, QByteArray>> documents = {
            {QStringLiteral("2026 Fiyat Listesi"), QStringLiteral("belgeler/fiyat_listesi_2026.pdf"),
             QStringLiteral("fiyat_listesi_2026.pdf"), prices.render()},
            {QStringLiteral("Stok Listesi (Excel)"), QStringLiteral("belgeler/stok_listesi.xlsx"),
             QStringLiteral("stok_listesi.xlsx"), xlsxStockList(store)},
            {QStringLiteral("İade ve Değişim Formu"), QStringLiteral("belgeler/iade_formu.pdf"),
             QStringLiteral("iade_formu.pdf"), returns.render()},
            {QStringLiteral("Kampanya Afişi"), QStringLiteral("belgeler/kampanya_afisi.jpg"),
             QStringLiteral("kampanya_afisi.jpg"),
             demoAdvertJpeg(QStringLiteral("Kampanya"), QStringLiteral("Fren grubunda indirim"), 5)},
        };
        // Document numbers start at 1 in list order.
        int docNo = 0;
        for (const auto &[aciklama, yol, adi, bytes] : documents)
            store.exec(QStringLiteral("INSERT INTO documents(sirano, aciklama, dosyayol, adi, icerik) "
                                      "VALUES(?,?,?,?,?)"),
                       {++docNo, aciklama, yol, adi, bytes});
    });
}

} // namespace velkor::appserver
