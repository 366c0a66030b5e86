// What the distributor publishes (balloon counts, adverts, banners, scrolling text, documents) and
// what reaches it from the client (contact record, mails and registration requests).
#include "appserver/servermethods.h"

#include "appserver/methodsupport.h"
#include "appserver/store.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velkor::appserver {

namespace {

// Reads one banner picture by place and returns its bytes, with their length in size. A missing
// place makes scalar return an invalid value, so the result is empty bytes and size 0.
QByteArray banner(Store &store, int place, qint64 &size)
{
    const QByteArray bytes =
        store.scalar(QStringLiteral("SELECT resim FROM banners WHERE place=?"), {place}).toByteArray();
    size = bytes.size();
    return bytes;
}

// Expects the columns sirano, baslik, arama and resim in that order, as both advert queries select
// them. The picture travels as uppercase hex text, two characters per byte, so bytes 0xFF 0xD8
// become "FFD8".
TAcilisEkran advertFrom(const QSqlQuery &q)
{
    TAcilisEkran e;
    e.SiraNo = q.value(0).toInt();
    e.Baslik = q.value(1).toString();
    e.Arama = q.value(2).toString();
    e.Resim = QString::fromLatin1(q.value(3).toByteArray().toHex().toUpper());
    return e;
}

} // namespace

// Returns one row of badge counts for the customer in bil.CARINO. YENI and KAMPANYA use the same
// filters as the new and campaign lists but are not capped at those lists' row limit.
RowSet ServerMethods::BalonGetir(const TSonucBilgisi &bil)
{
    const int carino = bil.CARINO;
    RowSet rs;
    rs.columns = {col::i32("SEPET"), col::i32("YENI"), col::i32("KAMPANYA"), col::i32("DUYURU"), col::f64("BAKIYE")};
    const int sepet = m_store.scalar(QStringLiteral("SELECT count(*) FROM basket WHERE carino=?"), {carino}).toInt();
    const int yeni = m_store.scalar(QStringLiteral("SELECT count(*) FROM products WHERE yeni=1")).toInt();
    const int kamp =
        m_store.scalar(QStringLiteral("SELECT count(*) FROM products WHERE kampanya=1 AND kampfiyat>0")).toInt();
    const int duyuru = m_store.scalar(QStringLiteral("SELECT count(*) FROM adverts")).toInt();
    // BAKIYE holds the number of the customer's open order lines whose ordered amount exceeds the
    // delivered amount, carried as a double.
    const double bakiye = m_store
                              .scalar(QStringLiteral("SELECT count(*) FROM order_lines l JOIN orders o ON "
                                                     "o.idno=l.idno WHERE o.carino=? AND l.kapali=0 AND "
                                                     "l.miktar > l.teslim"),
                                      {carino})
                              .toDouble();
    rs.rows.append({sepet, yeni, kamp, duyuru, bakiye});
    return rs;
}

TAcilisEkranlariki ServerMethods::AcilisEkranlarVer2()
{
    TAcilisEkranlariki all;
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT sirano, baslik, arama, resim FROM adverts ORDER BY sirano"));
    while (q.next())
        all.Ekranlar.append(advertFrom(q));
    return all;
}

// Returns the stored value for kayan_yazi, or the fallback of setting when no row has that key.
QString ServerMethods::KayanYaziGetir()
{
    return m_store.setting(QStringLiteral("kayan_yazi"));
}

// The three banner methods differ only in the place they read: 1, 2 and 3.
QByteArray ServerMethods::BannerResimVer(qint64 &size)
{
    return banner(m_store, 1, size);
}
QByteArray ServerMethods::BannerResimVer2(qint64 &size)
{
    return banner(m_store, 2, size);
}
QByteArray ServerMethods::BannerResimVer3(qint64 &size)
{
    return banner(m_store, 3, size);
}

// Used together with AcilisREklamVer: valid positions run from 0 to this count minus one.
int ServerMethods::AcilisReklamAdet()
{
    return m_store.scalar(QStringLiteral("SELECT count(*) FROM adverts")).toInt();
}

// sira is a zero-based position in sirano order, not a sirano. With adverts numbered 3, 7 and 9,
// sira 1 returns advert 7. A negative value is refused before the query, and a position past the
// end finds no row and throws.
TAcilisEkran ServerMethods::AcilisREklamVer(int sira)
{
    if (sira < 0)
        throw ServerError(QStringLiteral("Reklam bulunamadı: %1").arg(sira));
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT sirano, baslik, arama, resim FROM adverts ORDER BY sirano LIMIT 1 OFFSET ?"), {sira});
    if (!q.next())
        throw ServerError(QStringLiteral("Reklam bulunamadı: %1").arg(sira));
    return advertFrom(q);
}

RowSet ServerMethods::DosyaListesi2()
{
    RowSet rs;
    rs.columns = {col::i32("SIRANO"), col::text("ACIKLAMA", 200), col::text("DOSYAYOL", 255), col::i32("TUR"),
                  col::i32("ILERI")};
    // Lists documents without their content, which BelgeIndir fetches one at a time. TUR and ILERI
    // are always 0 in this list.
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT sirano, aciklama, dosyayol FROM documents ORDER BY sirano"));
    while (q.next())
        rs.rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), 0, 0});
    return rs;
}

QByteArray ServerMethods::BelgeIndir(int sirano, qint64 &size, QString &adi)
{
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT adi, icerik FROM documents WHERE sirano=?"), {sirano});
    // An unknown sirano throws before adi and size are written, so the caller's values stay
    // untouched.
    if (!q.next())
        throw ServerError(QStringLiteral("Belge bulunamadı: %1").arg(sirano));
    adi = q.value(0).toString();
    const QByteArray bytes = q.value(1).toByteArray();
    size = bytes.size();
    return bytes;
}

TMobilCariBilgisi ServerMethods::MobilCariBilgisiGetir(int sirano, const QString &_idsi)
{
    // A nonzero sirano is used directly as the customer number. Only 0 resolves the customer
    // through the machine id, and only then are the user name and password filled; otherwise they
    // stay empty.
    int carino = sirano;
    QString kullanici, sifre;
    if (sirano == 0) {
        QSqlQuery u = m_store.exec(QStringLiteral("SELECT u.carino, u.adi, u.sifre FROM machines m JOIN users u ON "
                                                  "u.sirano=m.user_sirano WHERE m.machine_id=?"),
                                   {_idsi});
        if (!u.next())
            throw ServerError(QStringLiteral("Bilgisayar kayıtlı değil: %1").arg(_idsi));
        carino = u.value(0).toInt();
        kullanici = u.value(1).toString();
        sifre = u.value(2).toString();
    }
    QSqlQuery q = m_store.exec(
        QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, c.il, c.ilce, c.ulke, c.adres1, c.adres2, c.tel1, "
                       "c.tel2, c.fax1, c.fax2, c.gsm, c.email, c.vergidairesi, c.vergino, c.yetkili, c.anagrup, "
                       "c.altgrup, c.ozelkod, r.adi, r.telefon, r.mail, "
                       "(SELECT coalesce(sum(borc),0) FROM movements m WHERE m.carino=c.carino), "
                       "(SELECT coalesce(sum(alacak),0) FROM movements m WHERE m.carino=c.carino) "
                       "FROM customers c LEFT JOIN representatives r ON r.satici_no=c.satici_no WHERE c.carino=?"),
        {carino});
    if (!q.next())
        throw ServerError(QStringLiteral("Cari bulunamadı: %1").arg(carino));
    TMobilCariBilgisi m;
    m.BILGISAYARID = _idsi;
    m.CARINO = q.value(0).toInt();
    m.CARIKOD = q.value(1).toString();
    m.CARIADI = q.value(2).toString();
    m.SEHIR = q.value(3).toString();
    m.ILCE = q.value(4).toString();
    m.ULKE = q.value(5).toString();
    m.ADRES1 = q.value(6).toString();
    m.ADRES2 = q.value(7).toString();
    m.TEL1 = q.value(8).toString();
    m.TEL2 = q.value(9).toString();
    m.FAX1 = q.value(10).toString();
    m.FAX2 = q.value(11).toString();
    m.GSM = q.value(12).toString();
    m.EMAIL = q.value(13).toString();
    // MAIL repeats EMAIL.
    m.MAIL = m.EMAIL;
    m.VERGIDAIRESI = q.value(14).toString();
    m.VERGINO = q.value(15).toString();
    m.YETKILI = q.value(16).toString();
    m.AnaGrup = q.value(17).toString();
    m.AltGrup = q.value(18).toString();
    m.OzelKod = q.value(19).toString();
    m.SATICIADI = q.value(20).toString();
    m.SATICITELEFON = q.value(21).toString();
    m.SATICIMAIL = q.value(22).toString();
    m.TLBORC = q.value(23).toDouble();
    m.TLALACAK = q.value(24).toDouble();
    // The balance is total debit minus total credit; for example, 300 debit and 120 credit give
    // 180.
    m.TLBAKIYE = m.TLBORC - m.TLALACAK;
    m.KULLANICIADI = kullanici;
    m.SIFRE = sifre;
    return m;
}

// Stores one message row. A blank machine id is refused, the fields go into govde as compact JSON,
// and the insert runs inside a write transaction. It returns 1 whenever it does not throw.
static int storeMail(Store &store, const QString &kind, const QString &idsi, const QString &baslik,
                     const QJsonObject &body)
{
    if (idsi.trimmed().isEmpty())
        throw ServerError(QStringLiteral("Bilgisayar kimliği boş olamaz."));
    store.write([&] {
        store.exec(
            QStringLiteral("INSERT INTO mails(kind, idsi, baslik, govde, created) VALUES(?,?,?,?,?)"),
            {kind, idsi, baslik, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), isoNow()});
    });
    return 1;
}

// Stored as kind kayit; unlike MailGonserCariNormal, the title may be blank.
int ServerMethods::MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                  const QString &adres1, const QString &adres2, const QString &ilce,
                                  const QString &sehir, const QString &telefon, const QString &fax, const QString &vd,
                                  const QString &vn, const QString &yetkili, const QString &kullaniciadi,
                                  const QString &sifre, const QString &mail, const QString &kargoambar)
{
    const QJsonObject body{{"firmaadi", firmaadi},
                           {"adres1", adres1},
                           {"adres2", adres2},
                           {"ilce", ilce},
                           {"sehir", sehir},
                           {"telefon", telefon},
                           {"fax", fax},
                           {"vd", vd},
                           {"vn", vn},
                           {"yetkili", yetkili},
                           {"kullaniciadi", kullaniciadi},
                           {"sifre", sifre},
                           {"mail", mail},
                           {"kargoambar", kargoambar}};
    return storeMail(m_store, QStringLiteral("kayit"), idsi, baslik, body);
}

int ServerMethods::MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                        const QString &adres1, const QString &adres2, const QString &ilce,
                                        const QString &sehir, const QString &telefon, const QString &fax,
                                        const QString &vd, const QString &vn, const QString &yetkili,
                                        const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                        const QString &kargoambar, const QString &konu)
{
    // Only this variant requires a title. It also carries konu in the body and is stored as kind
    // mesaj.
    if (baslik.trimmed().isEmpty())
        throw ServerError(QStringLiteral("Başlık boş olamaz."));
    const QJsonObject body{{"firmaadi", firmaadi},
                           {"adres1", adres1},
                           {"adres2", adres2},
                           {"ilce", ilce},
                           {"sehir", sehir},
                           {"telefon", telefon},
                           {"fax", fax},
                           {"vd", vd},
                           {"vn", vn},
                           {"yetkili", yetkili},
                           {"kullaniciadi", kullaniciadi},
                           {"sifre", sifre},
                           {"mail", mail},
                           {"kargoambar", kargoambar},
                           {"konu", konu}};
    return storeMail(m_store, QStringLiteral("mesaj"), idsi, baslik, body);
}

} // namespace velkor::appserver
