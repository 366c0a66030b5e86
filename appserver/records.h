#pragma once
// The object records the server exchanges with its clients, as plain values. Each knows its
// unit-qualified type name and lists its fields (leading F included) in declaration order, which is
// the order of the members of "fields" in the JSON transfer form; fromFields reads them back and
// leaves absent members at their defaults.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace velkor::appserver {

using Fields = QList<QPair<QString, QVariant>>;

struct TSonucBilgisi
{
    static constexpr const char *kTypeName = "baglantiu.TSonucBilgisi";
    QString BILGISAYARID;
    QString SaticiMail;
    int Sirano = 0;
    QString CariAdi;
    QString SIFRE;
    int SaticiNo = 0;
    int CARINO = 0;
    int AKTIF = 0;
    QString Kullanicimail;
    QString ADI;
    QString SaticiTelefon;
    QString carikod;
    bool Varmi = false;
    QString SaticiAdi;
    QString BilgiSayarAdi;
    QString Disip;
    QString Icip;
    QString BilgisayarKullanici;
    int MusteriTipi = 1;
    int Version = 1;

    Fields fields() const;
    static TSonucBilgisi fromFields(const QVariantMap &f);
};

struct TSiparisDipAyrinti
{
    static constexpr const char *kTypeName = "baglantiu.TSiparisDipAyrinti";
    QString SizinMesaj, Durumu, Veren, Kargo, BizimMesaj, TeslimCinsi, KargoCinsi, SaticiNotu;
    Fields fields() const;
};

struct TTusSonuclari
{
    static constexpr const char *kTypeName = "baglantiu.TTusSonuclari";
    int Alindi = 0, Onaylandi = 0, ParcaliHazirlandi = 0, SevkEdildi = 0, Hazirlandi = 0, Goruldu = 0;
    Fields fields() const;
};

struct TAcilisEkran
{
    static constexpr const char *kTypeName = "mobilstokunit.TAcilisEkran";
    int SiraNo = 0;
    QString Resim; // the picture as hexadecimal text, two digits per byte
    QString Baslik;
    QString Arama;
    Fields fields() const;
};

struct TAcilisEkranlariki
{
    static constexpr const char *kTypeName = "mobilstokunit.TAcilisEkranlariki";
    QList<TAcilisEkran> Ekranlar;
    // FEkranlar travels as a list of nested objects: each element is {type, fields} of one advert.
    Fields fields() const;
};

struct TMobilCariBilgisi
{
    static constexpr const char *kTypeName = "mobilstokunit.TMobilCariBilgisi";
    QString BILGISAYARID, SEHIR, FAX1, SATICIMAIL, SATICIADI, CARIADI, EMAIL, VERGIDAIRESI, YETKILI, AltGrup, TEL2,
        SIFRE, GSM, TEL1, ADRES2;
    double TLBORC = 0, TLALACAK = 0;
    QString ADRES1, ULKE, AnaGrup;
    int CARINO = 0;
    double TLBAKIYE = 0;
    QString VERGINO, MAIL, OzelKod, KULLANICIADI, SATICITELEFON, CARIKOD, FAX2, ILCE;
    Fields fields() const;
};

// A nested object value inside a field list (used for arrays of objects).
struct NestedObject
{
    QString typeName;
    Fields fields;
};

} // namespace velkor::appserver

Q_DECLARE_METATYPE(velkor::appserver::NestedObject)
