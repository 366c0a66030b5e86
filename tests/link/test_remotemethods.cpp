/*
 * Checks the table of server method descriptions reached through serverMethods and
 * findServerMethod. The tests confirm its size and unique names and that certain names are absent.
 * They render methods through signatureOf and compare against expected text, and check command
 * text, input count and the dbx wire types given to parameters and results. They also confirm that
 * parseMethodDeclaration throws std::invalid_argument for malformed declarations. None of these
 * tests opens a connection; they only read the descriptions.
 */
#include "link/remotemethods.h"

#include "dbx/rowset.h"

#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace velkor;

namespace {

// "name:Kind" per parameter, "out " before outs, then "-> Kind" for the result.
QString signatureOf(const MethodDesc &m)
{
    // Maps each kind to the type name used in the expected signatures; object parameters print
    // their own class, such as TSonucBilgisi.
    auto kindName = [](const ParamDesc &p) -> QString {
        switch (p.kind) {
        case ParamKind::Integer:
            return QStringLiteral("Integer");
        case ParamKind::Int64:
            return QStringLiteral("Int64");
        case ParamKind::Double:
            return QStringLiteral("Double");
        case ParamKind::Boolean:
            return QStringLiteral("Boolean");
        case ParamKind::String:
            return QStringLiteral("string");
        case ParamKind::Object:
            return p.objectClass;
        case ParamKind::Reader:
            return QStringLiteral("TDBXReader");
        case ParamKind::DataPacket:
            return QStringLiteral("OleVariant");
        case ParamKind::Stream:
            return QStringLiteral("TStream");
        case ParamKind::JsonArray:
            return QStringLiteral("TJSONArray");
        }
        // Reached only for a kind value outside the listed enumerators.
        return QStringLiteral("?");
    };
    QStringList parts;
    // BelgeIndir, for example, renders as sirano:Integer out size:Int64 out adi:string -> TStream.
    for (const ParamDesc &p : m.params)
        parts << (p.direction == ParamDirection::Out ? QStringLiteral("out ") : QString()) + p.name + QLatin1Char(':') +
                kindName(p);
    // With no parameters the joined list is empty, so the text starts with the arrow, as in " ->
    // string"; a method with no result ends in none.
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" -> ") +
        (m.result ? kindName(*m.result) : QStringLiteral("none"));
}

} // namespace

TEST(RemoteMethods, HoldsTheFiftyTwoCalledMethodsOnly)
{
    const auto &all = serverMethods();
    // Exactly 52 entries; the set below comes out smaller if two share a name.
    EXPECT_EQ(all.size(), 52);
    QSet<QString> names;
    for (const MethodDesc &m : all)
        names.insert(m.name);
    EXPECT_EQ(names.size(), all.size()) << "duplicate method name";
    // Each of these names must be absent from the table.
    for (const char *uncalled : {"EchoString", "SepetVer", "StokAraGetir", "SepetEkle", "BelgeIndir2", "DosyaListesi"})
        EXPECT_EQ(findServerMethod(QString::fromLatin1(uncalled)), nullptr) << uncalled;
}

TEST(RemoteMethods, SignaturesKeepOrderKindsAndDirections)
{
    const struct
    {
        const char *method;
        const char *signature;
    } cases[] = {
        {"DepartmanlariVer", " -> string"},
        {"StokAraGetirTolvek", "kod:string bilgi:TSonucBilgisi -> OleVariant"},
        {"SepetEkle2",
         "bilgim:TSonucBilgisi carino:Integer stokno:Integer barkod:string stokadi:string "
         "miktar:Double kdv:Double fiyat:Double ind1:Double verenid:Integer k:Integer "
         "ind2:Double ind3:Double ind4:Double -> Integer"},
        {"SepetGuncelle2",
         "bilgim:TSonucBilgisi carino:Integer stokno:Integer barkod:string stokadi:string "
         "miktar:Double kdv:Double fiyat:Double ind1:Double verenid:Integer _sepetsirano:Integer "
         "ind2:Double ind3:Double ind4:Double -> Integer"},
        {"SepetSecimGuncelle", "sirano:Integer secim:Integer -> none"},
        {"SiparisKaydetTolvek",
         "BB:TSonucBilgisi _carino:Integer _teslim:Integer _kargo:Integer _aciklama:string "
         "_verenid:Integer _kargoyeni:Integer ekindirim:Double ebilgi:string -> Boolean"},
        {"SiparisAytintisiDip", "carino:Integer siranosu:Integer -> TSiparisDipAyrinti"},
        {"BakiyeFiyatDegistir",
         "k:TSonucBilgisi stokno:Integer sepetsirano:Integer siparissirano:Integer "
         "Adet:Double Bakiye:Double barkod:string fiyat:Double ind:Double -> Integer"},
        {"RaporGetir",
         "raporno:Integer bolum:Integer idno:Integer carino:Integer saticiadi:string "
         "tarih1:Double tarih2:Double out size:Int64 -> TStream"},
        {"BelgeIndir", "sirano:Integer out size:Int64 out adi:string -> TStream"},
        {"BannerResimVer3", "out size:Int64 -> TStream"},
        {"AcilisEkranlarVer2", " -> TAcilisEkranlariki"},
        {"MobilCariBilgisiGetir", "sirano:Integer _idsi:string -> TMobilCariBilgisi"},
    };
    // Each listed method must exist and match its signature text in parameter order, kinds and out
    // markers.
    for (const auto &c : cases) {
        const MethodDesc *m = findServerMethod(QString::fromLatin1(c.method));
        ASSERT_NE(m, nullptr) << c.method;
        EXPECT_EQ(signatureOf(*m), QString::fromLatin1(c.signature)) << c.method;
    }

    const MethodDesc *mail = findServerMethod(QStringLiteral("MailGonserCariNormal"));
    ASSERT_NE(mail, nullptr);
    // This method is checked by parameter count and by the names at positions 0, 15 and 16 only.
    ASSERT_EQ(mail->params.size(), 17);
    EXPECT_EQ(mail->params.first().name, QStringLiteral("idsi"));
    EXPECT_EQ(mail->params[15].name, QStringLiteral("kargoambar"));
    EXPECT_EQ(mail->params.last().name, QStringLiteral("konu"));
}

TEST(RemoteMethods, CommandTextAndWireKinds)
{
    const MethodDesc *m = findServerMethod(QStringLiteral("RaporGetir"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->commandText(), QStringLiteral("TServerMethods1.RaporGetir"));
    // RaporGetir has eight parameters, one of them out, so seven are inputs.
    EXPECT_EQ(m->inputCount(), 7);
    // The result is described as a parameter of its own, named ReturnParameter, with a blob wire
    // type for its TStream.
    EXPECT_EQ(m->result->name, QStringLiteral("ReturnParameter"));
    EXPECT_EQ(m->result->dbxType(), dbx::Type::BinaryBlob);
    EXPECT_EQ(m->params.last().dbxType(), dbx::Type::Int64);

    const MethodDesc *k = findServerMethod(QStringLiteral("SepetSatirSil"));
    ASSERT_NE(k, nullptr);
    // The first parameter of SepetSatirSil travels as a JSON value with the User subtype, its
    // third as a wide string.
    EXPECT_EQ(k->params[0].dbxType(), dbx::Type::JsonValue);
    EXPECT_EQ(k->params[0].dbxSubType(), dbx::SubType::User);
    EXPECT_EQ(k->params[2].dbxType(), dbx::Type::WideString);
    EXPECT_EQ(findServerMethod(QStringLiteral("SepetVer2"))->result->dbxType(), dbx::Type::Variant);
    EXPECT_EQ(findServerMethod(QStringLiteral("TeslimVer"))->result->dbxType(), dbx::Type::Table);
}

TEST(RemoteMethods, UnreadableDeclarationsAreRefused)
{
    // Each string breaks the declaration form differently: empty text, no colon after a, a
    // misspelled kind, two words for a name, a leading digit, and a type of two words.
    for (const char *bad : {"", "Name(a Integer): string", "Name(a: Integr)", "Name(a b: Integer)", "1Name: string",
                            "Name(a: Integer): Strange Type"})
        EXPECT_THROW(parseMethodDeclaration(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}
