// Writes the seed inputs of the fuzz entry points: real client connections recorded against the
// sample methods, table answers and records from the encoders, and web requests.
//
//   makeseeds <corpus folder>        (fills <folder>/serversession, localtable, rowcodec, ... ; merge afterwards)
#include "dbx/clientsession.h"
#include "dbx/datapacket.h"
#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/olevariant.h"
#include "dbx/rowcodec.h"
#include "dbx/serversession.h"
#include "dbx/sessionlink.h"
#include "link/records/tacilisekranlariki.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/records/tsonucbilgisi.h"
#include "link/records/ttussonuclari.h"
#include "../rowtypes.h"
#include "../sessionmethods.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

namespace {

// Root folder of the corpus, set from the one command-line argument before any seed is written;
// every path that save builds starts here.
QString g_root;

// Writes one seed to <root>/<target>/<name>, creating the folder on the way and replacing any file
// of that name. A failed open or a short write ends the whole program with status 1, so a run that
// finishes has written every seed in full.
void save(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(g_root + QLatin1Char('/') + target);
    QFile f(g_root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

// Keeps what the client sent, as the session read it.
class RecordingLink : public dbx::SocketLink
{
public:
    using SocketLink::SocketLink;
    // Passes the session exactly what the socket gave it and appends the same bytes to received.
    // The recording is therefore the client's stream in the order and pieces the session read it.
    QByteArray readAll() override
    {
        const QByteArray b = SocketLink::readAll();
        received += b;
        return b;
    }
    QByteArray received;
};

// Runs `client` (on a thread of its own) against a session over the sample methods and returns the
// bytes it sent. A small inline limit makes even short inputs go up in parts.
QByteArray recordConnection(const std::function<void(dbx::ClientSession &)> &client, qsizetype inlineLimit)
{
    // Built on the first recording and shared by the later ones, with the same methods the session
    // fuzz target registers. The recorded requests therefore name methods and parameter shapes
    // that target can answer.
    static dbx::MethodRegistry *registry = [] {
        auto *r = new dbx::MethodRegistry;
        velkor::fuzz::registerSessionMethods(*r);
        return r;
    }();
    // Listening on the loopback address without a port lets the system pick a free one, which the
    // client thread then connects to.
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost))
        std::exit(1);
    const quint16 port = listener.serverPort();
    std::thread peer([&] {
        dbx::ClientSession::Options options;
        options.inlineLimit = inlineLimit;
        dbx::ClientSession session(options);
        // Any exception on the client's side ends the program with status 1, so a connection that
        // cannot be recorded in full is never saved.
        try {
            session.open(QStringLiteral("127.0.0.1"), port,
                         {{QStringLiteral("DSAuthenticationUser"), QStringLiteral("bayi")},
                          {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")}});
            client(session);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "client: %s\n", e.what());
            std::exit(1);
        }
        // Closing ends the connection, which lets session.run() on this thread return.
        session.close();
    });
    // Without a client within ten seconds the program exits rather than waiting forever.
    if (!listener.waitForNewConnection(10000))
        std::exit(1);
    QTcpSocket *socket = listener.nextPendingConnection();
    RecordingLink link(*socket);
    const std::atomic<bool> stopping{false};
    dbx::ServerSession session(link, *registry, stopping, {1, QStringLiteral("127.0.0.1"), {}});
    // Serves the connection on this thread until the client closes; only then is the thread joined
    // and the socket deleted.
    session.run();
    peer.join();
    delete socket;
    return link.received;
}

// Prepares TServerMethods1.<method>, runs it with the given inputs and closes the command before
// returning. The result is the last returned value; for a call with no values, value(-1) gives an
// empty QVariant.
QVariant call(dbx::ClientSession &s, const QString &method, const QList<QVariant> &inputs)
{
    dbx::Command c = s.prepare(QStringLiteral("TServerMethods1.") + method);
    const dbx::ExecuteResult r = s.execute(c, inputs);
    s.closeCommand(c);
    return r.values.value(r.values.size() - 1);
}

// Discards every row, so a reader's blocks are fetched to the end without keeping them.
struct NullSink : dbx::RowSink
{
    void reset(const QList<dbx::ColumnDesc> &) override {}
    void appendRow(const QVariant *, qsizetype) override {}
};

void sessionSeeds()
{
    struct Connection
    {
        const char *name;
        std::function<void(dbx::ClientSession &)> client;
        // Passed to the client as its inline limit; only the upload connection sets its own.
        qsizetype inlineLimit = -1;
    };
    const QList<Connection> connections = {
        {"echo",
         [](dbx::ClientSession &s) {
             call(s, QStringLiteral("Yankila"), {QStringLiteral("Merhaba dünya")});
             call(s, QStringLiteral("Topla"), {40, 2});
         }},
        {"every-kind",
         [](dbx::ClientSession &s) {
             // One value per echoed parameter, in the order of kEchoTypes, with the two 64-bit
             // unsigned values wrapped explicitly so they keep their unsigned kind.
             call(s, QStringLiteral("HepsiniYankila"),
                  {-5,
                   300,
                   70000,
                   qint64(1) << 40,
                   200,
                   60000,
                   4000000000u,
                   QVariant(quint64(1) << 63),
                   true,
                   2.5,
                   1.25,
                   QStringLiteral("12.3400"),
                   99.95,
                   QDate(2024, 2, 29),
                   QTime(23, 59, 58),
                   QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC),
                   QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0, 250), Qt::UTC),
                   QStringLiteral("ŞIĞÜÖÇ"),
                   QStringLiteral("çok uzun olmayan"),
                   QByteArray("\x01\x02", 2),
                   QByteArray("abc"),
                   QByteArray(100, 'x'),
                   QByteArray("{\"a\":[1,2]}"),
                   QVariant()});
         }},
        {"download", [](dbx::ClientSession &s) { call(s, QStringLiteral("BelgeIndir"), {34000}); }},
        {"upload",
         [](dbx::ClientSession &s) {
             // With an inline limit of 16, the 300-byte document cannot go inline and is sent in
             // parts.
             call(s, QStringLiteral("BelgeYukle"), {QByteArray(300, 'u'), QStringLiteral("katalog.pdf")});
         },
         16},
        {"reader",
         [](dbx::ClientSession &s) {
             dbx::Command c = s.prepare(QStringLiteral("TServerMethods1.StokVer"));
             // 40 rows with a long text of 17000 characters, under the clamp of 34*1024/2 = 17408.
             // The long texts fall on rows 20 and 39, and neither is a null row, since 20 % 3 = 2
             // and 39 % 3 = 0; so the reader pages twice.
             dbx::ExecuteResult r = s.execute(c, {40, 17000});
             NullSink sink;
             for (dbx::Reader &reader : r.readers) {
                 s.readRows(reader, sink);
                 s.closeReader(reader);
             }
             s.closeCommand(c);
         }},
        {"reader-closed-early",
         [](dbx::ClientSession &s) {
             dbx::Command c = s.prepare(QStringLiteral("TServerMethods1.StokVer"));
             // Five short rows whose readers are closed without a single readRows, so the server
             // sees a close while rows are still pending.
             dbx::ExecuteResult r = s.execute(c, {5, 10});
             for (dbx::Reader &reader : r.readers)
                 s.closeReader(reader);
             s.closeCommand(c);
         }},
        {"error",
         [](dbx::ClientSession &s) {
             // Hata always throws on the server. The client catches the failure, and the following
             // Topla shows that the same session still answers afterwards.
             try {
                 call(s, QStringLiteral("Hata"), {QStringLiteral("Stok bulunamadı")});
             } catch (const dbx::Error &) {}
             call(s, QStringLiteral("Topla"), {1, 2});
         }},
        {"callback",
         [](dbx::ClientSession &s) {
             // Answers every callback frame with the same JSON object; ConnectClientChannel
             // returns whatever this exchange gives back.
             s.setCallbackHandler([](const QByteArray &) { return QByteArray("{\"cevap\":true}"); });
             dbx::Command c = s.prepare(QStringLiteral("DSAdmin.ConnectClientChannel"));
             s.execute(c, {QStringLiteral("Kandrel")});
             s.closeCommand(c);
         }},
    };
    // Each connection is saved twice. First byte 0 makes the session fuzz target deliver the bytes
    // whole; first byte 5 cuts them into pieces of 1 to 20 bytes (1 to 4*seed).
    for (const auto &[name, client, inlineLimit] : connections) {
        const QByteArray bytes = recordConnection(client, inlineLimit);
        // Whole, and in pieces of a few bytes.
        save(QStringLiteral("serversession"), QString::fromLatin1(name), QByteArray(1, '\0') + bytes);
        save(QStringLiteral("serversession"), QString::fromLatin1(name) + QStringLiteral("-pieces"),
             QByteArray(1, '\x05') + bytes);
    }
}

// Encodes the rows as a data packet and wraps it in a variant of kind DataPacket, the form a table
// answer takes.
QByteArray tableAnswer(const QList<dbx::ColumnDesc> &columns, const QList<QVariantList> &rows)
{
    dbx::OleVariant v;
    v.kind = dbx::OleVariant::Kind::DataPacket;
    v.packet = dbx::encodeDataPacket(columns, rows);
    return dbx::encodeOleVariant(v);
}

void tableSeeds()
{
    namespace Type = dbx::Type;
    const QList<std::tuple<const char *, QList<dbx::ColumnDesc>, QList<QVariantList>>> tables = {
        {"products",
         {{QStringLiteral("STOKNO"), Type::Int32},
          {QStringLiteral("KOD"), Type::AnsiString, 0, 0, 0, 20},
          {QStringLiteral("ADI"), Type::WideString, 0, 0, 0, 60},
          {QStringLiteral("FIYAT"), Type::Double},
          {QStringLiteral("KDV"), Type::Currency, dbx::SubType::Money},
          {QStringLiteral("KALAN"), Type::Bcd, 0, 18, 4},
          {QStringLiteral("YENI"), Type::Boolean}},
         {{1, QStringLiteral("FR-001"), QStringLiteral("Fren balatası ön"), 1234.5, 20.0, QStringLiteral("12.5000"),
           true},
          {2, QStringLiteral("YG-ŞĞ"), QStringLiteral("Yağ filtresi"), 89.9, 20.0, QStringLiteral("-3.0000"), false},
          {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}},
        {"dates",
         {{QStringLiteral("TARIH"), Type::Date},
          {QStringLiteral("SAAT"), Type::Time},
          {QStringLiteral("ZAMAN"), Type::DateTime},
          {QStringLiteral("DAMGA"), Type::TimeStamp}},
         {{QDate(2024, 2, 29), QTime(10, 30, 15), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC),
           QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0, 250), Qt::UTC)},
          {QDate(1899, 12, 30), QTime(0, 0), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), QVariant()}}},
        {"integers",
         {{QStringLiteral("A"), Type::Int8},
          {QStringLiteral("B"), Type::Int16},
          {QStringLiteral("C"), Type::Int64},
          {QStringLiteral("D"), Type::UInt8},
          {QStringLiteral("E"), Type::UInt16},
          {QStringLiteral("F"), Type::UInt32},
          {QStringLiteral("G"), Type::UInt64},
          {QStringLiteral("H"), Type::Single}},
         {{-128, -32768, qint64(-1) << 62, 255, 65535, 4294967295u, QVariant(quint64(18446744073709551615u)), 1.5},
          {0, 0, 0, 0, 0, 0, QVariant(quint64(0)), -0.25}}},
        {"memos",
         {{QStringLiteral("NOT"), Type::Blob, dbx::SubType::Memo},
          {QStringLiteral("ACIKLAMA"), Type::Blob, dbx::SubType::WideMemo},
          {QStringLiteral("RESIM"), Type::BinaryBlob},
          {QStringLiteral("KOD"), Type::Bytes, 0, 0, 0, 4}},
         {{QStringLiteral("Teslimat Çarşamba"), QStringLiteral("Kargo: Yurtiçi\nŞube: Merkez"),
           QByteArray("\xFF\xD8\xFF\xE0", 4), QByteArray("ABCD")}}},
        {"empty",
         {{QStringLiteral("SIPARISNO"), Type::Int32}, {QStringLiteral("DURUM"), Type::WideString, 0, 0, 0, 10}},
         {}},
    };
    // The local table target gets the encoded answer as it is. The data packet target gets both
    // the bare packet, taken back out of the decoded answer, behind first byte 0, and the whole
    // answer behind first byte 1.
    for (const auto &[name, columns, rows] : tables) {
        const QByteArray answer = tableAnswer(columns, rows);
        save(QStringLiteral("localtable"), QString::fromLatin1(name), answer);
        dbx::OleVariant v = dbx::decodeOleVariant(answer);
        save(QStringLiteral("datapacket"), QStringLiteral("packet-") + QString::fromLatin1(name),
             QByteArray(1, '\0') + v.packet);
        save(QStringLiteral("datapacket"), QStringLiteral("variant-") + QString::fromLatin1(name),
             QByteArray(1, '\1') + answer);
    }

    // The edges of a local table's storage, in small packets. Texts: a memo column whose first
    // text (Turkish letters, one byte each on the wire, two in the table) fills its first 64 KB
    // chunk to the last byte; the next texts start a second. Rows: more than the 4096 of one chunk of
    // numbers and flags, some null.
    const QList<QVariantList> texts = {{QString(32768, u'\u015E')}, {QStringLiteral("a")}, {QStringLiteral("Şube")}};
    // 32768 characters of two bytes each in the table come to 65536 bytes, exactly one 64 KB
    // chunk, so "a" is the first text of the second chunk.
    save(QStringLiteral("localtable"), QStringLiteral("text-chunks"),
         tableAnswer({{QStringLiteral("NOT"), Type::Blob, dbx::SubType::Memo}}, texts));
    QList<QVariantList> many;
    many.reserve(4100);
    // Rows 999, 1999, 2999 and 3999 are null in both columns. The other rows hold r % 100 and
    // whether r is a multiple of three, and the last four rows, 4096 to 4099, fall in a second
    // chunk.
    for (int r = 0; r < 4100; ++r)
        many.append(r % 1000 == 999 ? QVariantList{QVariant(), QVariant()} : QVariantList{r % 100, r % 3 == 0});
    save(QStringLiteral("localtable"), QStringLiteral("row-chunks"),
         tableAnswer({{QStringLiteral("A"), Type::Int8}, {QStringLiteral("YENI"), Type::Boolean}}, many));
}

// Rows for the row codec: the first byte picks the column kind and how the table is filled first,
// every field is one row of the table (fuzz/rowtypes.h).
void rowSeeds()
{
    namespace Type = dbx::Type;
    using namespace velkor::fuzz;
    // Texts at the edges of the text store: one that still fits, a wide one that does not, then more.
    for (const auto &[name, fill] :
         {std::pair{"text-chunk-64k", kFillText64K}, std::pair{"text-chunk-32k", kFillText32K}}) {
        // rowTypeByte joins the WideString entry's index with the fill bits. The two seeds are the
        // same fields after different fills, so the same texts meet the 64 KB and the 32 KB edge.
        QByteArray texts(1, rowTypeByte(Type::WideString, dbx::SubType::None, fill));
        dbx::writeWideString(texts, QString(30, u'a'));
        dbx::writeWideString(texts, QString(8, u'\u015E'));
        dbx::writeWideString(texts, QStringLiteral("kısa"));
        dbx::writeWideString(texts, QString(50, u'z'));
        save(QStringLiteral("rowcodec"), QString::fromLatin1(name), texts);
    }
    // Whole numbers across the edge of the first chunk of rows: some null, some wider than the
    // inline path takes.
    QByteArray numbers(1, rowTypeByte(Type::Int64, dbx::SubType::None, kFillRows));
    for (int r = 0; r < 8; ++r) {
        if (r == 2)
            dbx::writeNull(numbers);
        else
            dbx::writeSigned(numbers,
                             r == 5 ? std::numeric_limits<qint64>::min() : qint64(r) * 1000003 * (r % 2 ? 1 : -1));
    }
    save(QStringLiteral("rowcodec"), QStringLiteral("row-chunks"), numbers);
}

void recordSeeds()
{
    // Typical records for the JSON object target, each written with the encoder, with Turkish
    // letters in their texts, negative and large numbers.
    velkor::TSonucBilgisi login;
    login.setBILGISAYARID(QStringLiteral("4C4C4544-0035-4B10-8047-B4C04F564E32"));
    login.setCariAdi(QStringLiteral("ÖZGÜR OTO YEDEK PARÇA"));
    login.setCARINO(1001);
    login.setVarmi(true);
    login.setSaticiAdi(QStringLiteral("Şükrü Yılmaz"));
    velkor::TSiparisDipAyrinti order;
    order.setKargo(QStringLiteral("Yurtiçi"));
    // A quote and a backslash in the text make the JSON writer escape both.
    order.setSizinMesaj(QStringLiteral("Acil \"gönderim\"\\lütfen"));
    velkor::TTusSonuclari counts;
    counts.setAlindi(3);
    counts.setSevkEdildi(-1);
    velkor::TMobilCariBilgisi customer;
    customer.setCARINO(1001);
    customer.setTLBAKIYE(-1234.56);
    customer.setTLBORC(1e9);
    customer.setADRES1(QStringLiteral("Sanayi Mah. 12/3 İzmit"));
    velkor::TAcilisEkran advert;
    advert.setSiraNo(1);
    advert.setBaslik(QStringLiteral("Kış kampanyası"));
    advert.setResim(QStringLiteral("kampanya1.jpg"));
    velkor::TAcilisEkranlariki adverts;
    adverts.setEkranlar({advert, advert});
    save(QStringLiteral("jsonobjects"), QStringLiteral("login"), dbx::writeJson(dbx::toJson(login)));
    save(QStringLiteral("jsonobjects"), QStringLiteral("order"), dbx::writeJson(dbx::toJson(order)));
    save(QStringLiteral("jsonobjects"), QStringLiteral("counts"), dbx::writeJson(dbx::toJson(counts)));
    save(QStringLiteral("jsonobjects"), QStringLiteral("customer"), dbx::writeJson(dbx::toJson(customer)));
    save(QStringLiteral("jsonobjects"), QStringLiteral("adverts"), dbx::writeJson(dbx::toJson(adverts)));
    // Written by hand: the list's second element is a ref back to the object with id 2 rather than
    // a second copy.
    save(QStringLiteral("jsonobjects"), QStringLiteral("ref"),
         "{\"type\":\"mobilstokunit.TAcilisEkranlariki\",\"id\":1,\"fields\":{\"FEkranlar\":["
         "{\"type\":\"mobilstokunit.TAcilisEkran\",\"id\":2,\"fields\":{\"FSiraNo\":1,\"FBaslik\":\"A\\u015F\"}},"
         "{\"type\":\"mobilstokunit.TAcilisEkran\",\"ref\":2}]}}");
    // Written by hand with shapes the encoder above does not produce: a whole number in exponent
    // form, the lowest 32-bit value, a null field, and a field holding an array of a null and an
    // empty object.
    save(QStringLiteral("jsonobjects"), QStringLiteral("numbers"),
         "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{\"FCARINO\":1.0e3,\"FSirano\":-2147483648,"
         "\"FVarmi\":false,\"FBilinmeyen\":[null,{}],\"FADI\":null}}");
}

void webSeeds()
{
    // Requests with repeated and percent-encoded query values, a HEAD, an HTTP/1.0 request without
    // headers, and a form POST with a body.
    const QList<std::pair<const char *, QByteArray>> requests = {
        {"picture", "GET /resimgoster.ashx?id=5 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nUser-Agent: Mozilla/5.0\r\n\r\n"},
        {"picture-none", "GET /resimgoster.ashx?id=abc&id=7 HTTP/1.0\r\n\r\n"},
        {"picture-head", "HEAD /resimgoster.ashx?id=%32%30 HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"form-post",
         "POST /formmailgonder.aspx HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 37\r\n\r\nid=ABC-123&firma=%C3%96z+Oto&mesaj=x"},
        {"card", "GET /zelvankart.html?carino=1001&sube=MERKEZ&firmasi=A%26B HTTP/1.1\r\nConnection: close\r\n\r\n"},
        {"ip", "GET /ip.php HTTP/1.1\r\n\r\n"},
    };
    // Each request is saved twice, behind first byte 0xFF and behind first byte 6 under the
    // -pieces name.
    for (const auto &[name, bytes] : requests) {
        save(QStringLiteral("httprequest"), QString::fromLatin1(name), QByteArray(1, '\xFF') + bytes);
        save(QStringLiteral("httprequest"), QString::fromLatin1(name) + QStringLiteral("-pieces"),
             QByteArray(1, '\x06') + bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any socket or server that sessionSeeds creates.
    QCoreApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is required; otherwise the program prints its usage
    // and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeseeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    recordSeeds();
    tableSeeds();
    rowSeeds();
    webSeeds();
    // The connection seeds come last: they are the only ones that start a server and a client
    // thread.
    sessionSeeds();
    return 0;
}
