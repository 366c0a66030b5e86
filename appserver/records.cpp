/*
 * Gives each record its field list in the order the JSON "fields" object lists its members, and
 * rebuilds a session record from a map of those member names. The keys written by
 * TSonucBilgisi::fields are exactly the keys fromFields reads, so a session sent out and read back
 * through sessionFromJson keeps its values. Lists of nested records go in as NestedObject values
 * wrapped in QVariants, which recordToJson writes as objects of their own with their own ids.
 */
#include "appserver/records.h"

namespace velkor::appserver {

Fields TSonucBilgisi::fields() const
{
    // This order is the member order clients receive, so reordering these entries changes the
    // transfer form.
    return {
        {"FBILGISAYARID", BILGISAYARID},
        {"FSaticiMail", SaticiMail},
        {"FSirano", Sirano},
        {"FCariAdi", CariAdi},
        {"FSIFRE", SIFRE},
        {"FSaticiNo", SaticiNo},
        {"FCARINO", CARINO},
        {"FAKTIF", AKTIF},
        {"FKullanicimail", Kullanicimail},
        {"FADI", ADI},
        {"FSaticiTelefon", SaticiTelefon},
        {"Fcarikod", carikod},
        {"FVarmi", Varmi},
        {"FSaticiAdi", SaticiAdi},
        {"FBilgiSayarAdi", BilgiSayarAdi},
        {"FDisip", Disip},
        {"FIcip", Icip},
        {"FBilgisayarKullanici", BilgisayarKullanici},
        {"FMusteriTipi", MusteriTipi},
        {"FVersion", Version},
    };
}

// Starts from a default record and copies only the keys present in the map. An absent FMusteriTipi
// or FVersion therefore stays 1, and other absent members stay empty, 0 or false. Values are
// converted through QVariant: for example, the text "5" for FSirano gives 5, while text that is
// not a number gives 0.
TSonucBilgisi TSonucBilgisi::fromFields(const QVariantMap &f)
{
    TSonucBilgisi r;
    // s and i write into the given member only when the key exists, so the calls below cannot
    // overwrite a default with nothing.
    auto s = [&](const char *k, QString &out) {
        if (f.contains(k))
            out = f.value(k).toString();
    };
    auto i = [&](const char *k, int &out) {
        if (f.contains(k))
            out = f.value(k).toInt();
    };
    s("FBILGISAYARID", r.BILGISAYARID);
    s("FSaticiMail", r.SaticiMail);
    i("FSirano", r.Sirano);
    s("FCariAdi", r.CariAdi);
    s("FSIFRE", r.SIFRE);
    i("FSaticiNo", r.SaticiNo);
    i("FCARINO", r.CARINO);
    i("FAKTIF", r.AKTIF);
    s("FKullanicimail", r.Kullanicimail);
    s("FADI", r.ADI);
    s("FSaticiTelefon", r.SaticiTelefon);
    s("Fcarikod", r.carikod);
    // FVarmi is the only bool member, so it is read with toBool rather than through s or i.
    if (f.contains("FVarmi"))
        r.Varmi = f.value("FVarmi").toBool();
    s("FSaticiAdi", r.SaticiAdi);
    s("FBilgiSayarAdi", r.BilgiSayarAdi);
    s("FDisip", r.Disip);
    s("FIcip", r.Icip);
    s("FBilgisayarKullanici", r.BilgisayarKullanici);
    i("FMusteriTipi", r.MusteriTipi);
    i("FVersion", r.Version);
    return r;
}

Fields TSiparisDipAyrinti::fields() const
{
    return {{"FSizinMesaj", SizinMesaj}, {"FDurumu", Durumu},         {"FVeren", Veren},
            {"FKargo", Kargo},           {"FBizimMesaj", BizimMesaj}, {"FTeslimCinsi", TeslimCinsi},
            {"FKargoCinsi", KargoCinsi}, {"FSaticiNotu", SaticiNotu}};
}

Fields TTusSonuclari::fields() const
{
    return {{"FAlindi", Alindi},         {"FOnaylandi", Onaylandi},   {"FParcaliHazirlandi", ParcaliHazirlandi},
            {"FSevkEdildi", SevkEdildi}, {"FHazirlandi", Hazirlandi}, {"FGoruldu", Goruldu}};
}

Fields TAcilisEkran::fields() const
{
    return {{"FSiraNo", SiraNo}, {"FResim", Resim}, {"FBaslik", Baslik}, {"FArama", Arama}};
}

Fields TAcilisEkranlariki::fields() const
{
    QVariantList list;
    for (const TAcilisEkran &e : Ekranlar)
        list.append(QVariant::fromValue(NestedObject{TAcilisEkran::kTypeName, e.fields()}));
    return {{"FEkranlar", list}};
}

Fields TMobilCariBilgisi::fields() const
{
    return {
        {"FBILGISAYARID", BILGISAYARID},
        {"FSEHIR", SEHIR},
        {"FFAX1", FAX1},
        {"FSATICIMAIL", SATICIMAIL},
        {"FSATICIADI", SATICIADI},
        {"FCARIADI", CARIADI},
        {"FEMAIL", EMAIL},
        {"FVERGIDAIRESI", VERGIDAIRESI},
        {"FYETKILI", YETKILI},
        {"FAltGrup", AltGrup},
        {"FTEL2", TEL2},
        {"FSIFRE", SIFRE},
        {"FGSM", GSM},
        {"FTEL1", TEL1},
        {"FADRES2", ADRES2},
        {"FTLBORC", TLBORC},
        {"FTLALACAK", TLALACAK},
        {"FADRES1", ADRES1},
        {"FULKE", ULKE},
        {"FAnaGrup", AnaGrup},
        {"FCARINO", CARINO},
        {"FTLBAKIYE", TLBAKIYE},
        {"FVERGINO", VERGINO},
        {"FMAIL", MAIL},
        {"FOzelKod", OzelKod},
        {"FKULLANICIADI", KULLANICIADI},
        {"FSATICITELEFON", SATICITELEFON},
        {"FCARIKOD", CARIKOD},
        {"FFAX2", FAX2},
        {"FILCE", ILCE},
    };
}

} // namespace velkor::appserver
