// The server-side basket and turning its ticked lines into an order.
#include "appserver/servermethods.h"

#include "appserver/methodsupport.h"
#include "appserver/store.h"

namespace velkor::appserver {

namespace {

// Shared SELECT for basket lines, shaped like an order line so one column list and row builder
// serve both: order-only fields (order_no, teslim, teslim_id, kargo_type, aciklama and the three
// names) come back as 0 or '', and ilkfiyat repeats birimfiyat. The customer join is inner, so a
// line whose carino has no customers row is not returned. Products and users are left joins, so
// their columns are null when missing. The trailing space lets callers append a WHERE clause
// directly.
QString basketSelect()
{
    return QStringLiteral(
        "SELECT b.sirano AS line_no, 0 AS order_no, b.carino AS carino, b.tarih AS tarih, b.stokno AS stokno, "
        "b.barkod AS barkod, b.stokadi AS stokadi, b.miktar AS miktar, 0 AS teslim, b.birimfiyat AS birimfiyat, "
        "b.birimfiyat AS ilkfiyat, b.kdv AS kdv, b.ind1 AS ind1, b.ind2 AS ind2, b.ind3 AS ind3, b.ind4 AS ind4, "
        "b.verenid AS verenid, 0 AS teslim_id, 0 AS kargo_type, '' AS aciklama, b.sec AS sec, "
        "p.finishkod AS finishkod, p.oemno AS oemno, p.oem1 AS oem1, p.oem2 AS oem2, p.oem3 AS oem3, "
        "p.oem4 AS oem4, p.ureticikodu AS ureticikodu, p.digeradi AS digeradi, p.dpkod AS dpkod, "
        "p.marka AS marka, p.model AS model, p.anagrup AS anagrup, p.ozelkod AS ozelkod, p.pkod AS pkod, "
        "p.kalan AS stok_kalan, p.alinan AS alinan, p.verilen AS verilen, p.durum AS durum, "
        "c.carikod AS carikod, c.cariadi AS cariadi, u.adi AS veren, '' AS teslim_adi, '' AS kargo_adi "
        "FROM basket b JOIN customers c ON c.carino=b.carino LEFT JOIN products p ON p.stokno=b.stokno "
        "LEFT JOIN users u ON u.sirano=b.verenid ");
}

void requireQuantity(double miktar)
{
    // The negated test also rejects NaN. Zero and negatives are refused, and the upper bound is
    // inclusive, so 1e6 passes while 1000000.5 throws.
    if (!(miktar > 0) || miktar > 1e6)
        throw ServerError(QStringLiteral("Geçersiz miktar: %1").arg(miktar));
}

void requireRates(std::initializer_list<double> rates)
{
    // The negated range test rejects NaN as well as values outside 0..100. Both ends are allowed,
    // so a rate of 100 passes. The first bad rate in list order is the one reported.
    for (double r : rates)
        if (!(r >= 0 && r <= 100))
            throw ServerError(QStringLiteral("Geçersiz indirim oranı: %1").arg(r));
}

// A unit price a representative sets: a finite amount, bounded like the balance price change.
void requirePrice(double fiyat)
{
    // The negated form catches NaN too; a price of 0 is accepted.
    if (!(fiyat >= 0 && fiyat <= 1e9))
        throw ServerError(QStringLiteral("Geçersiz fiyat: %1").arg(fiyat));
}

// Product data as a basket line stores it. kdv starts at 20, but requireProduct always overwrites
// it from the row.
struct ProductPrice
{
    QString barkod, adi;
    double fiyat = 0;
    int kdv = 20;
    bool campaign = false;
};

ProductPrice requireProduct(Store &store, int stokno)
{
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT barkod, adi, listefiyat, kampfiyat, kampanya, kdv FROM products WHERE stokno=?"),
        {stokno});
    if (!q.next())
        throw ServerError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    ProductPrice p;
    p.barkod = q.value(0).toString();
    p.adi = q.value(1).toString();
    // The campaign price is used only when kampanya is exactly 1 and kampfiyat is positive. For
    // example, kampanya 1 with kampfiyat 0 falls back to listefiyat and leaves campaign false, so
    // SepetEkle2 still applies the customer's discounts.
    p.campaign = q.value(4).toInt() == 1 && q.value(3).toDouble() > 0;
    p.fiyat = p.campaign ? q.value(3).toDouble() : q.value(2).toDouble();
    p.kdv = q.value(5).toInt();
    return p;
}

} // namespace

RowSet ServerMethods::SepetVer2(int carino)
{
    // Throws before querying when the customer is unknown, so an unknown carino is an error rather
    // than an empty set.
    requireCustomer(m_store, carino);
    RowSet rs;
    rs.columns = lineColumns();
    QSqlQuery q = m_store.exec(basketSelect() + QStringLiteral("WHERE b.carino=? ORDER BY b.sirano"), {carino});
    while (q.next())
        rs.rows.append(lineRow(q, true));
    return rs;
}

int ServerMethods::SepetEkle2(const TSonucBilgisi &bilgim, int carino, int stokno, const QString &barkod,
                              const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, int verenid,
                              int k, double ind2, double ind3, double ind4)
{
    // The client's barkod, stokadi and kdv are ignored; the stored line takes these from the
    // products row instead.
    Q_UNUSED(barkod);
    Q_UNUSED(stokadi);
    Q_UNUSED(kdv);
    const User user = requireUser(m_store, bilgim);
    requireActsFor(m_store, user, carino);
    const Customer customer = requireCustomer(m_store, carino);
    const ProductPrice product = requireProduct(m_store, stokno);
    requireQuantity(miktar);

    // Representatives may set the price and the rates; a dealer always gets the price list's own.
    double price = product.fiyat;
    // On a campaign product the customer's stored discounts give way to a default-constructed
    // Discounts, so only a representative's rates can reduce a campaign price.
    Discounts d = product.campaign ? Discounts{} : customer.discounts;
    // For a representative, the client-sent price and four rates are validated and then replace
    // both the product price and the campaign choice.
    if (user.representative()) {
        requireRates({ind1, ind2, ind3, ind4});
        requirePrice(fiyat);
        price = fiyat;
        d = {ind1, ind2, ind3, ind4};
    }
    // New lines start ticked (sec=1), so they go into the next order unless SepetSecimGuncelle
    // clears them. A verenid of 0 records the calling user. Success returns 1; every failure is
    // raised as an exception.
    m_store.write([&] {
        m_store.exec(QStringLiteral("INSERT INTO basket(carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat, "
                                    "ind1, ind2, ind3, ind4, verenid, k, sec, tarih) "
                                    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?)"),
                     {carino, stokno, product.barkod, product.adi, miktar, double(product.kdv), price, d[0], d[1], d[2],
                      d[3], verenid != 0 ? verenid : user.sirano, k, isoNow()});
    });
    return 1;
}

int ServerMethods::SepetGuncelle2(const TSonucBilgisi &bilgim, int carino, int stokno, const QString &barkod,
                                  const QString &stokadi, double miktar, double kdv, double fiyat, double ind1,
                                  int verenid, int _sepetsirano, double ind2, double ind3, double ind4)
{
    Q_UNUSED(stokno); // the client sends 0; the line number identifies the line
    Q_UNUSED(barkod);
    Q_UNUSED(stokadi);
    Q_UNUSED(kdv);
    Q_UNUSED(verenid);
    const User user = requireUser(m_store, bilgim);
    requireActsFor(m_store, user, carino);
    requireCustomer(m_store, carino);
    requireQuantity(miktar);
    if (user.representative()) {
        requireRates({ind1, ind2, ind3, ind4});
        requirePrice(fiyat);
    }
    // The owner is read inside the same write call as the update. A line belonging to another
    // customer is reported exactly like a missing line.
    m_store.write([&] {
        const QVariant owner =
            m_store.scalar(QStringLiteral("SELECT carino FROM basket WHERE sirano=?"), {_sepetsirano});
        if (!owner.isValid() || owner.toInt() != carino)
            throw ServerError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(_sepetsirano));
        // Only representatives change price and rates, and fiyat is stored as birimfiyat as sent.
        // For everyone else only the quantity changes and the stored price stays.
        if (user.representative())
            m_store.exec(QStringLiteral("UPDATE basket SET miktar=?, birimfiyat=?, ind1=?, ind2=?, ind3=?, ind4=? "
                                        "WHERE sirano=?"),
                         {miktar, fiyat, ind1, ind2, ind3, ind4, _sepetsirano});
        else
            m_store.exec(QStringLiteral("UPDATE basket SET miktar=? WHERE sirano=?"), {miktar, _sepetsirano});
    });
    return 1;
}

int ServerMethods::SepetSatirSil(const TSonucBilgisi &bilgi, int satirno, const QString &aciklamam)
{
    Q_UNUSED(aciklamam);
    // The customer here comes from the stored line rather than from the caller, and access is
    // checked against that owner before deleting.
    const User user = requireUser(m_store, bilgi);
    m_store.write([&] {
        const QVariant owner = m_store.scalar(QStringLiteral("SELECT carino FROM basket WHERE sirano=?"), {satirno});
        if (!owner.isValid())
            throw ServerError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(satirno));
        requireActsFor(m_store, user, owner.toInt());
        m_store.exec(QStringLiteral("DELETE FROM basket WHERE sirano=?"), {satirno});
    });
    return 1;
}

int ServerMethods::SepetHepsiniSil(const TSonucBilgisi &bilgi)
{
    // Empties the basket of the customer named in the session info, ticked lines and unticked
    // alike. Returns the number of lines removed, which is 0 for an empty basket.
    const User user = requireUser(m_store, bilgi);
    requireActsFor(m_store, user, bilgi.CARINO);
    requireCustomer(m_store, bilgi.CARINO);
    int removed = 0;
    m_store.write([&] {
        removed = m_store.exec(QStringLiteral("DELETE FROM basket WHERE carino=?"), {bilgi.CARINO}).numRowsAffected();
    });
    return removed;
}

void ServerMethods::SepetSecimGuncelle(int sirano, int secim)
{
    if (secim != 0 && secim != 1)
        throw ServerError(QStringLiteral("Geçersiz seçim: %1").arg(secim));
    m_store.write([&] {
        // Exactly one row must change. An unknown line number affects 0 rows and throws, which
        // abandons the write.
        if (m_store.exec(QStringLiteral("UPDATE basket SET sec=? WHERE sirano=?"), {secim, sirano}).numRowsAffected() !=
            1)
            throw ServerError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
    });
}

RowSet ServerMethods::TeslimVer()
{
    RowSet rs;
    // ID and a name of up to 50 characters, in id order. KargoVer builds the same shape from
    // cargo_types.
    rs.columns = {col::i32("ID"), col::text("ADI", 50)};
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT id, adi FROM delivery_types ORDER BY id"));
    while (q.next())
        rs.rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rs;
}

RowSet ServerMethods::KargoVer()
{
    RowSet rs;
    rs.columns = {col::i32("ID"), col::text("ADI", 50)};
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT id, adi FROM cargo_types ORDER BY id"));
    while (q.next())
        rs.rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rs;
}

// The sirano values listed for a cargo type are what SiparisKaydetTolvek accepts as _kargoyeni
// together with that type as _kargo.
RowSet ServerMethods::KargolarVer(int gn)
{
    RowSet rs;
    rs.columns = {col::text("ADI", 50), col::i32("SIRANO"), col::text("UYARI", 200)};
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT adi, sirano, uyari FROM cargo_firms WHERE cargo_type=? ORDER BY sirano"), {gn});
    while (q.next())
        rs.rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    return rs;
}

bool ServerMethods::SiparisKaydetTolvek(const TSonucBilgisi &BB, int _carino, int _teslim, int _kargo,
                                        const QString &_aciklama, int _verenid, int _kargoyeni, double ekindirim,
                                        const QString &ebilgi)
{
    const User user = requireUser(m_store, BB);
    requireActsFor(m_store, user, _carino);
    requireCustomer(m_store, _carino);
    // All checks run before the write. The delivery type must exist, the firm must belong to the
    // given cargo type, and the extra discount must be within 0..100 with NaN rejected.
    if (!m_store.scalar(QStringLiteral("SELECT 1 FROM delivery_types WHERE id=?"), {_teslim}).isValid())
        throw ServerError(QStringLiteral("Teslim türü bulunamadı: %1").arg(_teslim));
    if (!m_store
             .scalar(QStringLiteral("SELECT 1 FROM cargo_firms WHERE sirano=? AND cargo_type=?"), {_kargoyeni, _kargo})
             .isValid())
        throw ServerError(QStringLiteral("Kargo firması bulunamadı: %1").arg(_kargoyeni));
    if (!(ekindirim >= 0 && ekindirim <= 100))
        throw ServerError(QStringLiteral("Geçersiz ek indirim: %1").arg(ekindirim));

    bool saved = false;
    m_store.write([&] {
        // The count is taken inside the write, so the decision to create an order uses the same
        // basket state the copy below reads.
        const int ticked =
            m_store.scalar(QStringLiteral("SELECT count(*) FROM basket WHERE carino=? AND sec=1"), {_carino}).toInt();
        if (ticked == 0)
            return; // nothing to send: answered with false, nothing changes
        // The header starts with durum 1 and a trimmed note. A _verenid of 0 falls back to the
        // calling user.
        m_store.exec(QStringLiteral("INSERT INTO orders(carino, tarih, teslim_id, kargo_type, kargo_firm, aciklama, "
                                    "verenid, durum, ekindirim, ebilgi) VALUES(?,?,?,?,?,?,?,1,?,?)"),
                     {_carino, isoNow(), _teslim, _kargo, _kargoyeni, _aciklama.trimmed(),
                      _verenid != 0 ? _verenid : user.sirano, ekindirim, ebilgi});
        // SQLite's last_insert_rowid gives the id of the orders row just inserted, so this must
        // follow that insert with no other insert in between.
        const int idno = m_store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        // Copies the ticked lines in basket order. teslim starts at 0, ilkfiyat keeps the basket
        // price alongside birimfiyat, and sepet_sirano records the source line.
        m_store.exec(QStringLiteral("INSERT INTO order_lines(idno, stokno, barkod, stokadi, miktar, teslim, "
                                    "birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4, sepet_sirano) "
                                    "SELECT ?, stokno, barkod, stokadi, miktar, 0, birimfiyat, birimfiyat, kdv, "
                                    "ind1, ind2, ind3, ind4, sirano FROM basket WHERE carino=? AND sec=1 "
                                    "ORDER BY sirano"),
                     {idno, _carino});
        // Adds each product's ticked quantity to alinan, summing duplicate lines: two ticked lines
        // for the same stokno with 2 and 3 add 5. The IN filter leaves products without ticked
        // lines untouched. This must run before the delete below, which removes the rows it reads.
        m_store.exec(QStringLiteral("UPDATE products SET alinan = alinan + (SELECT coalesce(sum(b.miktar),0) "
                                    "FROM basket b WHERE b.carino=? AND b.sec=1 AND b.stokno=products.stokno) "
                                    "WHERE stokno IN (SELECT stokno FROM basket WHERE carino=? AND sec=1)"),
                     {_carino, _carino});
        // Only ticked lines are removed; unticked ones stay in the basket for a later order.
        m_store.exec(QStringLiteral("DELETE FROM basket WHERE carino=? AND sec=1"), {_carino});
        saved = true;
    });
    return saved;
}

} // namespace velkor::appserver
