/*
 * Builds the table of remote method descriptions by parsing each string in kDeclarations once, on
 * first use, and offers lookup by name through a hash of indices into that table.
 * parseMethodDeclaration splits a declaration into its name, semicolon-separated parameter groups
 * and an optional result type. kindOf maps each type name to a ParamKind. ParamDesc turns the kind
 * into the DBX type and subtype sent on the wire, and MethodDesc builds the command text and
 * counts inputs. A declaration that cannot be read throws std::invalid_argument out of the first
 * serverMethods() call.
 */
#include "link/remotemethods.h"

#include "dbx/rowset.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace velkor {
namespace {

// The methods as the server declares them. Parameter names and order are the server's; a group
// "a, b: T" declares several parameters of one type.
const char *const kDeclarations[] = {
    "BuyukGetir(idsi: string): TSonucBilgisi",
    "StokAraGetirTolvek(kod: string; bilgi: TSonucBilgisi): OleVariant",
    "DepartmanlariVer: string",
    "YenilerVer2(carino: Integer): OleVariant",
    "KampanyaliVer2(cario: Integer; satici: Integer): OleVariant",
    "ResimVer5(stokno: Integer; out boy: Int64): TStream",
    "SepetVer2(carino: Integer): OleVariant",
    "SepetEkle2(bilgim: TSonucBilgisi; carino, stokno: Integer; barkod, stokadi: string;"
    " miktar, kdv, fiyat, ind1: Double; verenid, k: Integer; ind2, ind3, ind4: Double): Integer",
    "SepetGuncelle2(bilgim: TSonucBilgisi; carino, stokno: Integer; barkod, stokadi: string;"
    " miktar, kdv, fiyat, ind1: Double; verenid, _sepetsirano: Integer; ind2, ind3, ind4: Double): Integer",
    "SepetSatirSil(bilgi: TSonucBilgisi; satirno: Integer; aciklamam: string): Integer",
    "SepetHepsiniSil(bilgi: TSonucBilgisi): Integer",
    "SepetSecimGuncelle(sirano: Integer; secim: Integer)",
    "TeslimVer: TDBXReader",
    "KargoVer: TDBXReader",
    "KargolarVer(gn: Integer): TDBXReader",
    "SiparisKaydetTolvek(BB: TSonucBilgisi; _carino, _teslim, _kargo: Integer; _aciklama: string;"
    " _verenid, _kargoyeni: Integer; ekindirim: Double; ebilgi: string): Boolean",
    "CariEkstreVer(carino: Integer): TDBXReader",
    "OncekiSiparisler(carino: Integer): TDBXReader",
    "SiparisAyrintisi2(carino: Integer; idnosu: Integer): TDBXReader",
    "SiparisAytintisiDip(carino: Integer; siranosu: Integer): TSiparisDipAyrinti",
    "FaturaGetir(carino: Integer; idnosu: Integer): TDBXReader",
    "FaturaAltGetir(idnosu: Integer): TDBXReader",
    "Tahsilat(idnosu: Integer): TDBXReader",
    "SanalposSiranoVer(idnosu: Integer): Integer",
    "SAnalPosPdfVer(sirano: Integer; out boy: Int64): TStream",
    "BakiyelerVer2(carino: Integer): TDBXReader",
    "BakiyeDuzenle(k: TSonucBilgisi; stokno, sepetsirano, siparissirano: Integer;"
    " Adet, Bakiye: Double; barkod: string): Integer",
    "BakiyeDegistir(k: TSonucBilgisi; stokno, sepetsirano, siparissirano: Integer;"
    " Adet, Bakiye: Double; barkod: string): Integer",
    "BakiyeFiyatDegistir(k: TSonucBilgisi; stokno, sepetsirano, siparissirano: Integer;"
    " Adet, Bakiye: Double; barkod: string; fiyat, ind: Double): Integer",
    "TumSiparislerVer(carino: Integer; stokno: Integer): TDBXReader",
    "RaporAlinanSiparisler(bilgi: TSonucBilgisi; tarih1, tarih2: Double): TDBXReader",
    "RaporEnCokSatilanStoklar(bilgi: TSonucBilgisi; tarih1, tarih2: Double): TDBXReader",
    "CariAra(bil: TSonucBilgisi; aranan: string): TDBXReader",
    "SepetSayisi(bil: TSonucBilgisi): Integer",
    "TusSonuclariVer(bil: TSonucBilgisi): TTusSonuclari",
    "CariSepetVer(bil: TSonucBilgisi; n: Integer): TDBXReader",
    "RaporGetir(raporno, bolum, idno, carino: Integer; saticiadi: string; tarih1, tarih2: Double;"
    " out size: Int64): TStream",
    "CariDurumVer(carino: Integer): string",
    "CariVadeGunGecmismiBul(carino: Integer): string",
    "BalonGetir(bil: TSonucBilgisi): TDBXReader",
    "AcilisEkranlarVer2: TAcilisEkranlariki",
    "KayanYaziGetir: string",
    "BannerResimVer(out size: Int64): TStream",
    "BannerResimVer2(out size: Int64): TStream",
    "BannerResimVer3(out size: Int64): TStream",
    "AcilisReklamAdet: Integer",
    "AcilisREklamVer(sira: Integer): TAcilisEkran",
    "DosyaListesi2: TDBXReader",
    "BelgeIndir(sirano: Integer; out size: Int64; out adi: string): TStream",
    "MobilCariBilgisiGetir(sirano: Integer; _idsi: string): TMobilCariBilgisi",
    "MailGonserCari(idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn,"
    " yetkili, kullaniciadi, sifre, mail, kargoambar: string): Integer",
    "MailGonserCariNormal(idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn,"
    " yetkili, kullaniciadi, sifre, mail, kargoambar: string; konu: string): Integer",
};

// Known names map straight to a kind, matched case-sensitively. Any other name shaped like T
// followed by letters, digits or underscores is taken as a record, and that name is written
// through objectClass, which must point to a QString. For example, "TSonucBilgisi" gives Object
// with objectClass "TSonucBilgisi", while "integer" or "Currency" throws.
ParamKind kindOf(const QString &typeName, QString *objectClass)
{
    static const QHash<QString, ParamKind> plain = {
        {QStringLiteral("Integer"), ParamKind::Integer},       {QStringLiteral("Int64"), ParamKind::Int64},
        {QStringLiteral("Double"), ParamKind::Double},         {QStringLiteral("Boolean"), ParamKind::Boolean},
        {QStringLiteral("string"), ParamKind::String},         {QStringLiteral("TDBXReader"), ParamKind::Reader},
        {QStringLiteral("OleVariant"), ParamKind::DataPacket}, {QStringLiteral("TStream"), ParamKind::Stream},
        {QStringLiteral("TJSONArray"), ParamKind::JsonArray},
    };
    // The plain table is checked first because TDBXReader, TStream and TJSONArray also fit the
    // record pattern below and would otherwise be taken for records.
    auto it = plain.constFind(typeName);
    if (it != plain.constEnd())
        return *it;
    static const QRegularExpression recordName(QStringLiteral("^T[A-Za-z0-9_]+$"));
    if (!recordName.match(typeName).hasMatch())
        throw std::invalid_argument("unknown parameter type: " + typeName.toStdString());
    *objectClass = typeName;
    return ParamKind::Object;
}

} // namespace

// Object and JsonArray both map to JsonValue; only dbxSubType tells them apart. The return after
// the switch is reached only for a value outside the enumerators.
int ParamDesc::dbxType() const
{
    switch (kind) {
    case ParamKind::Integer:
        return dbx::Type::Int32;
    case ParamKind::Int64:
        return dbx::Type::Int64;
    case ParamKind::Double:
        return dbx::Type::Double;
    case ParamKind::Boolean:
        return dbx::Type::Boolean;
    case ParamKind::String:
        return dbx::Type::WideString;
    case ParamKind::Object:
        return dbx::Type::JsonValue;
    case ParamKind::Reader:
        return dbx::Type::Table;
    case ParamKind::DataPacket:
        return dbx::Type::Variant;
    case ParamKind::Stream:
        return dbx::Type::BinaryBlob;
    case ParamKind::JsonArray:
        return dbx::Type::JsonValue;
    }
    return dbx::Type::Unknown;
}

// Only records carry the User subtype; every other kind, JsonArray included, sends None.
int ParamDesc::dbxSubType() const
{
    return kind == ParamKind::Object ? dbx::SubType::User : dbx::SubType::None;
}

QString MethodDesc::commandText() const
{
    return QLatin1String(kServerClass) + QLatin1Char('.') + name;
}

// Counts In and InOut parameters only. The result is held outside params, so it never counts.
// ResimVer5(stokno: Integer; out boy: Int64) gives 1.
int MethodDesc::inputCount() const
{
    int n = 0;
    for (const ParamDesc &p : params)
        if (p.direction == ParamDirection::In || p.direction == ParamDirection::InOut)
            ++n;
    return n;
}

MethodDesc parseMethodDeclaration(const QString &declaration)
{
    // Captures the name, the text inside the parentheses (greedy to the last closing parenthesis)
    // and an optional result type. "DepartmanlariVer: string" has no parentheses, so group 2 is
    // empty and the method gets no parameters.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:\((.*)\))?\s*(?::\s*([A-Za-z0-9_]+))?\s*$)"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const auto m = shape.match(declaration);
    if (!m.hasMatch())
        throw std::invalid_argument("unreadable declaration: " + declaration.toStdString());

    MethodDesc method;
    method.name = m.captured(1);
    const QString list = m.captured(2).trimmed();
    if (!list.isEmpty()) {
        // A trailing semicolon would produce an empty group, which has no colon and throws below.
        for (const QString &groupText : list.split(QLatin1Char(';'))) {
            // The first colon splits names from type: "carino, stokno: Integer" gives names
            // "carino, stokno" and type "Integer".
            const qsizetype colon = groupText.indexOf(QLatin1Char(':'));
            if (colon < 0)
                throw std::invalid_argument("parameter without type in " + method.name.toStdString());
            QString names = groupText.left(colon).trimmed();
            const QString typeName = groupText.mid(colon + 1).trimmed();
            ParamDirection direction = ParamDirection::In;
            // Only the lowercase prefix "out " marks an output, so every parameter ends up In or
            // Out. Any other prefix, such as "var x", leaves a space in the name and fails the
            // identifier check below.
            if (names.startsWith(QLatin1String("out "))) {
                direction = ParamDirection::Out;
                names = names.mid(4).trimmed();
            }
            QString objectClass;
            // The kind is resolved once per group and shared by each name in it. "miktar, kdv,
            // fiyat, ind1: Double" therefore appends four Double parameters, in declaration order.
            const ParamKind kind = kindOf(typeName, &objectClass);
            for (const QString &nameText : names.split(QLatin1Char(','))) {
                const QString name = nameText.trimmed();
                // An empty name, as from ": Integer" or "a,: Integer", fails this check and
                // throws.
                if (!identifier.match(name).hasMatch())
                    throw std::invalid_argument("bad parameter name in " + method.name.toStdString());
                method.params.append(ParamDesc{name, kind, direction, objectClass});
            }
        }
    }
    // The result always gets the name ReturnParameter and direction Return. A procedure such as
    // SepetSecimGuncelle leaves result empty.
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        QString objectClass;
        const ParamKind kind = kindOf(m.captured(3), &objectClass);
        method.result = ParamDesc{QStringLiteral("ReturnParameter"), kind, ParamDirection::Return, objectClass};
    }
    return method;
}

const QList<MethodDesc> &serverMethods()
{
    // If a declaration throws here, the static's initialisation does not complete, so the next
    // call parses the whole table again.
    static const QList<MethodDesc> methods = [] {
        QList<MethodDesc> all;
        for (const char *d : kDeclarations)
            all.append(parseMethodDeclaration(QString::fromLatin1(d)));
        return all;
    }();
    return methods;
}

const MethodDesc *findServerMethod(const QString &name)
{
    // Maps each name to its position in serverMethods(). If a name appeared twice, insert would
    // keep the later index. The returned pointers stay valid for the whole program, since the
    // table is a static that is never modified.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const auto &all = serverMethods();
        for (qsizetype i = 0; i < all.size(); ++i)
            h.insert(all[i].name, i);
        return h;
    }();
    auto it = index.constFind(name);
    // Lookup is case-sensitive: "sepetver2" is not found and gives nullptr.
    return it == index.constEnd() ? nullptr : &serverMethods()[*it];
}

} // namespace velkor
