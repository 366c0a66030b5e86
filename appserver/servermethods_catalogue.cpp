// Login record and the parts catalogue: search, departments, new and campaign lists, pictures.
#include "appserver/servermethods.h"

#include "appserver/methodsupport.h"
#include "appserver/productpicture.h"
#include "appserver/store.h"
#include "appserver/textfold.h"

namespace velkor::appserver {

namespace {
// A list that holds half the catalogue is cut here; the client shows what it gets.
constexpr int kSearchRowLimit = 1000;
} // namespace

TSonucBilgisi ServerMethods::BuyukGetir(const QString &idsi)
{
    TSonucBilgisi r;
    r.BILGISAYARID = idsi;
    r.Version = 11; // an unknown machine still runs the current client, so it reaches the request form
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT u.sirano, u.adi, u.sifre, u.aktif, u.musteri_tipi, u.version, u.mail, u.carino, "
                       "u.satici_no, c.cariadi, c.carikod, r.adi, r.telefon, r.mail "
                       "FROM machines m JOIN users u ON u.sirano=m.user_sirano "
                       "LEFT JOIN customers c ON c.carino=u.carino "
                       "LEFT JOIN representatives r ON r.satici_no = CASE WHEN u.satici_no<>0 THEN u.satici_no "
                       "ELSE c.satici_no END WHERE m.machine_id=?"),
        {idsi});
    if (!q.next())
        return r;
    r.Varmi = true;
    r.Sirano = q.value(0).toInt();
    r.ADI = q.value(1).toString();
    r.SIFRE = q.value(2).toString();
    r.AKTIF = q.value(3).toInt();
    r.MusteriTipi = q.value(4).toInt();
    r.Version = q.value(5).toInt();
    r.Kullanicimail = q.value(6).toString();
    r.CARINO = q.value(7).toInt();
    r.SaticiNo = q.value(8).toInt();
    r.CariAdi = q.value(9).toString();
    r.carikod = q.value(10).toString();
    r.SaticiAdi = q.value(11).toString();
    r.SaticiTelefon = q.value(12).toString();
    r.SaticiMail = q.value(13).toString();
    return r;
}

RowSet ServerMethods::StokAraGetirTolvek(const QString &kod, const TSonucBilgisi &bilgi)
{
    RowSet rs;
    RowSetSink sink(rs);
    searchProducts(kod, bilgi, sink);
    return rs;
}

void ServerMethods::searchProducts(const QString &kod, const TSonucBilgisi &bilgi, dbx::RowSink &out)
{
    const User user = requireUser(m_store, bilgi);
    requireActsFor(m_store, user, bilgi.CARINO);
    // A representative who has not chosen a customer sees list prices.
    const Discounts discounts =
        user.representative() && bilgi.CARINO == 0 ? Discounts{} : requireCustomer(m_store, bilgi.CARINO).discounts;

    QString sql = QStringLiteral("SELECT ") + productSelectList() + QStringLiteral(" FROM products p");
    QVariantList args;
    const QStringList words = searchWords(kod);
    for (int i = 0; i < words.size(); ++i) {
        sql += i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        sql += QStringLiteral("instr(p.arama, ?) > 0");
        args << words[i];
    }
    // In the order of the products_order index, so the rows come sorted as they are read.
    sql += QStringLiteral(" ORDER BY p.marka, p.adi, p.stokno");
    // The search's own cap; the new and campaign lists keep theirs.
    if (m_searchLimit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(m_searchLimit);

    QSqlQuery q = m_store.exec(sql, args);
    out.reset(productColumns(false));
    while (q.next())
        writeProductRow(q, discounts, false, out);
}

QString ServerMethods::DepartmanlariVer()
{
    QStringList names;
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT adi FROM departments ORDER BY sira"));
    while (q.next())
        names << q.value(0).toString();
    return names.join(QLatin1Char('|'));
}

RowSet ServerMethods::YenilerVer2(int carino)
{
    const Customer customer = requireCustomer(m_store, carino);
    RowSet rs;
    RowSetSink sink(rs);
    sink.reset(productColumns(false));
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT ") + productSelectList() +
        QStringLiteral(" FROM products p WHERE p.yeni=1 ORDER BY p.marka, p.adi LIMIT %1").arg(kSearchRowLimit));
    while (q.next())
        writeProductRow(q, customer.discounts, false, sink);
    return rs;
}

RowSet ServerMethods::KampanyaliVer2(int cario, int satici)
{
    Q_UNUSED(satici); // every user type sees the same campaign list
    const Customer customer = requireCustomer(m_store, cario);
    RowSet rs;
    RowSetSink sink(rs);
    sink.reset(productColumns(true));
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT ") + productSelectList() +
                               QStringLiteral(" FROM products p WHERE p.kampanya=1 AND p.kampfiyat>0 "
                                              "ORDER BY p.marka, p.adi LIMIT %1")
                                   .arg(kSearchRowLimit));
    while (q.next())
        writeProductRow(q, customer.discounts, true, sink);
    return rs;
}

QByteArray ServerMethods::ResimVer5(int stokno, qint64 &boy)
{
    const QByteArray jpeg = productPicture(m_store, stokno);
    boy = jpeg.size();
    return jpeg;
}

} // namespace velkor::appserver
