/*
 * Publishes the ServerMethods calls as remote methods on a dbx::Server. Each call gets a name with
 * the "TServerMethods1." prefix, a list of parameter descriptors, and a handler lambda. The
 * handler reads the arguments by ordinal, calls the matching ServerMethods member, and writes the
 * result back as a reader, a table packet, a stream with its length, a record's JSON text or a
 * plain value. Every handler is wrapped by guarded, so refusals from the methods layer reach the
 * client as error replies. The constructor needs a fixed order: the server is built with
 * connectionLimits, the callback hub is installed into its registry, and only then are the methods
 * registered.
 */
#include "appserver/datasnapservice.h"

#include "appserver/recordjson.h"
#include "appserver/servererror.h"

#include "dbx/datapacket.h"
#include "dbx/envelopereader.h"
#include "dbx/olevariant.h"
#include "dbx/servercallcontext.h"
#include "dbx/servererror.h"

#include <QJsonValue>

namespace velkor::appserver {

namespace {

using dbx::CallContext;
using dbx::ParamDesc;
namespace T = dbx::Type;

// Descriptor shorthands for input parameters of each wire type. Within one method the list order
// fixes the ordinals that the handler reads with i, d, s and session. Out parameters count in that
// order too; the return descriptor always comes last.
ParamDesc I(const char *n)
{
    return dbx::inParam(QString::fromLatin1(n), T::Int32);
}
ParamDesc D(const char *n)
{
    return dbx::inParam(QString::fromLatin1(n), T::Double);
}
ParamDesc S(const char *n)
{
    return dbx::inParam(QString::fromLatin1(n), T::WideString);
}
ParamDesc O(const char *n)
{
    // An object parameter is declared as a JSON value of the user subtype; session turns its
    // payload into a session record.
    return dbx::inParam(QString::fromLatin1(n), T::JsonValue, dbx::SubType::User);
}
// Out parameters are filled by the handler with c.set at their own ordinal, not at the position of
// the return value.
ParamDesc Out64(const char *n)
{
    return dbx::outParam(QString::fromLatin1(n), T::Int64);
}
ParamDesc OutS(const char *n)
{
    return dbx::outParam(QString::fromLatin1(n), T::WideString);
}
// Return descriptors: each one fixes the wire kind the handler must produce, for example RReader
// for returnReader, RVariant for returnTable and RStream for returnStream.
ParamDesc RInt()
{
    return dbx::returnParam(T::Int32);
}
ParamDesc RBool()
{
    return dbx::returnParam(T::Boolean);
}
ParamDesc RStr()
{
    return dbx::returnParam(T::WideString);
}
ParamDesc RObj()
{
    return dbx::returnParam(T::JsonValue, dbx::SubType::User);
}
ParamDesc RReader()
{
    return dbx::returnParam(T::Table);
}
ParamDesc RVariant()
{
    return dbx::returnParam(T::Variant);
}
ParamDesc RStream()
{
    return dbx::returnParam(T::BinaryBlob);
}

// Narrows the 64-bit integer the context yields to int. A value such as 3000000000 is refused with
// a dbx::ServerError instead of being truncated.
int i(CallContext &c, int n)
{
    const qint64 v = c.toInt(n);
    // This throws dbx::ServerError directly, so guarded lets it pass through unchanged with its
    // own message.
    if (v < INT_MIN || v > INT_MAX)
        throw dbx::ServerError(QStringLiteral("Değer aralık dışında: %1").arg(v));
    return int(v);
}
double d(CallContext &c, int n)
{
    return c.toDouble(n);
}
QString s(CallContext &c, int n)
{
    return c.toString(n);
}
// An object argument arrives as its JSON text (a string or bytes); null stands for no object.
TSonucBilgisi session(CallContext &c, int n)
{
    // The argument is read by reference from the context; nothing is copied until it is converted
    // below.
    const QVariant &v = c.value(n);
    // A null argument still produces a session record, built from an empty JSON text, so callees
    // always receive one.
    if (v.isNull())
        return sessionFromJson({});
    // Byte arrays are parsed as they are; any other variant is turned into a string and encoded as
    // UTF-8 first.
    return sessionFromJson(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
}

// The row set is taken by value so that its columns and rows can be moved into the ListReader
// without copying.
void returnReader(CallContext &c, RowSet rs)
{
    c.setReturnReader(std::make_shared<dbx::ListReader>(std::move(rs.columns), std::move(rs.rows)));
}

// Encodes the rows as a data packet and returns it inside an OLE variant, which matches the
// RVariant descriptor.
void returnTable(CallContext &c, const RowSet &rs)
{
    const QByteArray packet = dbx::encodeDataPacket(rs.columns, rs.rows);
    c.setReturn(dbx::encodeOleVariant(dbx::OleVariant::fromPacket(packet)));
}

// A stream result with its length in the out parameter `lengthOrdinal`.
void returnStream(CallContext &c, int lengthOrdinal, const QByteArray &bytes)
{
    // The length is always the size of the bytes being sent, so the client's out value matches the
    // stream even when a callee reports something else.
    c.set(lengthOrdinal, qint64(bytes.size()));
    c.setReturn(bytes);
}

template <class R>
void returnRecord(CallContext &c, const R &record)
{
    // Records are returned as their JSON text, which matches the RObj descriptor.
    c.setReturn(recordJsonText(record));
}

// Refusals of the methods layer become DataSnap error replies with their own message.
dbx::MethodHandler guarded(std::function<void(CallContext &)> body)
{
    // The body is moved into the handler, so each registered method owns its own copy.
    return [body = std::move(body)](CallContext &c) {
        try {
            body(c);
        } catch (const ServerError &e) {
            // Only the methods layer's ServerError is translated, and it keeps its message with
            // the "EServerError" class name; any other exception propagates unchanged.
            throw dbx::ServerError(e.message(), QStringLiteral("EServerError"));
        }
    };
}

} // namespace

// What one connection and one network may hold. A client sends its connect request as soon as it
// is connected, sends each request whole at once, and reopens its connection before a load and
// closes it after; a connection that stays quiet for minutes between calls only holds a thread, and
// is dropped. An office behind one address runs a few clients with a handful of connections each.
// Unfinished input of all connections together stays within the largest message one connection
// may send (a message in the making costs about twice its bytes; a real client sends each request
// whole at once, and long inputs in parts of 32 KB).
dbx::ServerOptions DataSnapService::connectionLimits(int perAddress)
{
    dbx::ServerOptions o;
    o.maxConnections = 1000;
    // Zero or a negative value falls back to 100 connections per address.
    o.maxConnectionsPerAddress = perAddress > 0 ? perAddress : 100;
    o.handshakeTimeoutMs = 10 * 1000;
    o.idleTimeoutMs = 5 * 60 * 1000;
    o.messageDeadlineMs = 60 * 1000;
    // Uses the per-message maximum of a default EnvelopeLimits as the cap on unfinished input
    // summed over all connections.
    o.maxUnfinishedInputBytes = dbx::EnvelopeLimits{}.maxMessageBytes;
    return o;
}

// m_hub is declared before m_server and is therefore constructed first. The server receives the
// limits at construction.
DataSnapService::DataSnapService(ServerMethods &methods, int perAddress)
    : m_methods(methods)
    , m_server(connectionLimits(perAddress))
{
    // The hub's own methods go into the same registry that registerMethods fills next.
    m_hub.install(m_server.methods());
    registerMethods();
}

DataSnapService::~DataSnapService()
{
    // Callback channels are closed before the listener stops. The members are then destroyed in
    // reverse order: the server first, then the hub.
    m_hub.closeAll();
    m_server.stop();
}

bool DataSnapService::listen(const QHostAddress &address, quint16 port, QString *error)
{
    return m_server.start(address, port, error);
}

quint16 DataSnapService::port() const
{
    return m_server.port();
}

void DataSnapService::broadcast(const QString &message)
{
    // Queued for every listening client and not waited for: a client that never answers must not
    // hold up the caller (the admin channel and the web side run on the main thread).
    m_hub.postToChannel(QString::fromLatin1(kPushChannel), QJsonValue(message));
}

DataSnapFactory DataSnapService::factory(int perAddress)
{
    // perAddress is captured by value, so every service the factory creates uses the same
    // per-address limit.
    return [perAddress](ServerMethods &methods) -> std::unique_ptr<DataSnapFrontEnd> {
        return std::make_unique<DataSnapService>(methods, perAddress);
    };
}

void DataSnapService::registerMethods()
{
    ServerMethods &m = m_methods;
    // Every handler passes through guarded, and every name gets the "TServerMethods1." prefix
    // here, so the client-visible names are the bare names below with that prefix.
    auto add = [this](const char *name, QList<ParamDesc> params, std::function<void(CallContext &)> body) {
        m_server.registerMethod(QStringLiteral("TServerMethods1.") + QString::fromLatin1(name), std::move(params),
                                guarded(std::move(body)));
    };

    // Handlers capture the ServerMethods reference, which must outlive the server that holds these
    // handlers.
    add("BuyukGetir", {S("idsi"), RObj()}, [&m](CallContext &c) { returnRecord(c, m.BuyukGetir(s(c, 0))); });
    add("StokAraGetirTolvek", {S("kod"), O("bilgi"), RVariant()}, [&m](CallContext &c) {
        // The biggest answer there is: its rows go straight into the packet.
        dbx::DataPacketWriter packet;
        // No RowSet is built for this call: searchProducts writes straight into the writer, and
        // take() hands the finished packet to the variant.
        m.searchProducts(s(c, 0), session(c, 1), packet);
        c.setReturn(dbx::encodeOleVariant(dbx::OleVariant::fromPacket(packet.take())));
    });
    add("DepartmanlariVer", {RStr()}, [&m](CallContext &c) { c.setReturn(m.DepartmanlariVer()); });
    add("YenilerVer2", {I("carino"), RVariant()}, [&m](CallContext &c) { returnTable(c, m.YenilerVer2(i(c, 0))); });
    add("KampanyaliVer2", {I("cario"), I("satici"), RVariant()},
        [&m](CallContext &c) { returnTable(c, m.KampanyaliVer2(i(c, 0), i(c, 1))); });
    // Ordinal 1 is the out length and ordinal 2 is the stream; n only receives what ResimVer5
    // writes and is not what gets sent.
    add("ResimVer5", {I("stokno"), Out64("boy"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        returnStream(c, 1, m.ResimVer5(i(c, 0), n));
    });

    add("SepetVer2", {I("carino"), RVariant()}, [&m](CallContext &c) { returnTable(c, m.SepetVer2(i(c, 0))); });
    // Fourteen inputs at ordinals 0 to 13, followed by the int return. The handler passes them to
    // SepetEkle2 in the same order.
    add("SepetEkle2",
        {O("bilgim"), I("carino"), I("stokno"), S("barkod"), S("stokadi"), D("miktar"), D("kdv"), D("fiyat"), D("ind1"),
         I("verenid"), I("k"), D("ind2"), D("ind3"), D("ind4"), RInt()},
        [&m](CallContext &c) {
            c.setReturn(m.SepetEkle2(session(c, 0), i(c, 1), i(c, 2), s(c, 3), s(c, 4), d(c, 5), d(c, 6), d(c, 7),
                                     d(c, 8), i(c, 9), i(c, 10), d(c, 11), d(c, 12), d(c, 13)));
        });
    // Same layout as SepetEkle2, except that ordinal 10 carries the basket row number instead of
    // k.
    add("SepetGuncelle2",
        {O("bilgim"), I("carino"), I("stokno"), S("barkod"), S("stokadi"), D("miktar"), D("kdv"), D("fiyat"), D("ind1"),
         I("verenid"), I("_sepetsirano"), D("ind2"), D("ind3"), D("ind4"), RInt()},
        [&m](CallContext &c) {
            c.setReturn(m.SepetGuncelle2(session(c, 0), i(c, 1), i(c, 2), s(c, 3), s(c, 4), d(c, 5), d(c, 6), d(c, 7),
                                         d(c, 8), i(c, 9), i(c, 10), d(c, 11), d(c, 12), d(c, 13)));
        });
    add("SepetSatirSil", {O("bilgi"), I("satirno"), S("aciklamam"), RInt()},
        [&m](CallContext &c) { c.setReturn(m.SepetSatirSil(session(c, 0), i(c, 1), s(c, 2))); });
    add("SepetHepsiniSil", {O("bilgi"), RInt()},
        [&m](CallContext &c) { c.setReturn(m.SepetHepsiniSil(session(c, 0))); });
    // Has no return descriptor, so the handler sets no return value.
    add("SepetSecimGuncelle", {I("sirano"), I("secim")},
        [&m](CallContext &c) { m.SepetSecimGuncelle(i(c, 0), i(c, 1)); });

    add("TeslimVer", {RReader()}, [&m](CallContext &c) { returnReader(c, m.TeslimVer()); });
    add("KargoVer", {RReader()}, [&m](CallContext &c) { returnReader(c, m.KargoVer()); });
    add("KargolarVer", {I("gn"), RReader()}, [&m](CallContext &c) { returnReader(c, m.KargolarVer(i(c, 0))); });
    add("SiparisKaydetTolvek",
        {O("BB"), I("_carino"), I("_teslim"), I("_kargo"), S("_aciklama"), I("_verenid"), I("_kargoyeni"),
         D("ekindirim"), S("ebilgi"), RBool()},
        [&m](CallContext &c) {
            c.setReturn(m.SiparisKaydetTolvek(session(c, 0), i(c, 1), i(c, 2), i(c, 3), s(c, 4), i(c, 5), i(c, 6),
                                              d(c, 7), s(c, 8)));
        });

    add("CariEkstreVer", {I("carino"), RReader()}, [&m](CallContext &c) { returnReader(c, m.CariEkstreVer(i(c, 0))); });
    add("OncekiSiparisler", {I("carino"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.OncekiSiparisler(i(c, 0))); });
    add("SiparisAyrintisi2", {I("carino"), I("idnosu"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.SiparisAyrintisi2(i(c, 0), i(c, 1))); });
    add("SiparisAytintisiDip", {I("carino"), I("siranosu"), RObj()},
        [&m](CallContext &c) { returnRecord(c, m.SiparisAytintisiDip(i(c, 0), i(c, 1))); });
    add("FaturaGetir", {I("carino"), I("idnosu"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.FaturaGetir(i(c, 0), i(c, 1))); });
    add("FaturaAltGetir", {I("idnosu"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.FaturaAltGetir(i(c, 0))); });
    add("Tahsilat", {I("idnosu"), RReader()}, [&m](CallContext &c) { returnReader(c, m.Tahsilat(i(c, 0))); });
    add("SanalposSiranoVer", {I("idnosu"), RInt()},
        [&m](CallContext &c) { c.setReturn(m.SanalposSiranoVer(i(c, 0))); });
    add("SAnalPosPdfVer", {I("sirano"), Out64("boy"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        returnStream(c, 1, m.SAnalPosPdfVer(i(c, 0), n));
    });
    add("BakiyelerVer2", {I("carino"), RReader()}, [&m](CallContext &c) { returnReader(c, m.BakiyelerVer2(i(c, 0))); });
    // Shared inputs at ordinals 0 to 6 for the three balance calls. Each call appends its own
    // extra inputs and return to a copy of this list.
    const QList<ParamDesc> balanceParams = {O("k"),    I("stokno"), I("sepetsirano"), I("siparissirano"),
                                            D("Adet"), D("Bakiye"), S("barkod")};
    add("BakiyeDuzenle", balanceParams + QList<ParamDesc>{RInt()}, [&m](CallContext &c) {
        c.setReturn(m.BakiyeDuzenle(session(c, 0), i(c, 1), i(c, 2), i(c, 3), d(c, 4), d(c, 5), s(c, 6)));
    });
    add("BakiyeDegistir", balanceParams + QList<ParamDesc>{RInt()}, [&m](CallContext &c) {
        c.setReturn(m.BakiyeDegistir(session(c, 0), i(c, 1), i(c, 2), i(c, 3), d(c, 4), d(c, 5), s(c, 6)));
    });
    // fiyat and ind follow the shared inputs as ordinals 7 and 8.
    add("BakiyeFiyatDegistir", balanceParams + QList<ParamDesc>{D("fiyat"), D("ind"), RInt()}, [&m](CallContext &c) {
        c.setReturn(m.BakiyeFiyatDegistir(session(c, 0), i(c, 1), i(c, 2), i(c, 3), d(c, 4), d(c, 5), s(c, 6), d(c, 7),
                                          d(c, 8)));
    });
    add("TumSiparislerVer", {I("carino"), I("stokno"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.TumSiparislerVer(i(c, 0), i(c, 1))); });
    add("RaporAlinanSiparisler", {O("bilgi"), D("tarih1"), D("tarih2"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.RaporAlinanSiparisler(session(c, 0), d(c, 1), d(c, 2))); });
    add("RaporEnCokSatilanStoklar", {O("bilgi"), D("tarih1"), D("tarih2"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.RaporEnCokSatilanStoklar(session(c, 0), d(c, 1), d(c, 2))); });

    add("CariAra", {O("bil"), S("aranan"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.CariAra(session(c, 0), s(c, 1))); });
    add("SepetSayisi", {O("bil"), RInt()}, [&m](CallContext &c) { c.setReturn(m.SepetSayisi(session(c, 0))); });
    add("TusSonuclariVer", {O("bil"), RObj()},
        [&m](CallContext &c) { returnRecord(c, m.TusSonuclariVer(session(c, 0))); });
    add("CariSepetVer", {O("bil"), I("n"), RReader()},
        [&m](CallContext &c) { returnReader(c, m.CariSepetVer(session(c, 0), i(c, 1))); });
    add("RaporGetir",
        {I("raporno"), I("bolum"), I("idno"), I("carino"), S("saticiadi"), D("tarih1"), D("tarih2"), Out64("size"),
         RStream()},
        [&m](CallContext &c) {
            qint64 n = 0;
            // The out size is ordinal 7, right after the seven inputs, and the stream return
            // follows it.
            returnStream(c, 7, m.RaporGetir(i(c, 0), i(c, 1), i(c, 2), i(c, 3), s(c, 4), d(c, 5), d(c, 6), n));
        });
    add("CariDurumVer", {I("carino"), RStr()}, [&m](CallContext &c) { c.setReturn(m.CariDurumVer(i(c, 0))); });
    add("CariVadeGunGecmismiBul", {I("carino"), RStr()},
        [&m](CallContext &c) { c.setReturn(m.CariVadeGunGecmismiBul(i(c, 0))); });

    add("BalonGetir", {O("bil"), RReader()}, [&m](CallContext &c) { returnReader(c, m.BalonGetir(session(c, 0))); });
    add("AcilisEkranlarVer2", {RObj()}, [&m](CallContext &c) { returnRecord(c, m.AcilisEkranlarVer2()); });
    add("KayanYaziGetir", {RStr()}, [&m](CallContext &c) { c.setReturn(m.KayanYaziGetir()); });
    // With no inputs, the out length is ordinal 0. The two variants below share the same layout.
    add("BannerResimVer", {Out64("size"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        returnStream(c, 0, m.BannerResimVer(n));
    });
    add("BannerResimVer2", {Out64("size"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        returnStream(c, 0, m.BannerResimVer2(n));
    });
    add("BannerResimVer3", {Out64("size"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        returnStream(c, 0, m.BannerResimVer3(n));
    });
    add("AcilisReklamAdet", {RInt()}, [&m](CallContext &c) { c.setReturn(m.AcilisReklamAdet()); });
    add("AcilisREklamVer", {I("sira"), RObj()}, [&m](CallContext &c) { returnRecord(c, m.AcilisREklamVer(i(c, 0))); });
    add("DosyaListesi2", {RReader()}, [&m](CallContext &c) { returnReader(c, m.DosyaListesi2()); });
    add("BelgeIndir", {I("sirano"), Out64("size"), OutS("adi"), RStream()}, [&m](CallContext &c) {
        qint64 n = 0;
        QString adi;
        const QByteArray bytes = m.BelgeIndir(i(c, 0), n, adi);
        // The file name goes to out ordinal 2, the length to ordinal 1, and the bytes become the
        // return value.
        c.set(2, adi);
        returnStream(c, 1, bytes);
    });

    add("MobilCariBilgisiGetir", {I("sirano"), S("_idsi"), RObj()},
        [&m](CallContext &c) { returnRecord(c, m.MobilCariBilgisiGetir(i(c, 0), s(c, 1))); });
    // Sixteen string inputs at ordinals 0 to 15, shared by both mail calls.
    const QList<ParamDesc> mailParams = {S("idsi"),         S("baslik"), S("firmaadi"), S("adres1"),
                                         S("adres2"),       S("ilce"),   S("sehir"),    S("telefon"),
                                         S("fax"),          S("vd"),     S("vn"),       S("yetkili"),
                                         S("kullaniciadi"), S("sifre"),  S("mail"),     S("kargoambar")};
    add("MailGonserCari", mailParams + QList<ParamDesc>{RInt()}, [&m](CallContext &c) {
        c.setReturn(m.MailGonserCari(s(c, 0), s(c, 1), s(c, 2), s(c, 3), s(c, 4), s(c, 5), s(c, 6), s(c, 7), s(c, 8),
                                     s(c, 9), s(c, 10), s(c, 11), s(c, 12), s(c, 13), s(c, 14), s(c, 15)));
    });
    // konu is appended as ordinal 16, and the return descriptor follows it.
    add("MailGonserCariNormal", mailParams + QList<ParamDesc>{S("konu"), RInt()}, [&m](CallContext &c) {
        c.setReturn(m.MailGonserCariNormal(s(c, 0), s(c, 1), s(c, 2), s(c, 3), s(c, 4), s(c, 5), s(c, 6), s(c, 7),
                                           s(c, 8), s(c, 9), s(c, 10), s(c, 11), s(c, 12), s(c, 13), s(c, 14), s(c, 15),
                                           s(c, 16)));
    });
}

} // namespace velkor::appserver
