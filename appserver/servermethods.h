#pragma once
// The distributor's remote methods, one plain function each, named as clients call them on
// TServerMethods1 and taking their parameters in the same order. Row sets come back as RowSet,
// streams as bytes with their length in the out argument, objects as records. A request the
// server refuses throws ServerError and changes nothing.
//
// Thread-safe: every call uses the calling thread's own connection of the store.

#include "appserver/pdfdocument.h"
#include "appserver/records.h"
#include "appserver/rowset.h"

#include <QByteArray>
#include <QString>

namespace velkor::appserver {

class Store;

class ServerMethods
{
public:
    explicit ServerMethods(Store &store)
        : m_store(store)
    {}

    // The most rows a product search answers with (0: no cap). The distributor's server stops
    // at 1,000; a larger or no cap lets a client be measured against big results.
    static constexpr int kDefaultSearchLimit = 1000;
    void setSearchLimit(int rows) { m_searchLimit = rows < 0 ? kDefaultSearchLimit : rows; }
    int searchLimit() const { return m_searchLimit; }

    // Login and session.
    TSonucBilgisi BuyukGetir(const QString &idsi);

    // Catalogue.
    RowSet StokAraGetirTolvek(const QString &kod, const TSonucBilgisi &bilgi);
    // The same rows written straight into `out` (reset with the columns first), field by field.
    void searchProducts(const QString &kod, const TSonucBilgisi &bilgi, dbx::RowSink &out);
    QString DepartmanlariVer();
    RowSet YenilerVer2(int carino);
    RowSet KampanyaliVer2(int cario, int satici);
    QByteArray ResimVer5(int stokno, qint64 &boy);

    // Basket.
    RowSet SepetVer2(int carino);
    int SepetEkle2(const TSonucBilgisi &bilgim, int carino, int stokno, const QString &barkod, const QString &stokadi,
                   double miktar, double kdv, double fiyat, double ind1, int verenid, int k, double ind2, double ind3,
                   double ind4);
    int SepetGuncelle2(const TSonucBilgisi &bilgim, int carino, int stokno, const QString &barkod,
                       const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, int verenid,
                       int _sepetsirano, double ind2, double ind3, double ind4);
    int SepetSatirSil(const TSonucBilgisi &bilgi, int satirno, const QString &aciklamam);
    int SepetHepsiniSil(const TSonucBilgisi &bilgi);
    void SepetSecimGuncelle(int sirano, int secim);

    // Ordering.
    RowSet TeslimVer();
    RowSet KargoVer();
    RowSet KargolarVer(int gn);
    bool SiparisKaydetTolvek(const TSonucBilgisi &BB, int _carino, int _teslim, int _kargo, const QString &_aciklama,
                             int _verenid, int _kargoyeni, double ekindirim, const QString &ebilgi);

    // Account and history.
    RowSet CariEkstreVer(int carino);
    RowSet OncekiSiparisler(int carino);
    RowSet SiparisAyrintisi2(int carino, int idnosu);
    TSiparisDipAyrinti SiparisAytintisiDip(int carino, int siranosu);
    RowSet FaturaGetir(int carino, int idnosu);
    RowSet FaturaAltGetir(int idnosu);
    RowSet Tahsilat(int idnosu);
    int SanalposSiranoVer(int idnosu);
    QByteArray SAnalPosPdfVer(int sirano, qint64 &boy);
    RowSet BakiyelerVer2(int carino);
    int BakiyeDuzenle(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano, double Adet,
                      double Bakiye, const QString &barkod);
    int BakiyeDegistir(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano, double Adet,
                       double Bakiye, const QString &barkod);
    int BakiyeFiyatDegistir(const TSonucBilgisi &k, int stokno, int sepetsirano, int siparissirano, double Adet,
                            double Bakiye, const QString &barkod, double fiyat, double ind);
    RowSet TumSiparislerVer(int carino, int stokno);
    RowSet RaporAlinanSiparisler(const TSonucBilgisi &bilgi, double tarih1, double tarih2);
    RowSet RaporEnCokSatilanStoklar(const TSonucBilgisi &bilgi, double tarih1, double tarih2);

    // Customer choice for representatives.
    RowSet CariAra(const TSonucBilgisi &bil, const QString &aranan);
    int SepetSayisi(const TSonucBilgisi &bil);
    TTusSonuclari TusSonuclariVer(const TSonucBilgisi &bil);
    RowSet CariSepetVer(const TSonucBilgisi &bil, int n);
    QByteArray RaporGetir(int raporno, int bolum, int idno, int carino, const QString &saticiadi, double tarih1,
                          double tarih2, qint64 &size);
    // The report RaporGetir renders, before rendering (the same checks, the same refusals).
    PdfDocument reportDocument(int raporno, int idno, int carino, const QString &saticiadi, double tarih1,
                               double tarih2);
    QString CariDurumVer(int carino);
    QString CariVadeGunGecmismiBul(int carino);

    // Notices, banners, adverts, documents.
    RowSet BalonGetir(const TSonucBilgisi &bil);
    TAcilisEkranlariki AcilisEkranlarVer2();
    QString KayanYaziGetir();
    QByteArray BannerResimVer(qint64 &size);
    QByteArray BannerResimVer2(qint64 &size);
    QByteArray BannerResimVer3(qint64 &size);
    int AcilisReklamAdet();
    TAcilisEkran AcilisREklamVer(int sira);
    RowSet DosyaListesi2();
    QByteArray BelgeIndir(int sirano, qint64 &size, QString &adi);

    // Mail and requests.
    TMobilCariBilgisi MobilCariBilgisiGetir(int sirano, const QString &_idsi);
    int MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
                       const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
                       const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
                       const QString &kullaniciadi, const QString &sifre, const QString &mail,
                       const QString &kargoambar);
    int MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
                             const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
                             const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
                             const QString &kullaniciadi, const QString &sifre, const QString &mail,
                             const QString &kargoambar, const QString &konu);

private:
    Store &m_store;
    int m_searchLimit = kDefaultSearchLimit;
};

} // namespace velkor::appserver
