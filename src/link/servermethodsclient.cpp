/*
 * Turns each named operation into one call of a server method. call() looks the method up, checks
 * the input count, fetches or prepares its command, lays the inputs into the parameter slots and
 * executes. The result then leaves through one of five paths: returnValue() converted to a plain
 * value, objectResult() parsed from JSON, loadReader() or loadDataPacket() into a LocalTable, or
 * streamResult() pairing the returned bytes with an out length. Prepared commands are cached by
 * method name and tied to the connection's session serial, so a new session empties the cache
 * before the next prepare.
 */
#include "link/servermethodsclient.h"

#include "common/localtable.h"
#include "link/connection.h"

#include "dbx/datapacket.h"
#include "dbx/errors.h"
#include "dbx/json.h"
#include "dbx/olevariant.h"

#include <stdexcept>

namespace velkor {
namespace {

// Fixes the variant's type to qint32, so integer arguments always travel as 32-bit values.
QVariant I(int v)
{
    return QVariant(qint32(v));
}
QVariant D(double v)
{
    return QVariant(v);
}
QVariant S(const QString &v)
{
    return QVariant(v);
}

// Goes through toLongLong and narrows to int, so any integer variant or numeric string converts. A
// null or unconvertible value gives 0.
int intOf(const QVariant &v)
{
    return int(v.toLongLong());
}

} // namespace

// Holds only a reference, so the connection must outlive this object. Nothing is prepared until
// the first call.
TServerMethods1Client::TServerMethods1Client(DataSnapConnection &connection)
    : m_connection(connection)
{}

// Closes the cached commands only while the connection is still open on the session they were
// prepared on. Exceptions are swallowed, because a destructor must not throw.
TServerMethods1Client::~TServerMethods1Client()
{
    // Commands belong to the session they were prepared on; after a close there is nothing to free.
    if (!m_connection.isOpen() || m_connection.sessionSerial() != m_sessionSerial)
        return;
    for (dbx::Command &c : m_commands) {
        try {
            m_connection.session().closeCommand(c);
        } catch (...) {
            return; // the link broke: the server drops the commands with the connection
        }
    }
}

// Hands out a reference into m_commands, which a later insert or clear can invalidate. call()
// therefore uses it at once, before any other command() call.
dbx::Command &TServerMethods1Client::command(const MethodDesc &method)
{
    // A changed serial means the cached commands came from another session, so they are dropped
    // without any close call to the server.
    if (m_connection.sessionSerial() != m_sessionSerial) {
        m_commands.clear(); // prepared on an earlier session
        m_sessionSerial = m_connection.sessionSerial();
    }
    auto it = m_commands.find(method.name);
    if (it != m_commands.end())
        return *it;

    dbx::Command prepared =
        m_connection.session().prepare(method.commandText(), QLatin1String(kServerMethodCommandType));
    // The server's list has one extra slot for the return value. For example, a method with 3
    // declared parameters and a result expects 4.
    const qsizetype expected = method.params.size() + (method.result ? 1 : 0);
    if (prepared.params.size() != expected) {
        // The mismatched command is closed so it does not stay open on the server. A failure of
        // that close is ignored, so the mismatch error is the one raised.
        try {
            m_connection.session().closeCommand(prepared);
        } catch (...) {}
        throw dbx::Error(QStringLiteral("Sunucudaki %1 yöntemi beklenen parametreleri almıyor (%2 yerine %3)")
                             .arg(method.commandText())
                             .arg(expected)
                             .arg(prepared.params.size()));
    }
    // Only a command whose slot count matched is cached. insert returns an iterator to the stored
    // copy, and that copy is what callers receive.
    return *m_commands.insert(method.name, prepared);
}

TServerMethods1Client::Call TServerMethods1Client::call(const QString &methodName, const QList<QVariant> &inputs)
{
    const MethodDesc *method = findServerMethod(methodName);
    if (!method)
        throw std::logic_error("not a method the client calls: " + methodName.toStdString());
    if (inputs.size() != method->inputCount())
        throw std::logic_error("wrong number of arguments for " + methodName.toStdString());

    dbx::Command &cmd = command(*method);
    QList<QVariant> values;
    values.reserve(method->params.size() + 1);
    // Walks the declared parameters in order: an out slot gets a null QVariant, and every other
    // slot takes the next input. For example, params (in a, out boy, in b) with inputs {x, y} give
    // {x, null, y}.
    qsizetype next = 0;
    for (const ParamDesc &p : method->params)
        values.append(p.direction == ParamDirection::Out ? QVariant() : inputs[next++]);
    // The return value takes the last slot, after every declared parameter, and is sent as null.
    if (method->result)
        values.append(QVariant());

    Call c;
    c.method = method;
    c.result = m_connection.session().execute(cmd, values);
    return c;
}

// Finds the first declared parameter with that name and reads the value at the same index. A reply
// with fewer values gives null, while an undeclared name throws, since it can only come from a
// wrong call in this file.
QVariant TServerMethods1Client::Call::out(const QString &name) const
{
    for (qsizetype i = 0; i < method->params.size(); ++i)
        if (method->params[i].name == name)
            return i < result.values.size() ? result.values[i] : QVariant();
    throw std::logic_error("no parameter " + name.toStdString());
}

// The return slot index equals the number of declared parameters, so with 2 declared parameters
// the result sits at index 2. A method without a result, or a reply too short to hold that slot,
// gives a null QVariant.
QVariant TServerMethods1Client::Call::returnValue() const
{
    if (!method->result)
        return {};
    const qsizetype slot = method->params.size();
    return slot < result.values.size() ? result.values[slot] : QVariant();
}

// Takes Call by non-const reference because the reader inside call.result is read and then closed
// in place.
void TServerMethods1Client::loadReader(Call &call, LocalTable &table)
{
    const QVariant slot = call.returnValue();
    bool ok = false;
    // For row sets, the return value is an index into result.readers rather than the rows
    // themselves. A non-numeric, negative or out-of-range index raises ProtocolError before the
    // table is touched.
    const qlonglong index = slot.toLongLong(&ok);
    if (!ok || index < 0 || index >= call.result.readers.size())
        throw dbx::ProtocolError(QStringLiteral("%1 satır kümesi döndürmedi").arg(call.method->commandText()));
    dbx::Reader &reader = call.result.readers[index];
    dbx::ClientSession &session = m_connection.session();
    try {
        // Resets the table with the reader's columns first, so a result without rows still defines them.
        session.readRows(reader, table);
    } catch (...) {
        table.close();
        throw;
    }
    try {
        // Runs only after every row has been read, so a close failure cannot cost the caller any
        // data.
        session.closeReader(reader);
    } catch (...) {
        // Every row is in the table; a failure to free the reader is the server's to clean up.
    }
}

void TServerMethods1Client::loadDataPacket(const Call &call, LocalTable &table)
{
    const QVariant value = call.returnValue();
    // A null return value means no table image was sent. The table is closed, and this counts as
    // an empty answer, not an error.
    if (value.isNull()) {
        table.close();
        return;
    }
    try {
        const QByteArray stream = value.toByteArray();
        // Only a data packet fills the table and an empty variant closes it. A single value falls
        // out of the switch into the ProtocolError below, which the catch also turns into a closed
        // table.
        const dbx::OleVariant v = dbx::decodeOleVariantInPlace(stream);
        switch (v.kind) {
        case dbx::OleVariant::Kind::DataPacket:
            dbx::decodeDataPacket(v.packet, table);
            return;
        case dbx::OleVariant::Kind::Empty:
            table.close();
            return;
        case dbx::OleVariant::Kind::Value:
            break;
        }
        throw dbx::ProtocolError(
            QStringLiteral("%1 tablo yerine tek bir değer döndürdü").arg(call.method->commandText()));
    } catch (...) {
        // Covers decoding, decodeDataPacket and the ProtocolError above alike, and rethrows the
        // original exception unchanged.
        table.close();
        throw;
    }
}

// The return value travels as JSON text: it is re-encoded to UTF-8, parsed and converted to T.
// Errors from parseJson or fromJson pass through to the caller.
template <class T>
std::optional<T> TServerMethods1Client::objectResult(const Call &call)
{
    const QVariant value = call.returnValue();
    if (value.isNull())
        return std::nullopt;
    const dbx::JsonValue json = dbx::parseJson(value.toString().toUtf8());
    return dbx::fromJson<T>(json);
}

// Only pairs the returned bytes with the out parameter holding the reported length. The check
// happens later, in RemoteStream::bytes(). lengthName is passed in because methods name that out
// parameter differently.
RemoteStream TServerMethods1Client::streamResult(const Call &call, const QString &lengthName) const
{
    RemoteStream s;
    s.stream = call.returnValue().toByteArray();
    s.boy = call.out(lengthName).toLongLong();
    return s;
}

// ---- operations -------------------------------------------------------------------------------

std::optional<TSonucBilgisi> TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    return objectResult<TSonucBilgisi>(call(QStringLiteral("BuyukGetir"), {S(idsi)}));
}

void TServerMethods1Client::StokAraGetirTolvek(const QString &kod, TSonucBilgisi &&bilgi, LocalTable &result)
{
    // objectArgument moves bilgi into its own local, so the caller's record is left moved-from
    // after this call.
    loadDataPacket(call(QStringLiteral("StokAraGetirTolvek"), {S(kod), objectArgument(std::move(bilgi))}), result);
}

QString TServerMethods1Client::DepartmanlariVer()
{
    // A null return converts to an empty QString, so no answer and an empty answer look the same
    // here.
    return call(QStringLiteral("DepartmanlariVer"), {}).returnValue().toString();
}

void TServerMethods1Client::YenilerVer2(int carino, LocalTable &result)
{
    loadDataPacket(call(QStringLiteral("YenilerVer2"), {I(carino)}), result);
}

void TServerMethods1Client::KampanyaliVer2(int cario, int satici, LocalTable &result)
{
    loadDataPacket(call(QStringLiteral("KampanyaliVer2"), {I(cario), I(satici)}), result);
}

RemoteStream TServerMethods1Client::ResimVer5(int stokno)
{
    // ResimVer5 and SAnalPosPdfVer report their length in the out parameter named boy. RaporGetir,
    // BelgeIndir and the banner methods use size.
    return streamResult(call(QStringLiteral("ResimVer5"), {I(stokno)}), QStringLiteral("boy"));
}

void TServerMethods1Client::SepetVer2(int carino, LocalTable &result)
{
    loadDataPacket(call(QStringLiteral("SepetVer2"), {I(carino)}), result);
}

int TServerMethods1Client::SepetEkle2(TSonucBilgisi &&bilgim, int carino, int stokno, const QString &barkod,
                                      const QString &stokadi, double miktar, double kdv, double fiyat, double ind1,
                                      int verenid, int k, double ind2, double ind3, double ind4)
{
    // call() assigns inputs by position, so this list must follow the server's parameter order.
    // For example, swapping miktar and kdv, both doubles, would pass the count check and still
    // send wrong values.
    return intOf(call(QStringLiteral("SepetEkle2"),
                      {objectArgument(std::move(bilgim)), I(carino), I(stokno), S(barkod), S(stokadi), D(miktar),
                       D(kdv), D(fiyat), D(ind1), I(verenid), I(k), D(ind2), D(ind3), D(ind4)})
                     .returnValue());
}

int TServerMethods1Client::SepetGuncelle2(TSonucBilgisi &&bilgim, int carino, int stokno, const QString &barkod,
                                          const QString &stokadi, double miktar, double kdv, double fiyat, double ind1,
                                          int verenid, int _sepetsirano, double ind2, double ind3, double ind4)
{
    return intOf(call(QStringLiteral("SepetGuncelle2"),
                      {objectArgument(std::move(bilgim)), I(carino), I(stokno), S(barkod), S(stokadi), D(miktar),
                       D(kdv), D(fiyat), D(ind1), I(verenid), I(_sepetsirano), D(ind2), D(ind3), D(ind4)})
                     .returnValue());
}

int TServerMethods1Client::SepetSatirSil(TSonucBilgisi &&bilgi, int satirno, const QString &aciklamam)
{
    return intOf(call(QStringLiteral("SepetSatirSil"), {objectArgument(std::move(bilgi)), I(satirno), S(aciklamam)})
                     .returnValue());
}

int TServerMethods1Client::SepetHepsiniSil(TSonucBilgisi &&bilgi)
{
    return intOf(call(QStringLiteral("SepetHepsiniSil"), {objectArgument(std::move(bilgi))}).returnValue());
}

void TServerMethods1Client::SepetSecimGuncelle(int sirano, int secim)
{
    // Runs the method for its effect only. Whatever the server returns is ignored, but errors
    // still throw from call().
    call(QStringLiteral("SepetSecimGuncelle"), {I(sirano), I(secim)});
}

void TServerMethods1Client::TeslimVer(LocalTable &result)
{
    // The Call is kept as a named local because loadReader needs a non-const reference to close
    // the reader held inside it.
    Call c = call(QStringLiteral("TeslimVer"), {});
    loadReader(c, result);
}

void TServerMethods1Client::KargoVer(LocalTable &result)
{
    Call c = call(QStringLiteral("KargoVer"), {});
    loadReader(c, result);
}

void TServerMethods1Client::KargolarVer(int gn, LocalTable &result)
{
    Call c = call(QStringLiteral("KargolarVer"), {I(gn)});
    loadReader(c, result);
}

bool TServerMethods1Client::SiparisKaydetTolvek(TSonucBilgisi &&BB, int _carino, int _teslim, int _kargo,
                                                const QString &_aciklama, int _verenid, int _kargoyeni,
                                                double ekindirim, const QString &ebilgi)
{
    // toBool on a null return gives false, the same as an explicit false from the server.
    return call(QStringLiteral("SiparisKaydetTolvek"),
                {objectArgument(std::move(BB)), I(_carino), I(_teslim), I(_kargo), S(_aciklama), I(_verenid),
                 I(_kargoyeni), D(ekindirim), S(ebilgi)})
        .returnValue()
        .toBool();
}

void TServerMethods1Client::CariEkstreVer(int carino, LocalTable &result)
{
    Call c = call(QStringLiteral("CariEkstreVer"), {I(carino)});
    loadReader(c, result);
}

void TServerMethods1Client::OncekiSiparisler(int carino, LocalTable &result)
{
    Call c = call(QStringLiteral("OncekiSiparisler"), {I(carino)});
    loadReader(c, result);
}

void TServerMethods1Client::SiparisAyrintisi2(int carino, int idnosu, LocalTable &result)
{
    Call c = call(QStringLiteral("SiparisAyrintisi2"), {I(carino), I(idnosu)});
    loadReader(c, result);
}

std::optional<TSiparisDipAyrinti> TServerMethods1Client::SiparisAytintisiDip(int carino, int siranosu)
{
    return objectResult<TSiparisDipAyrinti>(call(QStringLiteral("SiparisAytintisiDip"), {I(carino), I(siranosu)}));
}

void TServerMethods1Client::FaturaGetir(int carino, int idnosu, LocalTable &result)
{
    Call c = call(QStringLiteral("FaturaGetir"), {I(carino), I(idnosu)});
    loadReader(c, result);
}

void TServerMethods1Client::FaturaAltGetir(int idnosu, LocalTable &result)
{
    Call c = call(QStringLiteral("FaturaAltGetir"), {I(idnosu)});
    loadReader(c, result);
}

void TServerMethods1Client::Tahsilat(int idnosu, LocalTable &result)
{
    Call c = call(QStringLiteral("Tahsilat"), {I(idnosu)});
    loadReader(c, result);
}

int TServerMethods1Client::SanalposSiranoVer(int idnosu)
{
    return intOf(call(QStringLiteral("SanalposSiranoVer"), {I(idnosu)}).returnValue());
}

RemoteStream TServerMethods1Client::SAnalPosPdfVer(int sirano)
{
    return streamResult(call(QStringLiteral("SAnalPosPdfVer"), {I(sirano)}), QStringLiteral("boy"));
}

void TServerMethods1Client::BakiyelerVer2(int carino, LocalTable &result)
{
    Call c = call(QStringLiteral("BakiyelerVer2"), {I(carino)});
    loadReader(c, result);
}

int TServerMethods1Client::BakiyeDuzenle(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano, double Adet,
                                         double Bakiye, const QString &barkod)
{
    // BakiyeDuzenle and BakiyeDegistir send identical argument lists and differ only in the server
    // method they call.
    return intOf(
        call(QStringLiteral("BakiyeDuzenle"),
             {objectArgument(std::move(k)), I(stokno), I(sepetsirano), I(siparissirano), D(Adet), D(Bakiye), S(barkod)})
            .returnValue());
}

int TServerMethods1Client::BakiyeDegistir(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano,
                                          double Adet, double Bakiye, const QString &barkod)
{
    return intOf(
        call(QStringLiteral("BakiyeDegistir"),
             {objectArgument(std::move(k)), I(stokno), I(sepetsirano), I(siparissirano), D(Adet), D(Bakiye), S(barkod)})
            .returnValue());
}

int TServerMethods1Client::BakiyeFiyatDegistir(TSonucBilgisi &&k, int stokno, int sepetsirano, int siparissirano,
                                               double Adet, double Bakiye, const QString &barkod, double fiyat,
                                               double ind)
{
    // Same as BakiyeDegistir, with fiyat and ind appended after barkod.
    return intOf(call(QStringLiteral("BakiyeFiyatDegistir"),
                      {objectArgument(std::move(k)), I(stokno), I(sepetsirano), I(siparissirano), D(Adet), D(Bakiye),
                       S(barkod), D(fiyat), D(ind)})
                     .returnValue());
}

void TServerMethods1Client::TumSiparislerVer(int carino, int stokno, LocalTable &result)
{
    Call c = call(QStringLiteral("TumSiparislerVer"), {I(carino), I(stokno)});
    loadReader(c, result);
}

void TServerMethods1Client::RaporAlinanSiparisler(TSonucBilgisi &&bilgi, double tarih1, double tarih2,
                                                  LocalTable &result)
{
    Call c = call(QStringLiteral("RaporAlinanSiparisler"), {objectArgument(std::move(bilgi)), D(tarih1), D(tarih2)});
    loadReader(c, result);
}

void TServerMethods1Client::RaporEnCokSatilanStoklar(TSonucBilgisi &&bilgi, double tarih1, double tarih2,
                                                     LocalTable &result)
{
    Call c = call(QStringLiteral("RaporEnCokSatilanStoklar"), {objectArgument(std::move(bilgi)), D(tarih1), D(tarih2)});
    loadReader(c, result);
}

void TServerMethods1Client::CariAra(TSonucBilgisi &&bil, const QString &aranan, LocalTable &result)
{
    Call c = call(QStringLiteral("CariAra"), {objectArgument(std::move(bil)), S(aranan)});
    loadReader(c, result);
}

int TServerMethods1Client::SepetSayisi(TSonucBilgisi &&bil)
{
    return intOf(call(QStringLiteral("SepetSayisi"), {objectArgument(std::move(bil))}).returnValue());
}

std::optional<TTusSonuclari> TServerMethods1Client::TusSonuclariVer(TSonucBilgisi &&bil)
{
    return objectResult<TTusSonuclari>(call(QStringLiteral("TusSonuclariVer"), {objectArgument(std::move(bil))}));
}

void TServerMethods1Client::CariSepetVer(TSonucBilgisi &&bil, int n, LocalTable &result)
{
    Call c = call(QStringLiteral("CariSepetVer"), {objectArgument(std::move(bil)), I(n)});
    loadReader(c, result);
}

RemoteStream TServerMethods1Client::RaporGetir(int raporno, int bolum, int idno, int carino, const QString &saticiadi,
                                               double tarih1, double tarih2)
{
    // Seven inputs in server order, with the reported length read from the out parameter named
    // size.
    return streamResult(call(QStringLiteral("RaporGetir"),
                             {I(raporno), I(bolum), I(idno), I(carino), S(saticiadi), D(tarih1), D(tarih2)}),
                        QStringLiteral("size"));
}

QString TServerMethods1Client::CariDurumVer(int carino)
{
    return call(QStringLiteral("CariDurumVer"), {I(carino)}).returnValue().toString();
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(int carino)
{
    return call(QStringLiteral("CariVadeGunGecmismiBul"), {I(carino)}).returnValue().toString();
}

void TServerMethods1Client::BalonGetir(TSonucBilgisi &&bil, LocalTable &result)
{
    Call c = call(QStringLiteral("BalonGetir"), {objectArgument(std::move(bil))});
    loadReader(c, result);
}

std::optional<TAcilisEkranlariki> TServerMethods1Client::AcilisEkranlarVer2()
{
    return objectResult<TAcilisEkranlariki>(call(QStringLiteral("AcilisEkranlarVer2"), {}));
}

QString TServerMethods1Client::KayanYaziGetir()
{
    return call(QStringLiteral("KayanYaziGetir"), {}).returnValue().toString();
}

RemoteStream TServerMethods1Client::BannerResimVer()
{
    return streamResult(call(QStringLiteral("BannerResimVer"), {}), QStringLiteral("size"));
}

RemoteStream TServerMethods1Client::BannerResimVer2()
{
    return streamResult(call(QStringLiteral("BannerResimVer2"), {}), QStringLiteral("size"));
}

RemoteStream TServerMethods1Client::BannerResimVer3()
{
    return streamResult(call(QStringLiteral("BannerResimVer3"), {}), QStringLiteral("size"));
}

int TServerMethods1Client::AcilisReklamAdet()
{
    // The count arrives as the return value, so through intOf a null reply counts as 0.
    return intOf(call(QStringLiteral("AcilisReklamAdet"), {}).returnValue());
}

std::optional<TAcilisEkran> TServerMethods1Client::AcilisREklamVer(int sira)
{
    // A null reply, for instance for a sira the server has nothing for, gives an empty optional
    // rather than an error.
    return objectResult<TAcilisEkran>(call(QStringLiteral("AcilisREklamVer"), {I(sira)}));
}

void TServerMethods1Client::DosyaListesi2(LocalTable &result)
{
    Call c = call(QStringLiteral("DosyaListesi2"), {});
    loadReader(c, result);
}

// Built by hand instead of through streamResult, because besides the size length it reads a second
// out parameter, adi.
RemoteDocument TServerMethods1Client::BelgeIndir(int sirano)
{
    const Call c = call(QStringLiteral("BelgeIndir"), {I(sirano)});
    RemoteDocument d;
    d.stream = c.returnValue().toByteArray();
    d.boy = c.out(QStringLiteral("size")).toLongLong();
    d.adi = c.out(QStringLiteral("adi")).toString();
    return d;
}

std::optional<TMobilCariBilgisi> TServerMethods1Client::MobilCariBilgisiGetir(int sirano, const QString &_idsi)
{
    return objectResult<TMobilCariBilgisi>(call(QStringLiteral("MobilCariBilgisiGetir"), {I(sirano), S(_idsi)}));
}

int TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                          const QString &adres1, const QString &adres2, const QString &ilce,
                                          const QString &sehir, const QString &telefon, const QString &fax,
                                          const QString &vd, const QString &vn, const QString &yetkili,
                                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                          const QString &kargoambar)
{
    // Sixteen strings in the server's order. call() rejects a wrong count but cannot notice two
    // strings swapped.
    return intOf(call(QStringLiteral("MailGonserCari"),
                      {S(idsi), S(baslik), S(firmaadi), S(adres1), S(adres2), S(ilce), S(sehir), S(telefon), S(fax),
                       S(vd), S(vn), S(yetkili), S(kullaniciadi), S(sifre), S(mail), S(kargoambar)})
                     .returnValue());
}

int TServerMethods1Client::MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                                const QString &adres1, const QString &adres2, const QString &ilce,
                                                const QString &sehir, const QString &telefon, const QString &fax,
                                                const QString &vd, const QString &vn, const QString &yetkili,
                                                const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                                const QString &kargoambar, const QString &konu)
{
    // The same list as MailGonserCari with konu appended, 17 inputs in all.
    return intOf(call(QStringLiteral("MailGonserCariNormal"),
                      {S(idsi), S(baslik), S(firmaadi), S(adres1), S(adres2), S(ilce), S(sehir), S(telefon), S(fax),
                       S(vd), S(vn), S(yetkili), S(kullaniciadi), S(sifre), S(mail), S(kargoambar), S(konu)})
                     .returnValue());
}

} // namespace velkor
