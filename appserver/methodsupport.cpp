/*
 * Looks up and checks customers and users through Store, converts between day numbers and
 * wall-clock dates, and builds the product and order-line row sets the remote methods return.
 * Missing records and refused access are raised as ServerError. The column lists and the row
 * writers must stay in step: productColumns matches the order in which writeProductRow appends its
 * fields, which reads the query by the positions productSelectList gives. lineColumns matches the
 * order of the list lineRow returns, which reads the aliases of orderLineSelect by name.
 */
#include "appserver/methodsupport.h"

#include "appserver/store.h"

#include "common/numbers.h"

#include <QTimeZone>

namespace velkor::appserver {

Customer requireCustomer(Store &store, int carino)
{
    // The order of the selected columns is the order of the q.value indices below (0 to 8); ind1
    // to ind4 become the customer's four discounts.
    QSqlQuery q = store.exec(QStringLiteral("SELECT carino, carikod, cariadi, satici_no, ind1, ind2, ind3, ind4, vade "
                                            "FROM customers WHERE carino=?"),
                             {carino});
    if (!q.next())
        throw ServerError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
    Customer c;
    c.carino = q.value(0).toInt();
    c.carikod = q.value(1).toString();
    c.cariadi = q.value(2).toString();
    c.saticiNo = q.value(3).toInt();
    c.discounts = {q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()};
    c.vade = q.value(8).toInt();
    return c;
}

namespace {

// Only active users (aktif=1) are found, so a deactivated user throws the same "not found" error
// as an unknown one. The stored password goes out through `password`, which must not be null, so
// each caller can check it or ignore it.
User findUser(Store &store, int sirano, QString *password)
{
    QSqlQuery q = store.exec(
        QStringLiteral(
            "SELECT sirano, adi, musteri_tipi, carino, satici_no, sifre FROM users WHERE sirano=? AND aktif=1"),
        {sirano});
    if (!q.next())
        throw ServerError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(sirano));
    User u;
    u.sirano = q.value(0).toInt();
    u.adi = q.value(1).toString();
    u.musteriTipi = q.value(2).toInt();
    u.carino = q.value(3).toInt();
    u.saticiNo = q.value(4).toInt();
    *password = q.value(5).toString();
    return u;
}

} // namespace

User requireUser(Store &store, int sirano)
{
    // The password is read and dropped: this overload checks only that the user exists and is
    // active.
    QString password;
    return findUser(store, sirano, &password);
}

User requireUser(Store &store, const TSonucBilgisi &bilgi)
{
    QString password;
    // The user is looked up first, so an unknown or inactive user number throws "Kullanıcı
    // bulunamadı" before any password comparison.
    const User u = findUser(store, bilgi.Sirano, &password);
    // The record carries the password the server gave with it; one that does not match its user
    // was not made by this server.
    if (bilgi.SIFRE != password)
        throw ServerError(QStringLiteral("Oturum bilgisi geçersiz: kullanıcı ile şifre uyuşmuyor."));
    return u;
}

void requireActsFor(Store &store, const User &user, int carino)
{
    const auto refuse = [] { return ServerError(QStringLiteral("Bu cari için işlem yetkiniz yok.")); };
    // Any user whose type is neither 1 nor 2 is a dealer and must name exactly its own customer
    // number.
    if (!user.representative()) {
        if (user.carino != carino)
            throw refuse();
        return;
    }
    // A representative of type 1 acts on the customers his search shows: those he looks after.
    // No customer chosen yet (0) is no customer to act on.
    if (user.musteriTipi == 1 && carino != 0) {
        // Type 2 representatives skip this block and may act for any customer. For type 1 the
        // customer's salesman must be the user's own saticiNo.
        const QVariant satici =
            store.scalar(QStringLiteral("SELECT satici_no FROM customers WHERE carino=?"), {carino});
        if (satici.isValid() && satici.toInt() != user.saticiNo) // an unknown one is reported as such later
            throw refuse();
    }
}

// The origin is fixed in UTC so that adding or measuring milliseconds is never shifted by a
// daylight-saving change.
static const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

QDateTime fromDayNumber(double days)
{
    // Rounds half a millisecond away from zero before truncating. For example, 1.5 gives 129600000
    // ms, which is 1899-12-31 12:00. For -0.25, -21600000.5 truncates to -21600000, which is
    // 1899-12-29 18:00.
    const qint64 ms = qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5));
    const QDateTime utc = kDayZero.addMSecs(ms);
    // The date and time fields are kept as read in UTC, so the clock reading the day number
    // encodes is what the caller sees.
    return QDateTime(utc.date(), utc.time()); // wall time, no zone
}

double toDayNumber(const QDateTime &dt)
{
    // The date and time are read as if in UTC, so no zone offset enters the count. 1899-12-31
    // 12:00 gives 1.5, the inverse of fromDayNumber to the millisecond.
    const QDateTime wall(dt.date(), dt.time(), Qt::UTC);
    return double(kDayZero.msecsTo(wall)) / 86400000.0;
}

void requireDayNumber(double days)
{
    // 0001-01-01 is day -693593, 9999-12-31 day 2958465; NaN fails both comparisons.
    if (!(days >= -693593.0 && days < 2958466.0))
        throw ServerError(QStringLiteral("Geçersiz tarih: %1").arg(days));
}

QString isoNow()
{
    // Local time in ISO text, seconds precision; this is the form fromIso reads back.
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

QDateTime fromIso(const QString &iso)
{
    // Only the date and time fields of the parsed value are kept, so any offset written in the
    // text is dropped rather than applied.
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    return QDateTime(dt.date(), dt.time());
}

QList<dbx::ColumnDesc> productColumns(bool campaignList)
{
    // 40 columns; their order is the order in which writeProductRow appends values, so any change
    // must be made in both places.
    QList<dbx::ColumnDesc> c = {
        col::i32("STOK_STOKNO"),
        col::text("BARKOD", 30),
        col::text("FINISHKOD", 30),
        col::text("DPKOD", 30),
        col::text("ADI", 100),
        col::text("MARKA", 50),
        col::text("MODEL", 50),
        col::text("OEM1", 30),
        col::text("OEM2", 30),
        col::text("OEM3", 30),
        col::text("OEM4", 30),
        col::text("OEMNO", 30),
        col::text("URETICIKODU", 30),
        col::text("DIGERADI", 100),
        col::text("BIRIM", 10),
        col::text("ANAGRUP", 50),
        col::text("OZELKOD", 30),
        col::text("PKOD", 30),
        col::text("BARKOD_BARKODNO", 30),
        col::f64("KALAN"),
        col::f64("ALINANSIPARIS"),
        col::f64("VERILENSIPARIS"),
        col::i32("KDV"),
        col::f64("LISTEFIYAT1"),
        col::f64("KAMPFIYAT"),
        col::f64("FIYAT"),
        col::f64("IND1"),
        col::f64("IND2"),
        col::f64("IND3"),
        col::f64("IND4"),
        col::text("INDIRIMYAZI", 30),
        col::f64("INDIRIM"),
        col::f64("NETFIYAT"),
        col::f64("KDVDAHIL"),
        col::f64("TEKCEKIMFIYAT"),
        col::f64("NAKITFIYAT"),
        col::i32("Y"),
        col::i32("K"),
        col::i32("DURUM"),
        col::i32("RESIM"),
    };
    // The campaign list's extra column goes last, after RESIM, matching the final append in
    // writeProductRow.
    if (campaignList)
        c.append(col::f64("ESKIFIYAT"));
    return c;
}

QString productSelectList()
{
    // 29 expressions, indices 0 to 28, that writeProductRow reads by position (listefiyat 23,
    // kampfiyat 24, kampanya 26). A caller's SELECT must start with this list for those indices to
    // hold.
    return QStringLiteral("p.stokno, p.barkod, p.finishkod, p.dpkod, p.adi, p.marka, p.model, p.oem1, p.oem2, "
                          "p.oem3, p.oem4, p.oemno, p.ureticikodu, p.digeradi, p.birim, p.anagrup, p.ozelkod, "
                          "p.pkod, p.barkodno, p.kalan, p.alinan, p.verilen, p.kdv, p.listefiyat, p.kampfiyat, "
                          "p.yeni, p.kampanya, p.durum, p.resim");
}

void writeProductRow(const QSqlQuery &q, const Discounts &customerDiscounts, bool campaignList, dbx::RowSink &out)
{
    const double list = q.value(23).toDouble();
    const double kamp = q.value(24).toDouble();
    // A product counts as on campaign only when its kampanya flag is 1 and it has a positive
    // campaign price; a flag with a zero price falls back to list price and customer discounts.
    const bool onCampaign = q.value(26).toInt() == 1 && kamp > 0;
    const int kdv = q.value(22).toInt();
    // A campaign price is already net: the customer's own discounts do not stack on it.
    const Discounts d = onCampaign ? Discounts{} : customerDiscounts;
    const double fiyat = onCampaign ? kamp : list;
    const double net = netPrice(fiyat, d);
    const QString indirimYazi =
        onCampaign ? QStringLiteral("%%1").arg(qRound((1.0 - kamp / list) * 100.0)) : discountText(d);
    // The effective discount against list price is rounded to two places. A zero list price yields
    // 0 rather than a division by zero.
    const double indirim = list > 0 ? IkiHaneYuvarla((1.0 - net / list) * 100.0) : 0.0;

    // c numbers the output columns in step with productColumns; each append must keep that order.
    int c = 0;
    out.appendInt(c++, q.value(0).toInt()); // STOK_STOKNO
    for (int i = 1; i < 19; ++i)            // BARKOD … PKOD, BARKOD_BARKODNO
        out.appendText(c++, q.value(i).toString());
    for (int i = 19; i < 22; ++i) // KALAN, ALINANSIPARIS, VERILENSIPARIS
        out.appendDouble(c++, q.value(i).toDouble());
    out.appendInt(c++, kdv);
    // LISTEFIYAT1, KAMPFIYAT (0 when not on campaign), FIYAT and IND1 to IND4. On a campaign the
    // four discounts are all zero.
    for (double v : {list, onCampaign ? kamp : 0.0, fiyat, d[0], d[1], d[2], d[3]})
        out.appendDouble(c++, v);
    out.appendText(c++, indirimYazi);
    // INDIRIM, NETFIYAT, KDVDAHIL, then TEKCEKIMFIYAT and NAKITFIYAT, which both carry the same
    // net price.
    for (double v : {indirim, net, withVat(net, kdv), net, net})
        out.appendDouble(c++, v);
    // K reports the derived campaign state rather than the raw kampanya column.
    for (int v : {q.value(25).toInt(), onCampaign ? 1 : 0, q.value(27).toInt(), q.value(28).toInt()}) // Y K DURUM RESIM
        out.appendInt(c++, v);
    if (campaignList)
        out.appendDouble(c++, list); // ESKIFIYAT
    out.endRow();
}

QList<dbx::ColumnDesc> lineColumns()
{
    // 61 columns, matched by position by the list lineRow returns; adding or moving one means
    // changing both.
    return {
        col::i32("SIRANO"),
        col::i32("SIPARISNO"),
        col::i32("CARINO"),
        col::dateTime("TARIH"),
        col::dateTime("VERILISTARIHI"),
        col::i32("AKTAR"),
        col::i32("STOKNO"),
        col::text("BARKOD", 30),
        col::text("FINISHKOD", 30),
        col::text("OEMNO", 30),
        col::text("STOKADI", 100),
        col::f64("MIKTAR"),
        col::f64("BIRIMFIYAT"),
        col::f64("ILKFIYAT"),
        col::f64("TUTAR"),
        col::f64("INDIRIMORANI1"),
        col::f64("INDIRIMORANI2"),
        col::f64("INDIRIMORANI3"),
        col::f64("INDIRIMORANI4"),
        col::text("INDIRIMYAZI", 30),
        col::f64("INDIRIMTUTAR"),
        col::f64("NETBIRIMFIYAT"),
        col::i32("KDV"),
        col::f64("VERGITUTARI"),
        col::f64("NETTUTAR"),
        col::f64("KDVLITUTAR"),
        col::text("KUR", 5),
        col::f64("KURTL"),
        col::i32("VERENIDNO"),
        col::text("VEREN", 50),
        col::text("SAAT", 8),
        col::i32("TESLIMID"),
        col::i32("KARGOID"),
        col::text("ACIKLAMA", 200),
        col::i32("IDNO"),
        col::i32("VERENSIRANO"),
        col::text("CARIKOD", 25),
        col::text("CARIADI", 100),
        col::text("OEM1", 30),
        col::text("OEM2", 30),
        col::text("OEM3", 30),
        col::text("OEM4", 30),
        col::i32("STOK_STOKNO"),
        col::text("URETICIKODU", 30),
        col::text("DIGERADI", 100),
        col::text("DPKOD", 30),
        col::text("MARKA", 50),
        col::text("MODEL", 50),
        col::text("ANAGRUP", 50),
        col::text("OZELKOD", 30),
        col::text("PKOD", 30),
        col::f64("KALAN"),
        col::i32("SEC"),
        col::i32("DURUM"),
        col::f64("TESLIMEDILEN"),
        col::f64("ELDEKI"),
        col::f64("ALINANSIPARIS"),
        col::f64("VERILENSIPARIS"),
        col::i32("STOKHAR_NO"),
        col::text("TESLIM", 50),
        col::text("KARGO", 50),
    };
}

QString orderLineSelect()
{
    // The result ends with a space so a WHERE clause can be appended directly. Inner joins drop
    // lines whose order or customer row is missing. Left joins keep lines whose product, user,
    // delivery or cargo type is gone, and those fields read as empty text or 0. sec is always
    // selected as 0.
    return QStringLiteral(
        "SELECT l.stokhar_no AS line_no, o.idno AS order_no, o.carino AS carino, o.tarih AS tarih, "
        "l.stokno AS stokno, l.barkod AS barkod, l.stokadi AS stokadi, l.miktar AS miktar, l.teslim AS teslim, "
        "l.birimfiyat AS birimfiyat, l.ilkfiyat AS ilkfiyat, l.kdv AS kdv, l.ind1 AS ind1, l.ind2 AS ind2, "
        "l.ind3 AS ind3, l.ind4 AS ind4, o.verenid AS verenid, o.teslim_id AS teslim_id, "
        "o.kargo_type AS kargo_type, o.aciklama AS aciklama, 0 AS sec, "
        "p.finishkod AS finishkod, p.oemno AS oemno, p.oem1 AS oem1, p.oem2 AS oem2, p.oem3 AS oem3, "
        "p.oem4 AS oem4, p.ureticikodu AS ureticikodu, p.digeradi AS digeradi, p.dpkod AS dpkod, "
        "p.marka AS marka, p.model AS model, p.anagrup AS anagrup, p.ozelkod AS ozelkod, p.pkod AS pkod, "
        "p.kalan AS stok_kalan, p.alinan AS alinan, p.verilen AS verilen, p.durum AS durum, "
        "c.carikod AS carikod, c.cariadi AS cariadi, u.adi AS veren, dt.adi AS teslim_adi, ct.adi AS kargo_adi "
        "FROM order_lines l JOIN orders o ON o.idno=l.idno JOIN customers c ON c.carino=o.carino "
        "LEFT JOIN products p ON p.stokno=l.stokno LEFT JOIN users u ON u.sirano=o.verenid "
        "LEFT JOIN delivery_types dt ON dt.id=o.teslim_id LEFT JOIN cargo_types ct ON ct.id=o.kargo_type ");
}

QVariantList lineRow(const QSqlQuery &q, bool basketLine)
{
    // Values are read by the aliases of orderLineSelect, so the query must select every one of
    // them; a missing alias reads as an invalid value, which gives 0 or empty text.
    auto v = [&](const char *name) { return q.value(QString::fromLatin1(name)); };
    const double miktar = v("miktar").toDouble();
    // Basket lines have nothing delivered, so TESLIMEDILEN is 0 for them whatever the column
    // holds.
    const double teslim = basketLine ? 0.0 : v("teslim").toDouble();
    const double kdv = v("kdv").toDouble();
    const Discounts d{v("ind1").toDouble(), v("ind2").toDouble(), v("ind3").toDouble(), v("ind4").toDouble()};
    const LineAmounts a = lineAmounts(miktar, v("birimfiyat").toDouble(), d, kdv);
    const QDateTime tarih = fromIso(v("tarih").toString());
    const int lineNo = v("line_no").toInt();
    const int orderNo = v("order_no").toInt();
    // In the basket KALAN is the product's stock; on an order line it is the undelivered balance.
    const double kalan = basketLine ? v("stok_kalan").toDouble() : miktar - teslim;

    // TARIH and VERILISTARIHI both take the order date and SAAT is its time. SIRANO and STOKHAR_NO
    // repeat the line number, SIPARISNO and IDNO the order number. AKTAR is fixed at 0, KUR at
    // "TL" and KURTL at 1.0. KDV is sent as an int, while lineAmounts receives the unrounded rate.
    return {lineNo,
            orderNo,
            v("carino").toInt(),
            tarih,
            tarih,
            0,
            v("stokno").toInt(),
            v("barkod").toString(),
            v("finishkod").toString(),
            v("oemno").toString(),
            v("stokadi").toString(),
            miktar,
            v("birimfiyat").toDouble(),
            v("ilkfiyat").toDouble(),
            a.tutar,
            d[0],
            d[1],
            d[2],
            d[3],
            discountText(d),
            a.indirimTutar,
            a.netBirimFiyat,
            int(kdv),
            a.vergiTutari,
            a.netTutar,
            a.kdvliTutar,
            QStringLiteral("TL"),
            1.0,
            v("verenid").toInt(),
            v("veren").toString(),
            tarih.time().toString(QStringLiteral("HH:mm:ss")),
            v("teslim_id").toInt(),
            v("kargo_type").toInt(),
            v("aciklama").toString(),
            orderNo,
            v("verenid").toInt(),
            v("carikod").toString(),
            v("cariadi").toString(),
            v("oem1").toString(),
            v("oem2").toString(),
            v("oem3").toString(),
            v("oem4").toString(),
            v("stokno").toInt(),
            v("ureticikodu").toString(),
            v("digeradi").toString(),
            v("dpkod").toString(),
            v("marka").toString(),
            v("model").toString(),
            v("anagrup").toString(),
            v("ozelkod").toString(),
            v("pkod").toString(),
            kalan,
            v("sec").toInt(),
            v("durum").toInt(),
            teslim,
            v("stok_kalan").toDouble(),
            v("alinan").toDouble(),
            v("verilen").toDouble(),
            lineNo,
            v("teslim_adi").toString(),
            v("kargo_adi").toString()};
}

QString orderStatusName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Alındı");
    case 2:
        return QStringLiteral("Onaylandı");
    case 3:
        return QStringLiteral("Görüldü");
    case 4:
        return QStringLiteral("Parçalı Hazırlandı");
    case 5:
        return QStringLiteral("Hazırlandı");
    case 6:
        return QStringLiteral("Sevk Edildi");
    // Any code outside 1 to 6, including 0 and negative values, gives "Bilinmiyor".
    default:
        return QStringLiteral("Bilinmiyor");
    }
}

} // namespace velkor::appserver
