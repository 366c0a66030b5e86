/*
 * Checks the wire form of the record types: the JSON wrapper with type, id and fields, the order
 * of the fields, the defaults from Create, reading back from text, and Kopyala. checkRecord runs
 * the same round trip for each type. It takes a fresh record's fields, gives each a distinct value
 * of the same JSON kind through distinctValues, reads the result with fromJson and expects toJson
 * to return the same JSON. Further tests pin the exact text of a fresh session record, how
 * missing, unknown or wrong-kind fields are handled, and how a nested array of adverts is written
 * and read.
 */
#include "link/records/tacilisekran.h"
#include "link/records/tacilisekranlariki.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/records/tmobilsepet.h"
#include "link/records/tmobilstok.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/records/tsonucbilgisi.h"
#include "link/records/ttussonuclari.h"

#include <gtest/gtest.h>

using dbx::JsonValue;
using namespace velkor;

namespace {

// Names are kept in the order the fields object holds them, so field order is compared as well.
QStringList fieldNames(const JsonValue &json)
{
    QStringList names;
    for (const dbx::JsonMember &m : json["fields"].members())
        names.append(m.name);
    return names;
}

// The fields of a fresh record's wire form with every value replaced by a distinct one of the
// same JSON kind.
JsonValue distinctValues(const JsonValue &fresh)
{
    // The id is 1 as in a fresh record, so only the field values differ.
    JsonValue out = JsonValue::object();
    out.insert(QStringLiteral("type"), fresh["type"]);
    out.insert(QStringLiteral("id"), JsonValue(qint64(1)));
    JsonValue &fields = out.insert(QStringLiteral("fields"), JsonValue::object());
    // i numbers the fields from 1, so each field gets a different value; the third field becomes
    // 1003 if it is an Int, or 3.25 if it is a Double.
    int i = 0;
    for (const dbx::JsonMember &m : fresh["fields"].members()) {
        ++i;
        switch (m.value.kind()) {
        case JsonValue::Kind::String:
            fields.insert(m.name, JsonValue(QStringLiteral("değer %1 ĞÜŞ/").arg(i)));
            break;
        case JsonValue::Kind::Int:
            fields.insert(m.name, JsonValue(qint64(1000 + i)));
            break;
        case JsonValue::Kind::Double:
            fields.insert(m.name, JsonValue(i + 0.25));
            break;
        case JsonValue::Kind::Bool:
            // Flipping the fresh value keeps it distinct from the default.
            fields.insert(m.name, JsonValue(!m.value.toBool()));
            break;
        default:
            // Any other kind, such as array, object or null, has no replacement here, so a record
            // with such a field fails the test.
            ADD_FAILURE() << "unexpected kind for " << m.name.toStdString();
        }
    }
    return out;
}

template <class T>
void checkRecord(const char *type, const QString &fields)
{
    SCOPED_TRACE(type);
    const JsonValue fresh = dbx::toJson(T::Create());
    EXPECT_EQ(fresh["type"].toString(), QLatin1String(type));
    EXPECT_EQ(fresh["id"].toInt(), 1);
    // The expected names are given separated by spaces, in wire order.
    EXPECT_EQ(fieldNames(fresh), fields.split(QLatin1Char(' ')));

    // Every field reads back from the wire text and writes out the same again.
    const JsonValue filled = distinctValues(fresh);
    const std::optional<T> read = dbx::fromJson<T>(dbx::parseJson(dbx::writeJson(filled)));
    ASSERT_TRUE(read);
    // Equal JSON shows that every field was read and written back with its value and place intact.
    EXPECT_EQ(dbx::toJson(*read), filled);
    // The record differs from a fresh one, so a read that silently kept the defaults would be
    // caught.
    EXPECT_FALSE(*read == T::Create());

    // Kopyala gives an equal record that does not follow later changes of either side.
    T copy = T::Create();
    copy.Kopyala(*read);
    EXPECT_EQ(copy, *read);
    // changed is a copy of copy; overwriting it from a fresh record must leave copy untouched, so
    // the two share no state.
    T changed = copy;
    changed.Kopyala(T::Create());
    EXPECT_EQ(copy, *read);
    EXPECT_EQ(dbx::toJson(copy), filled);
}

} // namespace

TEST(Records, FreshSessionRecordOnTheWire)
{
    // The exact text of a fresh TSonucBilgisi: its field order, empty strings and zeros, FVarmi
    // false, and FMusteriTipi and FVersion of 1.
    EXPECT_EQ(dbx::writeJson(dbx::toJson(TSonucBilgisi::Create())),
              QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FBILGISAYARID":"","FSaticiMail":"",)"
                         R"("FSirano":0,"FCariAdi":"","FSIFRE":"","FSaticiNo":0,"FCARINO":0,"FAKTIF":0,)"
                         R"("FKullanicimail":"","FADI":"","FSaticiTelefon":"","Fcarikod":"","FVarmi":false,)"
                         R"("FSaticiAdi":"","FBilgiSayarAdi":"","FDisip":"","FIcip":"","FBilgisayarKullanici":"",)"
                         R"("FMusteriTipi":1,"FVersion":1}})"));
}

TEST(Records, EveryRecordHasItsTypeNameFieldOrderRoundTripAndCopy)
{
    // Each call passes the wire type name and the field names in wire order.
    checkRecord<TSonucBilgisi>(
        "baglantiu.TSonucBilgisi",
        "FBILGISAYARID FSaticiMail FSirano FCariAdi FSIFRE FSaticiNo FCARINO FAKTIF FKullanicimail "
        "FADI FSaticiTelefon Fcarikod FVarmi FSaticiAdi FBilgiSayarAdi FDisip FIcip "
        "FBilgisayarKullanici FMusteriTipi FVersion");
    checkRecord<TSiparisDipAyrinti>(
        "baglantiu.TSiparisDipAyrinti",
        "FSizinMesaj FDurumu FVeren FKargo FBizimMesaj FTeslimCinsi FKargoCinsi FSaticiNotu");
    checkRecord<TTusSonuclari>("baglantiu.TTusSonuclari",
                               "FAlindi FOnaylandi FParcaliHazirlandi FSevkEdildi FHazirlandi FGoruldu");
    checkRecord<TAcilisEkran>("mobilstokunit.TAcilisEkran", "FSiraNo FResim FBaslik FArama");
    checkRecord<TMobilCariBilgisi>(
        "mobilstokunit.TMobilCariBilgisi",
        "FBILGISAYARID FSEHIR FFAX1 FSATICIMAIL FSATICIADI FCARIADI FEMAIL FVERGIDAIRESI FYETKILI FAltGrup FTEL2 "
        "FSIFRE FGSM FTEL1 FADRES2 FTLBORC FTLALACAK FADRES1 FULKE FAnaGrup FCARINO FTLBAKIYE FVERGINO FMAIL "
        "FOzelKod FKULLANICIADI FSATICITELEFON FCARIKOD FFAX2 FILCE");
    checkRecord<TMobilStok>(
        "mobilstokunit.TMobilStok",
        "FStokNo FResimVar FResim FYeni FDepartman FVerilenSiparis FAltGrup FDurum FRenk FBirim FKDV FAlinanSiparis "
        "FIsk2 FAnaGrup FKod FIsk3 FListeFiyati FBeden FNetFiyat FIsk1 FKDVliFiyat FIsk4 FOzelKod FKampnayali "
        "FBarkod FIndirimOran FKalan FUreticiKod FKampanyaliFiyat FOemNo FBarkodNo FPKod FDpKod FAdi FFiyat");
    checkRecord<TMobilSepet>(
        "mobilstokunit.TMobilSepet",
        "FKARGOID FStokNo FTARIH FSIRANO FCARIADI FVERILISTARIHI FDurum FMIKTAR FVERENIDNO FNETTUTAR FKDVLITUTAR "
        "FKDV FAKTAR FSAAT FVERGITUTARI FPKod FMODEL FINDIRIMTUTAR FSTOK_STOKNO FBIRIMFIYAT FSEC FOEM2 FOEM3 "
        "FAnaGrup FMARKA FVEREN FSTOKADI FOEM1 FCARINO FVERENSIRANO FACIKLAMA FINDIRIMORANI2 FOEM4 FKUR "
        "FINDIRIMORANI3 FSIPARISNO FIDNO FOzelKod FDpKod FKURTL FINDIRIMORANI1 FDIGERADI FBarkod FTUTAR "
        "FURETICIKODU FKalan FFINISHKOD FCARIKOD FNETBIRIMFIYAT FOemNo FTESLIMID FResimVar FResim");
}

TEST(Records, DefaultsOfCreate)
{
    const TSonucBilgisi s = TSonucBilgisi::Create();
    EXPECT_EQ(s.MusteriTipi(), 1);
    EXPECT_EQ(s.Version(), 1);
    EXPECT_FALSE(s.Varmi());
    EXPECT_TRUE(s.ADI().isEmpty());

    const JsonValue stok = dbx::toJson(TMobilStok::Create())["fields"];
    EXPECT_EQ(stok["FBirim"].toString(), "ADET");
    EXPECT_EQ(stok["FKDV"].toDouble(), 20.0);
    EXPECT_EQ(stok["FFiyat"].toDouble(), 0.0);
    // A whole-number double is written without a fractional part.
    EXPECT_EQ(dbx::writeJson(stok["FKDV"]), "20");
}

TEST(Records, SessionRecordFromTheServerKeepsDefaultsForMissingFieldsAndSkipsUnknownOnes)
{
    const JsonValue json = dbx::parseJson(
        R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FBILGISAYARID":"ABC-1","FCARINO":77,"FVarmi":true,)"
        R"("FYeniAlan":"sunucu ekledi","FADI":"\u00D6zg\u00FCr"}})");
    const std::optional<TSonucBilgisi> s = dbx::fromJson<TSonucBilgisi>(json);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->BILGISAYARID(), "ABC-1");
    EXPECT_EQ(s->CARINO(), 77);
    EXPECT_TRUE(s->Varmi());
    EXPECT_EQ(s->ADI(), QStringLiteral("Özgür"));
    // Fields the text leaves out keep Create's defaults.
    EXPECT_EQ(s->MusteriTipi(), 1);
    EXPECT_EQ(s->Version(), 1);
    // A null result is no record; a record of another class is an error.
    EXPECT_FALSE(dbx::fromJson<TSonucBilgisi>(JsonValue()));
    // A record of another type is an error, not an empty result.
    EXPECT_THROW(dbx::fromJson<TSonucBilgisi>(dbx::toJson(TTusSonuclari::Create())), dbx::MarshalError);
    // FCARINO given as the string "77" instead of a number is rejected, not converted.
    EXPECT_THROW(dbx::fromJson<TSonucBilgisi>(
                     dbx::parseJson(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":"77"}})")),
                 dbx::MarshalError);
}

TEST(Records, SessionCopyIsIndependent)
{
    // Built with the default constructor, not with Create.
    TSonucBilgisi session;
    session.setADI(QStringLiteral("bayi"));
    session.setCARINO(12);
    TSonucBilgisi copy = TSonucBilgisi::Create();
    // The changes to copy below must leave session as it was, including carikod, which only copy
    // gets.
    copy.Kopyala(session);
    copy.setADI(QStringLiteral("başka"));
    copy.setCARINO(13);
    copy.setcarikod(QStringLiteral("K1"));
    EXPECT_EQ(session.ADI(), "bayi");
    EXPECT_EQ(session.CARINO(), 12);
    EXPECT_TRUE(session.carikod().isEmpty());
}

TEST(Records, AdvertsTravelAsAnArrayOfObjects)
{
    TAcilisEkran a;
    a.setSiraNo(3);
    a.setResim(QStringLiteral("FFD8FF"));
    a.setBaslik(QStringLiteral("Kış"));
    TAcilisEkran b;
    b.setSiraNo(4);
    b.setArama(QStringLiteral("fren"));
    TAcilisEkranlariki all;
    all.setEkranlar({a, b});

    const QByteArray text = dbx::writeJson(dbx::toJson(all));
    EXPECT_EQ(text,
              QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)"
                         R"({"type":"mobilstokunit.TAcilisEkran","id":2,"fields":{"FSiraNo":3,"FResim":"FFD8FF",)"
                         R"("FBaslik":"K\u0131\u015F","FArama":""}},)"
                         R"({"type":"mobilstokunit.TAcilisEkran","id":3,"fields":{"FSiraNo":4,"FResim":"",)"
                         R"("FBaslik":"","FArama":"fren"}}]}})"));
    const std::optional<TAcilisEkranlariki> back = dbx::fromJson<TAcilisEkranlariki>(dbx::parseJson(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
    EXPECT_TRUE(back->Ekranlar()[1].Resim().isEmpty()); // no picture, title and search text still there

    // A copy holds its own adverts.
    TAcilisEkranlariki copy;
    copy.Kopyala(all);
    // Ekranlar gives a list that is changed here and set back; all must keep its own title.
    QList<TAcilisEkran> changed = copy.Ekranlar();
    changed[0].setBaslik(QStringLiteral("Yaz"));
    copy.setEkranlar(changed);
    EXPECT_EQ(all.Ekranlar()[0].Baslik(), QStringLiteral("Kış"));

    // No adverts: an empty array, or null from a server with a nil array.
    for (const char *fields : {R"("FEkranlar":[])", R"("FEkranlar":null)", ""}) {
        const auto none = dbx::fromJson<TAcilisEkranlariki>(dbx::parseJson(
            QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{)") + fields + "}}"));
        ASSERT_TRUE(none) << fields;
        EXPECT_TRUE(none->Ekranlar().isEmpty()) << fields;
    }
    // A fresh record writes an empty array, not null.
    EXPECT_EQ(dbx::writeJson(dbx::toJson(TAcilisEkranlariki::Create())),
              QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[]}})"));
}
