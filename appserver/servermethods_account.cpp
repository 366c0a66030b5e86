// Account and history: statement, orders and their footers, invoices, collections, card receipts,
// open-order balances and their changes, all orders of a product, period reports.
#include "appserver/servermethods.h"

#include "appserver/methodsupport.h"
#include "appserver/pdfdocument.h"
#include "appserver/store.h"

#include "common/numbers.h"

#include <QHash>
#include <QLocale>

namespace velkor::appserver {

namespace {

// Per-order sums of the line amounts: gross, net and tax.
struct Totals
{
    double tutar = 0, net = 0, vergi = 0;
};

// Totals of every order of a customer (carino 0: of every customer), from their lines.
QHash<int, Totals> orderTotals(Store &store, const QString &where, const QVariantList &args)
{
    // The caller's `where` is appended after WHERE and may use aliases l, o and c. Its bindings
    // fill its placeholders in order.
    QHash<int, Totals> t;
    QSqlQuery q = store.exec(QStringLiteral("SELECT l.idno, l.miktar, l.birimfiyat, l.ind1, l.ind2, l.ind3, l.ind4, "
                                            "l.kdv FROM order_lines l JOIN orders o ON o.idno=l.idno "
                                            "JOIN customers c ON c.carino=o.carino WHERE ") +
                                 where,
                             args);
    while (q.next()) {
        const LineAmounts a =
            lineAmounts(q.value(1).toDouble(), q.value(2).toDouble(),
                        {q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()},
                        q.value(7).toDouble());
        // The first line of an order default-creates zeroed Totals. An order with no lines never
        // appears, so lookups with value() give zeros.
        Totals &x = t[q.value(0).toInt()];
        // IkiHaneYuvarla is applied after every addition, so each total is built from the per-step
        // results rather than from one final pass.
        x.tutar = IkiHaneYuvarla(x.tutar + a.tutar);
        x.net = IkiHaneYuvarla(x.net + a.netTutar);
        x.vergi = IkiHaneYuvarla(x.vergi + a.vergiTutari);
    }
    return t;
}

// Which customers a user sees: a dealer its own account, representative type 1 the customers
// assigned to it, type 2 every customer. Returns an SQL condition on alias c and its bindings.
QPair<QString, QVariantList> customerScope(const User &u)
{
    // Any musteriTipi other than 1 or 2 falls through to the user's own account.
    if (u.musteriTipi == 2)
        return {QStringLiteral("1=1"), {}};
    if (u.musteriTipi == 1)
        return {QStringLiteral("c.satici_no=?"), {u.saticiNo}};
    return {QStringLiteral("c.carino=?"), {u.carino}};
}

QString dayStart(double day)
{
    // floor drops the time part of the day number. dayStart and dayAfter together make a half-open
    // range: for example, tarih1 = tarih2 = 45000.7 covers day 45000 from its start up to, but not
    // including, the start of day 45001.
    return fromDayNumber(std::floor(day)).toString(Qt::ISODate);
}
QString dayAfter(double day)
{
    return fromDayNumber(std::floor(day) + 1).toString(Qt::ISODate);
}

// The orders a report covers: the user's customers (customerScope) whose order date lies in the
// days tarih1..tarih2. An SQL condition on aliases c and o, and its bindings.
QPair<QString, QVariantList> reportScope(const User &u, double tarih1, double tarih2)
{
    // Both bounds are checked by requireDayNumber before any SQL is built.
    requireDayNumber(tarih1);
    requireDayNumber(tarih2);
    auto scope = customerScope(u);
    // Each customerScope condition is a single comparison, so appending with AND needs no
    // parentheses. The date range compares ISO text, which sorts in time order.
    scope.first += QStringLiteral(" AND o.tarih >= ? AND o.tarih < ?");
    // The date bindings come after the scope's own, matching the order of the placeholders.
    scope.second << dayStart(tarih1) << dayAfter(tarih2);
    return scope;
}

QString money(double v)
{
    // Money is formatted with kMoneyPattern in the Turkish locale.
    return formatNumber(v, QString::fromLatin1(kMoneyPattern), QLocale(QLocale::Turkish));
}

double customerBalance(Store &store, int carino)
{
    // coalesce yields 0 for a customer with no movements. A positive result means debits exceed
    // credits.
    return store.scalar(QStringLiteral("SELECT coalesce(sum(borc-alacak),0) FROM movements WHERE carino=?"), {carino})
        .toDouble();
}

// An order's header with the names its LEFT JOINs resolve. A missing user, delivery type, cargo
// type or cargo firm leaves that name empty.
struct OrderHead
{
    int carino = 0;
    QString tarih, aciklama, bizim, satici, veren, teslim, kargoTuru, kargoFirma;
    int durum = 0;
};

OrderHead requireOrder(Store &store, int idno)
{
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT o.carino, o.tarih, o.aciklama, o.bizim_mesaj, o.satici_notu, u.adi, dt.adi, ct.adi, "
                       "cf.adi, o.durum FROM orders o LEFT JOIN users u ON u.sirano=o.verenid "
                       "LEFT JOIN delivery_types dt ON dt.id=o.teslim_id "
                       "LEFT JOIN cargo_types ct ON ct.id=o.kargo_type "
                       "LEFT JOIN cargo_firms cf ON cf.sirano=o.kargo_firm WHERE o.idno=?"),
        {idno});
    // An unknown order id raises ServerError, so callers can use the header without checking it.
    if (!q.next())
        throw ServerError(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
    OrderHead h;
    h.carino = q.value(0).toInt();
    h.tarih = q.value(1).toString();
    h.aciklama = q.value(2).toString();
    h.bizim = q.value(3).toString();
    h.satici = q.value(4).toString();
    h.veren = q.value(5).toString();
    h.teslim = q.value(6).toString();
    h.kargoTuru = q.value(7).toString();
    h.kargoFirma = q.value(8).toString();
    h.durum = q.value(9).toInt();
    return h;
}

struct BalanceLine
{
    int carino = 0, stokno = 0;
    double miktar = 0, teslim = 0;
};

// Finds an open line (kapali=0) by its stokhar_no. It raises ServerError at the first check that
// fails: the line exists, it belongs to k.CARINO, the user may act for that customer, and it holds
// the given stock. Callers run it inside the same write as their update.
BalanceLine requireBalanceLine(Store &store, const User &user, const TSonucBilgisi &k, int stokno, int siparissirano)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT o.carino, l.stokno, l.miktar, l.teslim FROM order_lines l "
                                            "JOIN orders o ON o.idno=l.idno WHERE l.stokhar_no=? AND l.kapali=0"),
                             {siparissirano});
    if (!q.next())
        throw ServerError(QStringLiteral("Sipariş bakiyesi bulunamadı: %1").arg(siparissirano));
    BalanceLine b{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble()};
    if (b.carino != k.CARINO)
        throw ServerError(QStringLiteral("Sipariş bakiyesi bu cariye ait değil: %1").arg(siparissirano));
    requireActsFor(store, user, b.carino);
    // stokno 0 skips the stock check.
    if (stokno != 0 && stokno != b.stokno)
        throw ServerError(QStringLiteral("Sipariş bakiyesinin stoğu uyuşmuyor: %1").arg(stokno));
    return b;
}

} // namespace

RowSet ServerMethods::CariEkstreVer(int carino)
{
    // The customer is checked by requireCustomer before any rows are read.
    requireCustomer(m_store, carino);
    RowSet rs;
    rs.columns = {
        col::i32("CARINO"),           col::dateTime("TARIH"), col::text("TURADI", 50), col::text("EVRAK", 30),
        col::text("GIBFATURANO", 30), col::f64("BORC"),       col::f64("ALACAK"),      col::text("KUR", 5),
        col::f64("BAKIYE"),           col::text("D", 1),      col::i32("IDNO"),        col::text("ACIKLAMA", 200),
        col::dateTime("VADE")};
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT carino, tarih, turadi, evrak, gibfaturano, borc, alacak, kur, "
                                              "doc_id, aciklama, vade FROM movements WHERE carino=? "
                                              "ORDER BY tarih, id"),
                               {carino});
    // The running balance follows date then id order. Side is "B" while positive, "A" while
    // negative and a space at zero. For example, debit 100 gives 100 B; credit 30 gives 70 B;
    // credit 90 gives -20 A.
    double balance = 0;
    while (q.next()) {
        balance += q.value(5).toDouble() - q.value(6).toDouble();
        const QString side = balance > 0 ? QStringLiteral("B")
            : balance < 0                ? QStringLiteral("A")
                                         : QStringLiteral(" ");
        // An empty due date is sent as a null value rather than a date.
        const QString vade = q.value(10).toString();
        rs.rows.append({q.value(0).toInt(), fromIso(q.value(1).toString()), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(), q.value(6).toDouble(),
                        q.value(7).toString(), balance, side, q.value(8).toInt(), q.value(9).toString(),
                        vade.isEmpty() ? QVariant() : QVariant(fromIso(vade))});
    }
    return rs;
}

RowSet ServerMethods::OncekiSiparisler(int carino)
{
    requireCustomer(m_store, carino);
    // Totals for all of the customer's orders are computed in one pass and looked up per order
    // below; an order without lines shows zeros.
    const QHash<int, Totals> totals = orderTotals(m_store, QStringLiteral("o.carino=?"), {carino});
    RowSet rs;
    rs.columns = {col::i32("CARINO"),
                  col::i32("IDNO"),
                  col::dateTime("TARIH"),
                  col::text("KUR", 5),
                  col::f64("KURTL"),
                  col::i32("VERENIDNO"),
                  col::text("KARGO", 50),
                  col::text("TESLIM", 50),
                  col::text("VEREN", 50),
                  col::text("CARIKOD", 25),
                  col::text("CARIADI", 100),
                  col::f64("VERGI"),
                  col::f64("NETTUTAR"),
                  col::f64("TUTAR"),
                  col::text("DURUM", 50),
                  col::text("KARGOADI", 50),
                  col::text("VERENINNOTU", 500),
                  col::text("ALANNOTU", 500)};
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT o.carino, o.idno, o.tarih, o.verenid, ct.adi, dt.adi, u.adi, c.carikod, c.cariadi, "
                       "o.durum, cf.adi, o.aciklama, o.bizim_mesaj FROM orders o "
                       "JOIN customers c ON c.carino=o.carino LEFT JOIN users u ON u.sirano=o.verenid "
                       "LEFT JOIN delivery_types dt ON dt.id=o.teslim_id "
                       "LEFT JOIN cargo_types ct ON ct.id=o.kargo_type "
                       "LEFT JOIN cargo_firms cf ON cf.sirano=o.kargo_firm "
                       "WHERE o.carino=? ORDER BY o.tarih DESC, o.idno DESC"),
        {carino});
    while (q.next()) {
        const Totals t = totals.value(q.value(1).toInt());
        // The currency is always TL at rate 1.0. The values follow the column list positionally,
        // so adding a column means adding its value at the same place.
        rs.rows.append({q.value(0).toInt(), q.value(1).toInt(), fromIso(q.value(2).toString()), QStringLiteral("TL"),
                        1.0, q.value(3).toInt(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                        q.value(7).toString(), q.value(8).toString(), t.vergi, t.net, t.tutar,
                        orderStatusName(q.value(9).toInt()), q.value(10).toString(), q.value(11).toString(),
                        q.value(12).toString()});
    }
    return rs;
}

RowSet ServerMethods::SiparisAyrintisi2(int carino, int idnosu)
{
    const OrderHead h = requireOrder(m_store, idnosu);
    // The carino must equal the order's customer; no value bypasses this check.
    if (h.carino != carino)
        throw ServerError(QStringLiteral("Sipariş bu cariye ait değil: %1").arg(idnosu));
    RowSet rs;
    rs.columns = lineColumns();
    QSqlQuery q = m_store.exec(orderLineSelect() + QStringLiteral("WHERE l.idno=? ORDER BY l.stokhar_no"), {idnosu});
    while (q.next())
        rs.rows.append(lineRow(q, false));
    return rs;
}

TSiparisDipAyrinti ServerMethods::SiparisAytintisiDip(int carino, int siranosu)
{
    const OrderHead h = requireOrder(m_store, siranosu);
    // Here carino 0 skips the ownership check, unlike SiparisAyrintisi2.
    if (carino != 0 && h.carino != carino)
        throw ServerError(QStringLiteral("Sipariş bu cariye ait değil: %1").arg(siranosu));
    TSiparisDipAyrinti d;
    d.SizinMesaj = h.aciklama;
    d.Durumu = orderStatusName(h.durum);
    d.Veren = h.veren;
    d.Kargo = h.kargoFirma;
    d.BizimMesaj = h.bizim;
    d.TeslimCinsi = h.teslim;
    d.KargoCinsi = h.kargoTuru;
    d.SaticiNotu = h.satici;
    return d;
}

RowSet ServerMethods::FaturaGetir(int carino, int idnosu)
{
    QSqlQuery head = m_store.exec(
        QStringLiteral("SELECT carino, evrakno, tarih, tipi, vade, saticiadi, siparis_idno FROM invoices WHERE idno=?"),
        {idnosu});
    // The header is read first, so an unknown invoice or one of another customer is refused before
    // any line is read.
    if (!head.next())
        throw ServerError(QStringLiteral("Fatura bulunamadı: %1").arg(idnosu));
    if (head.value(0).toInt() != carino)
        throw ServerError(QStringLiteral("Fatura bu cariye ait değil: %1").arg(idnosu));
    const QString evrakno = head.value(1).toString();
    const QDateTime tarih = fromIso(head.value(2).toString());
    const QString tipi = head.value(3).toString();
    const int vade = head.value(4).toInt();
    const QString satici = head.value(5).toString();
    const int siparis = head.value(6).toInt();
    // The order's date is looked up only when the invoice names an order (siparis non-zero);
    // otherwise SIPARISTARIHI is null.
    const QVariant siparisTarihi = siparis
        ? QVariant(
              fromIso(m_store.scalar(QStringLiteral("SELECT tarih FROM orders WHERE idno=?"), {siparis}).toString()))
        : QVariant();

    RowSet rs;
    rs.columns = {col::text("OEMNO", 30),
                  col::text("STOKADI", 100),
                  col::text("FINISHKOD", 30),
                  col::text("MARKA", 50),
                  col::text("MODEL", 50),
                  col::text("ANAGRUP", 50),
                  col::text("BIRIM", 10),
                  col::f64("STOKHAR_MIKTAR"),
                  col::f64("STOKHAR_TLBIRIMFIYATI"),
                  col::f64("STOKHAR_TLTUTAR"),
                  col::f64("STOKHAR_INDIRIM1"),
                  col::f64("STOKHAR_INDIRIM2"),
                  col::i32("KDV"),
                  col::f64("STOKHAR_TOPLAMINDIRIM"),
                  col::f64("STOKHAR_TOPLAMMASRAF"),
                  col::f64("STOKHAR_NETTLBIRIMFIYATI"),
                  col::f64("STOKHAR_NETTLTUTAR"),
                  col::text("OZELKOD", 30),
                  col::text("BARKOD", 30),
                  col::dateTime("STOKHAR_HAREKETTARIHI"),
                  col::text("STOKHAR_HAREKETTIPI2", 50),
                  col::text("EVRAKNO", 30),
                  col::f64("STOKHAR_TLVERGI"),
                  col::text("IRSALIYEEVRAKNO", 30),
                  col::dateTime("STOKHAR_IRSTARIHI"),
                  col::text("SATIRACIKLMASI", 100),
                  col::text("STOKHAR_SAAT", 8),
                  col::i32("STOKHAR_VADE"),
                  col::text("SIPARISEVRAKNO", 30),
                  col::dateTime("SIPARISTARIHI"),
                  col::text("IRSALIYETIP2", 30),
                  col::f64("STOKHAR_INDIRIM3"),
                  col::f64("STOKHAR_INDIRIM4"),
                  col::f64("STOKHAR_INDIRIM5"),
                  col::f64("STOKHAR_INDIRIM6"),
                  col::f64("STOKHAR_INDIRIM7"),
                  col::f64("STOKHAR_INDIRIM8"),
                  col::f64("STOKHAR_DOVIZBIRIMFIYATI"),
                  col::f64("STOKHAR_DOVIZVERGI"),
                  col::f64("STOKHAR_DOVIZTUTAR"),
                  col::text("STOKHAR_PARTI", 20),
                  col::text("STOKHAR_BEDEN", 10),
                  col::text("STOKHAR_RENK", 20),
                  col::f64("STOKHAR_MASRAF1"),
                  col::f64("STOKHAR_MASRAF2"),
                  col::f64("STOKHAR_DOVIZTOPLAMINDIRIM"),
                  col::f64("STOKHAR_DOVIZTOPLAMMASRAF"),
                  col::f64("STOKHAR_NETDOVIZBIRIMFIYATI"),
                  col::f64("STOKHAR_NETDOVIZTUTAR"),
                  col::f64("STOKHAR_KURTL"),
                  col::text("SIPARISTIPI", 20),
                  col::i32("IRSALIYETIPINO"),
                  col::text("STOKCARIKOD", 25),
                  col::i32("SUBE_NO"),
                  col::i32("STOKHAR_CARINO"),
                  col::text("KUR_KURSIMGE", 5),
                  col::text("SATICIADI", 50),
                  col::text("URETICIKODU", 30),
                  col::text("DPKOD", 30),
                  col::text("ENADI", 100),
                  col::text("PKOD", 30),
                  col::text("BELGENO", 30),
                  col::i32("IDNO")};
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT p.oemno, p.adi, p.finishkod, p.marka, p.model, p.anagrup, p.birim, l.miktar, "
                       "l.birimfiyat, l.ind1, l.ind2, l.kdv, p.ozelkod, p.barkod, p.ureticikodu, p.dpkod, p.pkod "
                       "FROM invoice_lines l LEFT JOIN products p ON p.stokno=l.stokno WHERE l.idno=? ORDER BY l.id"),
        {idnosu});
    // The dispatch number takes the invoice number from its fourth character on; for example,
    // "FAT000123" gives "IRS000123".
    const QString irsaliye = QStringLiteral("IRS") + evrakno.mid(3);
    while (q.next()) {
        const double miktar = q.value(7).toDouble(), fiyat = q.value(8).toDouble(), kdv = q.value(11).toDouble();
        // Invoice lines carry two discounts, so the third and fourth are passed as 0.
        const LineAmounts a = lineAmounts(miktar, fiyat, {q.value(9).toDouble(), q.value(10).toDouble(), 0, 0}, kdv);
        // The values are positional against rs.columns, one per column in the same order. Most
        // currency, extra-discount and variant columns are filled with fixed zeros, empty text or
        // rate 1.0.
        rs.rows.append({q.value(0).toString(),
                        q.value(1).toString(),
                        q.value(2).toString(),
                        q.value(3).toString(),
                        q.value(4).toString(),
                        q.value(5).toString(),
                        q.value(6).toString(),
                        miktar,
                        fiyat,
                        a.tutar,
                        q.value(9).toDouble(),
                        q.value(10).toDouble(),
                        int(kdv),
                        a.indirimTutar,
                        0.0,
                        a.netBirimFiyat,
                        a.netTutar,
                        q.value(12).toString(),
                        q.value(13).toString(),
                        tarih,
                        tipi,
                        evrakno,
                        a.vergiTutari,
                        irsaliye,
                        tarih,
                        QString(),
                        tarih.time().toString("HH:mm:ss"),
                        vade,
                        siparis ? QStringLiteral("SIP%1").arg(siparis, 6, 10, QLatin1Char('0')) : QString(),
                        siparisTarihi,
                        QStringLiteral("Satış İrsaliyesi"),
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        QString(),
                        QString(),
                        QString(),
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        0.0,
                        1.0,
                        QStringLiteral("Normal"),
                        1,
                        QString(),
                        0,
                        carino,
                        QStringLiteral("TL"),
                        satici,
                        q.value(14).toString(),
                        q.value(15).toString(),
                        q.value(1).toString(),
                        q.value(16).toString(),
                        evrakno,
                        idnosu});
    }
    return rs;
}

RowSet ServerMethods::FaturaAltGetir(int idnosu)
{
    // The invoice must exist even though its lines alone produce the totals; an invoice with no
    // lines answers one row of zeros.
    if (!m_store.scalar(QStringLiteral("SELECT 1 FROM invoices WHERE idno=?"), {idnosu}).isValid())
        throw ServerError(QStringLiteral("Fatura bulunamadı: %1").arg(idnosu));
    double toplam = 0, indirim = 0, matrah = 0, kdv = 0;
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT miktar, birimfiyat, ind1, ind2, kdv FROM invoice_lines WHERE idno=? ORDER BY id"),
        {idnosu});
    while (q.next()) {
        const LineAmounts a = lineAmounts(q.value(0).toDouble(), q.value(1).toDouble(),
                                          {q.value(2).toDouble(), q.value(3).toDouble(), 0, 0}, q.value(4).toDouble());
        toplam = IkiHaneYuvarla(toplam + a.tutar);
        indirim = IkiHaneYuvarla(indirim + a.indirimTutar);
        matrah = IkiHaneYuvarla(matrah + a.netTutar);
        kdv = IkiHaneYuvarla(kdv + a.vergiTutari);
    }
    RowSet rs;
    rs.columns = {col::f64("TOPLAM"), col::f64("TOPLAMINDIRIM"), col::f64("MATRAH"), col::f64("KDVTUTAR"),
                  col::f64("KDVDAHIL")};
    // KDVDAHIL is the net base plus tax after both are summed; for example, matrah 100 and kdv 20
    // give IkiHaneYuvarla(120).
    rs.rows.append({toplam, indirim, matrah, kdv, IkiHaneYuvarla(matrah + kdv)});
    return rs;
}

RowSet ServerMethods::Tahsilat(int idnosu)
{
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT tarih, turu, cins, evrakno, vade, tutar, aciklama, ref "
                                              "FROM collections WHERE idno=?"),
                               {idnosu});
    // Only the first matching collection is read, and the result is always a single row.
    if (!q.next())
        throw ServerError(QStringLiteral("Tahsilat bulunamadı: %1").arg(idnosu));
    RowSet rs;
    rs.columns = {col::dateTime(QStringLiteral("Tarih")),     col::text(QStringLiteral("Türü"), 30),
                  col::text(QStringLiteral("Cins"), 30),      col::text(QStringLiteral("EvrakNo"), 30),
                  col::dateTime(QStringLiteral("Vade")),      col::f64(QStringLiteral("Tutar")),
                  col::text(QStringLiteral("Kur"), 5),        col::f64(QStringLiteral("KurTL")),
                  col::text(QStringLiteral("Açıklama"), 200), col::f64(QStringLiteral("Döviz Tutar")),
                  col::text(QStringLiteral("Ref"), 30),       col::text(QStringLiteral("Saat"), 8)};
    const QDateTime tarih = fromIso(q.value(0).toString());
    // Currency is TL at rate 1, the foreign amount is 0, and Saat is the time part of the
    // collection's date.
    rs.rows.append({tarih, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    fromIso(q.value(4).toString()), q.value(5).toDouble(), QStringLiteral("TL"), 1.0,
                    q.value(6).toString(), 0.0, q.value(7).toString(), tarih.time().toString("HH:mm:ss")});
    return rs;
}

int ServerMethods::SanalposSiranoVer(int idnosu)
{
    // An unknown collection raises ServerError instead of answering 0.
    const QVariant v = m_store.scalar(QStringLiteral("SELECT sanalpos_sirano FROM collections WHERE idno=?"), {idnosu});
    if (!v.isValid())
        throw ServerError(QStringLiteral("Tahsilat bulunamadı: %1").arg(idnosu));
    return v.toInt();
}

QByteArray ServerMethods::SAnalPosPdfVer(int sirano, qint64 &boy)
{
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT p.tarih, p.kart, p.tutar, p.taksit, p.onay, c.evrakno, k.carikod, k.cariadi "
                       "FROM card_payments p JOIN collections c ON c.idno=p.collection_idno "
                       "JOIN customers k ON k.carino=c.carino WHERE p.sirano=?"),
        {sirano});
    // The joins need the collection and its customer to exist too; otherwise the card payment
    // counts as not found.
    if (!q.next())
        throw ServerError(QStringLiteral("Sanal pos kaydı bulunamadı: %1").arg(sirano));
    PdfDocument doc(QStringLiteral("Sanal Pos Ödeme Dekontu"));
    doc.addLine(QStringLiteral("Dekont No: %1").arg(sirano));
    doc.addLine(QStringLiteral("Cari: %1 - %2").arg(q.value(6).toString(), q.value(7).toString()));
    doc.addLine(QStringLiteral("Tarih: %1").arg(fromIso(q.value(0).toString()).toString("dd.MM.yyyy HH:mm")));
    doc.addLine(QStringLiteral("Kart: %1").arg(q.value(1).toString()));
    doc.addLine(QStringLiteral("Tutar: %1 TL").arg(money(q.value(2).toDouble())));
    doc.addLine(QStringLiteral("Taksit: %1").arg(q.value(3).toInt()));
    doc.addLine(QStringLiteral("Onay Kodu: %1").arg(q.value(4).toString()));
    doc.addLine(QStringLiteral("Tahsilat Evrak No: %1").arg(q.value(5).toString()));
    const QByteArray pdf = doc.render();
    // The out argument carries the byte length of the rendered PDF, matching the returned bytes.
    boy = pdf.size();
    return pdf;
}

RowSet ServerMethods::BakiyelerVer2(int carino)
{
    requireCustomer(m_store, carino);
    RowSet rs;
    rs.columns = lineColumns();
    // Only open lines still owed something (miktar > teslim, kapali=0), with the oldest order
    // first.
    QSqlQuery q = m_store.exec(orderLineSelect() +
                                   QStringLiteral("WHERE o.carino=? AND l.kapali=0 AND "
                                                  "l.miktar > l.teslim ORDER BY o.tarih, l.stokhar_no"),
                               {carino});
    while (q.next())
        rs.rows.append(lineRow(q, false));
    return rs;
}

int ServerMethods::BakiyeDuzenle(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                 double Bakiye, const QString &barkod)
{
    // Only the credentials, stokno and siparissirano take part; the other arguments are accepted
    // for the call's signature.
    Q_UNUSED(sepetsirano);
    Q_UNUSED(Adet);
    Q_UNUSED(Bakiye);
    Q_UNUSED(barkod);
    const User user = requireUser(m_store, k);
    // The check and the update run in one write, so the line cannot change between them.
    m_store.write([&] {
        requireBalanceLine(m_store, user, k, stokno, siparissirano);
        // The remaining balance is cancelled; what was delivered stays on the order.
        m_store.exec(QStringLiteral("UPDATE order_lines SET miktar=teslim, kapali=1 WHERE stokhar_no=?"),
                     {siparissirano});
    });
    // Success always answers 1; refusals throw instead.
    return 1;
}

int ServerMethods::BakiyeDegistir(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                  double Bakiye, const QString &barkod)
{
    Q_UNUSED(sepetsirano);
    Q_UNUSED(Adet);
    Q_UNUSED(barkod);
    const User user = requireUser(m_store, k);
    // The negated form also rejects NaN. Accepted values are greater than 0 and at most 1e6.
    if (!(Bakiye > 0) || Bakiye > 1e6)
        throw ServerError(QStringLiteral("Geçersiz bakiye: %1").arg(Bakiye));
    m_store.write([&] {
        requireBalanceLine(m_store, user, k, stokno, siparissirano);
        // The new figure is the quantity still to deliver.
        m_store.exec(QStringLiteral("UPDATE order_lines SET miktar=teslim+? WHERE stokhar_no=?"),
                     {Bakiye, siparissirano});
    });
    return 1;
}

int ServerMethods::BakiyeFiyatDegistir(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano,
                                       double Adet, double Bakiye, const QString &barkod, double fiyat, double ind)
{
    Q_UNUSED(sepetsirano);
    Q_UNUSED(Adet);
    Q_UNUSED(Bakiye);
    Q_UNUSED(barkod);
    const User user = requireUser(m_store, k);
    // Only users with musteriTipi 2 may change prices.
    if (user.musteriTipi != 2)
        throw ServerError(QStringLiteral("Fiyat değiştirme yetkiniz yok."));
    // As above, the negated comparisons reject NaN as well. The price must be 0..1e9 and the
    // discount 0..100.
    if (!(fiyat >= 0) || fiyat > 1e9)
        throw ServerError(QStringLiteral("Geçersiz fiyat: %1").arg(fiyat));
    if (!(ind >= 0 && ind <= 100))
        throw ServerError(QStringLiteral("Geçersiz indirim oranı: %1").arg(ind));
    m_store.write([&] {
        requireBalanceLine(m_store, user, k, stokno, siparissirano);
        // Only what the call carries changes: the price and the first discount. The line's other
        // discounts stay.
        m_store.exec(QStringLiteral("UPDATE order_lines SET birimfiyat=?, ind1=? WHERE stokhar_no=?"),
                     {fiyat, ind, siparissirano});
    });
    return 1;
}

RowSet ServerMethods::TumSiparislerVer(int carino, int stokno)
{
    requireCustomer(m_store, carino);
    // stokno 0 means every stock and is not looked up.
    if (stokno != 0 && !m_store.scalar(QStringLiteral("SELECT 1 FROM products WHERE stokno=?"), {stokno}).isValid())
        throw ServerError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    RowSet rs;
    rs.columns = lineColumns();
    // stokno is bound twice: once for the "0 means all" test and once for the match.
    QSqlQuery q = m_store.exec(orderLineSelect() +
                                   QStringLiteral("WHERE o.carino=? AND (?=0 OR l.stokno=?) "
                                                  "ORDER BY o.tarih DESC, l.stokhar_no"),
                               {carino, stokno, stokno});
    while (q.next())
        rs.rows.append(lineRow(q, false));
    return rs;
}

RowSet ServerMethods::RaporAlinanSiparisler(const TSonucBilgisi &bilgi, double tarih1, double tarih2)
{
    // The same scope feeds both the totals and the listing, so every listed order finds its
    // totals.
    const auto [where, args] = reportScope(requireUser(m_store, bilgi), tarih1, tarih2);
    const QHash<int, Totals> totals = orderTotals(m_store, where, args);

    RowSet rs;
    rs.columns = {col::text("SATICIADI", 50), col::f64("IDNO"),          col::i32("CARINO"),
                  col::date("TARIH"),         col::text("KUR", 5),       col::f64("KURTL"),
                  col::i32("VERENIDNO"),      col::text("KARGO", 50),    col::text("TESLIM", 50),
                  col::text("VEREN", 50),     col::text("CARIKOD", 25),  col::text("CARIADI", 100),
                  col::text("DURUM", 100),    col::text("KARGOADI", 50), col::f64("VERGI"),
                  col::f64("NETTUTAR"),       col::f64("TUTAR")};
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT r.adi, o.idno, o.carino, o.tarih, o.verenid, ct.adi, dt.adi, u.adi, c.carikod, "
                       "c.cariadi, o.durum, cf.adi FROM orders o JOIN customers c ON c.carino=o.carino "
                       "LEFT JOIN representatives r ON r.satici_no=c.satici_no "
                       "LEFT JOIN users u ON u.sirano=o.verenid LEFT JOIN delivery_types dt ON dt.id=o.teslim_id "
                       "LEFT JOIN cargo_types ct ON ct.id=o.kargo_type "
                       "LEFT JOIN cargo_firms cf ON cf.sirano=o.kargo_firm WHERE ") +
            where + QStringLiteral(" ORDER BY r.adi, o.tarih, o.idno"),
        args);
    while (q.next()) {
        const Totals t = totals.value(q.value(1).toInt());
        // IDNO is sent as a double, per its f64 column, and TARIH as a date only.
        rs.rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt(),
                        fromIso(q.value(3).toString()).date(), QStringLiteral("TL"), 1.0, q.value(4).toInt(),
                        q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                        q.value(9).toString(), orderStatusName(q.value(10).toInt()), q.value(11).toString(), t.vergi,
                        t.net, t.tutar});
    }
    rs.sortByText(QStringLiteral("SATICIADI")); // representatives in Turkish order, each by date
    return rs;
}

RowSet ServerMethods::RaporEnCokSatilanStoklar(const TSonucBilgisi &bilgi, double tarih1, double tarih2)
{
    const auto [where, args] = reportScope(requireUser(m_store, bilgi), tarih1, tarih2);

    // Per-stock accumulator. The LEFT JOIN leaves the texts empty for a line whose product is
    // gone.
    struct Sold
    {
        QString barkod, kod, adi, departman;
        double miktar = 0, net = 0, vergi = 0, tutar = 0;
    };
    QHash<int, Sold> sold;
    QList<int> order;
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT l.stokno, p.barkod, p.finishkod, p.adi, p.departman, l.miktar, l.birimfiyat, l.ind1, "
                       "l.ind2, l.ind3, l.ind4, l.kdv FROM order_lines l JOIN orders o ON o.idno=l.idno "
                       "JOIN customers c ON c.carino=o.carino LEFT JOIN products p ON p.stokno=l.stokno WHERE ") +
            where,
        args);
    while (q.next()) {
        const int stokno = q.value(0).toInt();
        // The first sighting records the stock's place in `order` and its texts; later lines only
        // add to the sums.
        if (!sold.contains(stokno)) {
            order << stokno;
            sold[stokno] =
                Sold{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
        }
        Sold &s = sold[stokno];
        const LineAmounts a =
            lineAmounts(q.value(5).toDouble(), q.value(6).toDouble(),
                        {q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble(), q.value(10).toDouble()},
                        q.value(11).toDouble());
        // Quantity is summed as it stands; the money sums pass through IkiHaneYuvarla at each
        // step.
        s.miktar += q.value(5).toDouble();
        s.net = IkiHaneYuvarla(s.net + a.netTutar);
        s.vergi = IkiHaneYuvarla(s.vergi + a.vergiTutari);
        s.tutar = IkiHaneYuvarla(s.tutar + a.tutar);
    }
    // A stable sort by descending quantity keeps stocks with equal quantities in the order their
    // first line came from the query.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sold[a].miktar > sold[b].miktar; });

    RowSet rs;
    rs.columns = {col::text("BARKOD", 50), col::text("KOD", 50), col::text("ADI", 100), col::text("DEPARTMAN", 50),
                  col::f64("MIKTAR"),      col::f64("NETTUTAR"), col::f64("TLVERGI"),   col::f64("TUTAR")};
    for (int stokno : order) {
        const Sold &s = sold[stokno];
        rs.rows.append({s.barkod, s.kod, s.adi, s.departman, s.miktar, s.net, s.vergi, s.tutar});
    }
    return rs;
}

QString ServerMethods::CariDurumVer(int carino)
{
    requireCustomer(m_store, carino);
    const double b = customerBalance(m_store, carino);
    // The amount is shown without its sign, with the side as a suffix. For example, -250 gives
    // money(250) then " TL (A)", and exactly 0 gets no suffix.
    const QString side = b > 0 ? QStringLiteral(" (B)") : b < 0 ? QStringLiteral(" (A)") : QString();
    return QStringLiteral("%1 TL%2").arg(money(std::abs(b)), side);
}

QString ServerMethods::CariVadeGunGecmismiBul(int carino)
{
    requireCustomer(m_store, carino);
    // Credits pay the oldest debits first; a debit still open past its due date is overdue.
    double credit =
        m_store.scalar(QStringLiteral("SELECT coalesce(sum(alacak),0) FROM movements WHERE carino=?"), {carino})
            .toDouble();
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT borc, vade, tarih FROM movements WHERE carino=? AND borc>0 "
                                              "ORDER BY tarih, id"),
                               {carino});
    const QDateTime now = QDateTime::currentDateTime();
    double overdue = 0;
    QDate oldest;
    while (q.next()) {
        // Each debit takes as much of the remaining pool as it can. For example, credits 150
        // against debits 100 and 80 leave the first paid and 30 open on the second.
        double open = q.value(0).toDouble();
        const double paid = std::min(open, credit);
        credit -= paid;
        open -= paid;
        const QString vadeText = q.value(1).toString();
        // A debit without a due date is due on its own date.
        const QDateTime due = fromIso(vadeText.isEmpty() ? q.value(2).toString() : vadeText);
        // Leftovers of 0.005 or less count as paid. `oldest` is the due date of the earliest-dated
        // overdue debit, since rows come in tarih order, not due-date order.
        if (open > 0.005 && due < now) {
            overdue += open;
            if (!oldest.isValid())
                oldest = due.date();
        }
    }
    // Nothing overdue answers an empty string, not a message.
    if (overdue <= 0.005)
        return {};
    return QStringLiteral("Vadesi geçmiş %1 TL borcunuz bulunmaktadır. (En eski vade: %2)")
        .arg(money(overdue), oldest.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace velkor::appserver
