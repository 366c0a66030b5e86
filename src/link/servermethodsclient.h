#pragma once
// The call object: one operation per remote method of TServerMethods1 that the client calls,
// each with the server's name and parameters in the server's order (the table is remotemethods.cpp).
//
// Make one per action, on one connection, use it on the thread that made it, and let it go after
// the call. It prepares the command of a method on the first call of that method and reuses it
// for every further call; its commands are closed when it is destroyed.
//
// Arguments and results:
//  - An object argument is taken by rvalue and consumed: it is marshalled into the request and
//    dropped. Pass a fresh copy made for the call, never the session record itself:
//        c.SepetSayisi(KopyaOlustur(sbilgi));
//  - An object result is returned as a value the caller owns (empty when the server sent null).
//  - A row set (TDBXReader) or table image (OleVariant) is loaded into the LocalTable the caller
//    passes: its columns and rows are replaced as a whole. If reading fails half way, the table is
//    closed (no half result is left behind) and the error is raised.
//  - A stream comes as a RemoteStream (bytes + the reported length); take its content with
//    bytes(), which drops a content that falls short of the reported length.
// Errors: dbx::RemoteError for an error the server reports, dbx::LinkError for a broken link,
// dbx::ProtocolError / dbx::DataPacketError / dbx::MarshalError / dbx::JsonError for answers that
// cannot be read. The call object neither retries nor shows anything.

#include "link/remotemethods.h"
#include "link/remotestream.h"
#include "link/records/tacilisekran.h"
#include "link/records/tacilisekranlariki.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/records/tsonucbilgisi.h"
#include "link/records/ttussonuclari.h"

#include "dbx/clientsession.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace velkor {

class DataSnapConnection;
class LocalTable;

// A fresh copy of a record for one call: Create, then Kopyala of the source.
template <class T>
T KopyaOlustur(const T &source)
{
    T copy = T::Create();
    copy.Kopyala(source);
    return copy;
}

class TServerMethods1Client
{
public:
    explicit TServerMethods1Client(DataSnapConnection &connection);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    DataSnapConnection &connection() const { return m_connection; }
    // How many commands this call object has prepared so far (one per method called).
    int preparedCommandCount() const { return int(m_commands.size()); }

    // ---- login and catalogue ----------------------------------------------------------------
    std::optional<TSonucBilgisi> BuyukGetir(const QString &idsi);
    void StokAraGetirTolvek(const QString &kod, TSonucBilgisi &&bilgi, LocalTable &result);
    QString DepartmanlariVer();
    void YenilerVer2(int carino, LocalTable &result);
    void KampanyaliVer2(int cario, int satici, LocalTable &result);
    RemoteStream ResimVer5(int stokno);

    // ---- basket and ordering ----------------------------------------------------------------
    void SepetVer2(int carino, LocalTable &result);
    int SepetEkle2(TSonucBilgisi &&bilgim, int carino, int stokno, const QString &barkod, const QString &stokadi,
                   double miktar, double kdv, double fiyat, double ind1, int verenid, int k, double ind2, double ind3,
                   double ind4);
    int SepetGuncelle2(TSonucBilgisi &&bilgim, int carino, int stokno, const QString &barkod, const QString &stokadi,
                       double miktar, double kdv, double fiyat, double ind1, int verenid, int _sepetsirano, double ind2,
                       double ind3, double ind4);
    int SepetSatirSil(TSonucBilgisi &&bilgi, int satirno, const QString &aciklamam);
    int SepetHepsiniSil(TSonucBilgisi &&bilgi);
    void SepetSecimGuncelle(int sirano, int secim);
    void TeslimVer(LocalTable &result);
    void KargoVer(LocalTable &result);
    void KargolarVer(int gn, LocalTable &result);
    bool SiparisKaydetTolvek(TSonucBilgisi &&BB, int _carino, int _teslim, int _kargo, const QString &_aciklama,
                             int _verenid, int _kargoyeni, double ekindirim, const QString &ebilgi);

    // ---- account and history ----------------------------------------------------------------
    void CariEkstreVer(int carino, LocalTable &result);
    void OncekiSiparisler(int carino, LocalTable &result);
    void SiparisAyrintisi2(int carino, int idnosu, LocalTable &result);
    std::optional<TSiparisDipAyrinti> SiparisAytintisiDip(int carino, int siranosu);
    void FaturaGetir(int carino, int idnosu, LocalTable &result);
    void FaturaAltGetir(int idnosu, LocalTable &result);
    void Tahsilat(int idnosu, LocalTable &result);
    int SanalposSiranoVer(int idnosu);
    RemoteStream SAnalPosPdfVer(int sirano);
    void BakiyelerVer2(int carino, LocalTable &result);
    int BakiyeDuzenle(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano, double Adet, double Bakiye,
                      const QString &barkod);
    int BakiyeDegistir(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano, double Adet, double Bakiye,
                       const QString &barkod);
    int BakiyeFiyatDegistir(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano, double Adet,
                            double Bakiye, const QString &barkod, double fiyat, double ind);
    void TumSiparislerVer(int carino, int stokno, LocalTable &result);
    void RaporAlinanSiparisler(TSonucBilgisi &&bilgi, double tarih1, double tarih2, LocalTable &result);
    void RaporEnCokSatilanStoklar(TSonucBilgisi &&bilgi, double tarih1, double tarih2, LocalTable &result);
    void CariAra(TSonucBilgisi &&bil, const QString &aranan, LocalTable &result);
    int SepetSayisi(TSonucBilgisi &&bil);
    std::optional<TTusSonuclari> TusSonuclariVer(TSonucBilgisi &&bil);
    void CariSepetVer(TSonucBilgisi &&bil, int n, LocalTable &result);
    RemoteStream RaporGetir(int raporno, int bolum, int idno, int carino, const QString &saticiadi, double tarih1,
                            double tarih2);
    QString CariDurumVer(int carino);
    QString CariVadeGunGecmismiBul(int carino);

    // ---- notices and documents --------------------------------------------------------------
    void BalonGetir(TSonucBilgisi &&bil, LocalTable &result);
    std::optional<TAcilisEkranlariki> AcilisEkranlarVer2();
    QString KayanYaziGetir();
    RemoteStream BannerResimVer();
    RemoteStream BannerResimVer2();
    RemoteStream BannerResimVer3();
    int AcilisReklamAdet();
    std::optional<TAcilisEkran> AcilisREklamVer(int sira);
    void DosyaListesi2(LocalTable &result);
    RemoteDocument BelgeIndir(int sirano);
    std::optional<TMobilCariBilgisi> MobilCariBilgisiGetir(int sirano, const QString &_idsi);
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

    // ---- the generic call every operation above makes ----------------------------------------
    // What one execution returned: one value per parameter slot (declared parameters in order,
    // then the return value), with readers still open on the server until read or closed.
    struct Call
    {
        const MethodDesc *method = nullptr;
        dbx::ExecuteResult result;
        // The value of a declared out parameter, by name; the return value is returnValue().
        QVariant out(const QString &name) const;
        QVariant returnValue() const;
    };
    // Prepares the method's command on first use, sets the inputs by position (only the in
    // parameters, in declaration order) and executes. Throws std::logic_error when the method is
    // not in the method table or the number of inputs is wrong, dbx::Error when the server's
    // parameter list does not match the method table.
    Call call(const QString &method, const QList<QVariant> &inputs);

    // Row-set results into a local table.
    void loadReader(Call &call, LocalTable &table);
    void loadDataPacket(const Call &call, LocalTable &table);

private:
    dbx::Command &command(const MethodDesc &method);
    template <class T>
    static std::optional<T> objectResult(const Call &call);
    RemoteStream streamResult(const Call &call, const QString &lengthName) const;

    DataSnapConnection &m_connection;
    quint64 m_sessionSerial = 0;
    QHash<QString, dbx::Command> m_commands;
};

// An object argument as it travels: the record in the JSON transfer form, as text.
template <class T>
QVariant objectArgument(T &&record)
{
    std::remove_cvref_t<T> consumed = std::move(record);
    return QString::fromLatin1(dbx::writeJson(dbx::toJson(consumed), dbx::JsonStyle::Wire));
}

} // namespace velkor
