/*
 * Tests the web side of the app server at three levels. The HTTP request parser, the picture
 * response and the response serializer are tested as plain functions. WebServer::respond is driven
 * directly with parsed requests over the demo store that DemoStoreTest sets up fresh for each
 * test. A listening WebServer is tested through real sockets and the Qt event loop, for connection
 * limits, head deadlines and the embedded Server's ports and admin channel. In the socket tests,
 * each WebClient writes its bytes once connected and gathers replies, while pump spins the event
 * loop until a condition holds or time runs out.
 */
#include "demofixture.h"

#include "appserver/picturepage.h"
#include "appserver/server.h"
#include "appserver/servererror.h"
#include "appserver/webserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace velkor::appserver;
using velkor::appserver::testing::DemoStoreTest;

namespace {

// The parser returns whether a whole request has arrived and sets bad when the request is
// malformed. A malformed request also counts as complete, as in the last six cases. A header of
// 20000 bytes with no end is refused, not awaited.
TEST(HttpRequestParser, ReadsWholeRequestsAndRefusesBrokenOnes)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool complete, bad;
    };
    const Case cases[] = {
        {"simple get", "GET /ip.php HTTP/1.1\r\nHost: x\r\n\r\n", true, false},
        {"headers not finished", "GET /ip.php HTTP/1.1\r\nHost: x\r\n", false, false},
        {"body still coming", "POST /f HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", false, false},
        {"body complete", "POST /f HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", true, false},
        {"no version", "GET /ip.php\r\n\r\n", true, true},
        {"relative target", "GET ip.php HTTP/1.1\r\n\r\n", true, true},
        {"header without colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n", true, true},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", true, true},
        {"huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", true, true},
        {"endless header", QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(20000, 'a'), true, true},
    };
    for (const Case &c : cases) {
        HttpRequest r;
        bool bad = false;
        EXPECT_EQ(parseHttpRequest(c.bytes, r, bad), c.complete) << c.what;
        EXPECT_EQ(bad, c.bad) << c.what;
    }
    HttpRequest r;
    bool bad = false;
    // The parsed path loses its leading slash, and the query string is split into items.
    ASSERT_TRUE(parseHttpRequest("GET /resimgoster.ashx?id=12 HTTP/1.1\r\n\r\n", r, bad));
    EXPECT_EQ(r.path, QStringLiteral("resimgoster.ashx"));
    EXPECT_EQ(r.query.queryItemValue("id"), QStringLiteral("12"));
}

TEST(PicturePage, OnlyAPositiveProductNumberReachesTheLookupAndOnlyAPictureIsA200)
{
    // Product 12 has a picture, 13 has none, 14 is unknown.
    QList<int> asked;
    // Records every product number it is asked for, so each case can check whether the lookup was
    // reached at all.
    const PictureLookup lookup = [&](int stokno) -> QByteArray {
        asked << stokno;
        if (stokno == 14)
            throw ServerError(QStringLiteral("Stok bulunamadı"));
        return stokno == 12 ? QByteArray("\xFF\xD8jpeg") : QByteArray();
    };
    struct Case
    {
        const char *query;
        int status;
        QList<int> asked;
    };
    // Only a positive decimal id reaches the lookup. %31%32 decodes to 12 first, while 1e3, an
    // overflowing number, an empty or missing id and non-digits never do. With two ids only the
    // first is used. An id the lookup throws for, or one with an empty picture, both give 404.
    const Case cases[] = {
        {"id=12", 200, {12}}, {"id=%31%32", 200, {12}}, {"id=13", 404, {13}},        {"id=14", 404, {14}},
        {"id=0", 404, {}},    {"id=-12", 404, {}},      {"id=abc", 404, {}},         {"id=", 404, {}},
        {"", 404, {}},        {"id=1e3", 404, {}},      {"id=99999999999", 404, {}}, {"id=12&id=13", 200, {12}},
    };
    for (const Case &c : cases) {
        asked.clear();
        const HttpResponse r = pictureResponse(QUrlQuery(QString::fromLatin1(c.query)), lookup);
        EXPECT_EQ(r.status, c.status) << c.query;
        // As vectors: Qt's own list comparison hands memcmp a null pointer for two empty lists,
        // which the undefined-behaviour checker reports.
        EXPECT_EQ(std::vector<int>(asked.begin(), asked.end()), std::vector<int>(c.asked.begin(), c.asked.end()))
            << c.query;
        // A 200 answer carries the picture's bytes as JPEG. Every 404 answer carries the same
        // plain-text body.
        EXPECT_EQ(r.contentType, c.status == 200 ? QByteArray("image/jpeg") : QByteArray("text/plain; charset=utf-8"))
            << c.query;
        EXPECT_EQ(r.body, c.status == 200 ? QByteArray("\xFF\xD8jpeg") : QByteArray("Resim yok")) << c.query;
    }
}

TEST(HttpResponseBytes, StatusLineHeadersThenExactlyTheBody)
{
    // Content-Length 9 is the byte count of "Resim yok". The header block ends with an empty line,
    // and then comes the body with nothing after it.
    EXPECT_EQ(httpResponseBytes({404, "text/plain; charset=utf-8", "Resim yok"}),
              QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n"
                         "Connection: close\r\n\r\nResim yok"));
    // The body holds a NUL byte and a CRLFCRLF, so only its explicit length of 7 can delimit it.
    const QByteArray binary("\xFF\xD8\x00\r\n\r\n", 7);
    EXPECT_TRUE(httpResponseBytes({200, "image/jpeg", binary})
                    .endsWith("Content-Length: 7\r\nConnection: close\r\n\r\n" + binary));
    // HEAD: the same headers, the length of the body it would get, and nothing after them.
    EXPECT_TRUE(httpResponseBytes({200, "image/jpeg", binary}, true)
                    .endsWith("Content-Length: 7\r\nConnection: close\r\n\r\n"));
}

// Each helper builds a fresh WebServer over the fixture's store and calls respond directly, so no
// socket or event loop is involved.
class WebTest : public DemoStoreTest
{
protected:
    HttpResponse get(const QByteArray &target)
    {
        HttpRequest r;
        bool bad = false;
        EXPECT_TRUE(parseHttpRequest("GET " + target + " HTTP/1.1\r\n\r\n", r, bad));
        return WebServer(store()).respond(r, QHostAddress("::ffff:10.1.2.3"));
    }
    HttpResponse post(const QByteArray &target, const QByteArray &body)
    {
        HttpRequest r;
        bool bad = false;
        // Content-Length is computed from the body, so the parser sees the request as complete.
        EXPECT_TRUE(parseHttpRequest(
            "POST " + target + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body, r,
            bad));
        return WebServer(store()).respond(r, QHostAddress("10.1.2.3"));
    }
};

TEST_F(WebTest, PagesAnswerWhatTheClientAsks)
{
    EXPECT_EQ(get("/ip.php").body, "10.1.2.3");

    // Product 5 of the demo data must have a decodable JPEG picture of at least 1200 bytes.
    const HttpResponse pic = get("/resimgoster.ashx?id=5");
    EXPECT_EQ(pic.status, 200);
    EXPECT_GE(pic.body.size(), 1200);
    EXPECT_FALSE(QImage::fromData(pic.body, "JPG").isNull());
    for (const char *bad : {"/resimgoster.ashx?id=0", "/resimgoster.ashx?id=abc", "/resimgoster.ashx?id=999999"})
        EXPECT_EQ(get(bad).status, 404) << bad;

    const HttpResponse setup = get("/exe/VelkorB2BSetup.exe");
    EXPECT_EQ(setup.status, 200);
    // The setup download must begin with the "MZ" bytes of a Windows executable.
    EXPECT_TRUE(setup.body.startsWith("MZ"));
    EXPECT_EQ(get("/yok.html").status, 404);
}

TEST_F(WebTest, CardPageShowsTheCustomerItWasOpenedForAndEscapesWhatItEchoes)
{
    const HttpResponse r =
        get("/zelvankart.html?carino=1001&sube=MERKEZ&firmasi=A%26B&bakiye=%3Cscript%3Ealert(1)%3C%2Fscript%3E%251");
    EXPECT_EQ(r.status, 200);
    const QString html = QString::fromUtf8(r.body);
    // The customer's name comes from the store for carino 1001, not from the query.
    EXPECT_TRUE(html.contains(QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA")));
    EXPECT_TRUE(html.contains(QStringLiteral("value=\"1001\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    // The echoed text must come back with its angle brackets escaped and its "%1" kept as written,
    // not substituted.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;%1")));
    // A carino with no customer gives 404.
    EXPECT_EQ(get("/zelvankart.html?carino=424242").status, 404);
}

TEST_F(WebTest, RequestFormStoresWhatIsPosted)
{
    // The machine id's double quotes must be echoed as &quot;.
    const HttpResponse form = get("/formmailgonder.aspx?carino=0&kullanici=%20&id=MAKINE-%22X%22");
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("MAKINE-&quot;X&quot;"));
    EXPECT_TRUE(form.body.contains("<form"));

    // '+' decodes to a space and %C5%9E to 'Ş', so the stored body holds the decoded form text.
    const HttpResponse sent = post("/formmailgonder.aspx", "id=MAKINE-1&firma=Yeni+Bayi+%C5%9Eti.&telefon=0555");
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(store().scalar("SELECT idsi FROM requests").toString(), QStringLiteral("MAKINE-1"));
    EXPECT_TRUE(
        store().scalar("SELECT govde FROM requests").toString().contains(QStringLiteral("firma=Yeni Bayi Şti.")));

    // Without a body or without the machine id the request is the caller's fault and stores nothing.
    for (const QByteArray &body : {QByteArray(), QByteArray("firma=X"), QByteArray("id=%20&firma=X")})
        EXPECT_EQ(post("/formmailgonder.aspx", body).status, 400) << body.constData();
    // None of the three refused posts added a row, so only the first one remains.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM requests").toInt(), 1);
}

// Runs the event loop until `done` holds or the time is up.
bool pump(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < timeoutMs) {
        // Each pass handles events for at most 20 ms, then checks the condition and the clock
        // again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without this, processEvents does not carry out deleteLater requests, so sockets the
        // server released would linger.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // sockets the server let go
    }
    // The condition is checked once more, so one that became true during the last pass still
    // counts.
    return done();
}

// A socket that connects and sends `bytes` once connected; what comes back gathers in reply.
struct WebClient
{
    // The bytes are copied into the lambda, so they outlive the caller's argument. With no bytes
    // the client connects and sends nothing.
    explicit WebClient(quint16 port, const QByteArray &bytes = {})
    {
        QObject::connect(&socket, &QTcpSocket::connected, &socket, [this, bytes] { socket.write(bytes); });
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { reply += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // Also true when the connection failed, since that socket ends unconnected too.
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    QTcpSocket socket;
    QByteArray reply;
};

// Of a posted form only its own fields are stored, each cut to a length; one network stores only so
// many posts within the hour, others are not held up by it.
TEST_F(WebTest, PostsStoreOnlyTheFormsFieldsEachCutAndSoManyPerNetwork)
{
    // A 100 KiB value, far beyond any stored field length.
    const QByteArray huge(100 * 1024, 'a');
    const int cap = WebServer::kMaxStoredFieldChars;
    struct Case
    {
        const char *what;
        QByteArray target, body;
        const char *idsi; // the stored row's idsi
        const char *kept; // in its body; empty: nothing to look for
        const char *dropped;
    };
    // Unknown fields are dropped and long ones are cut. An empty idsi only checks the stored id's
    // length. A post to the card page is stored under idsi "sanalpos:1001".
    const QList<Case> cases{
        {"fields the form does not have", "/formmailgonder.aspx", "id=M1&firma=F&x=" + huge + "&y=1", "M1", "firma=F",
         "x="},
        {"an overlong field", "/formmailgonder.aspx", "id=M2&mesaj=" + huge, "M2", "mesaj=aaa", ""},
        {"an overlong machine id", "/formmailgonder.aspx", "id=" + huge, "", "", ""},
        {"an overlong amount", "/zelvankart.html", "carino=1001&tutar=" + huge + "&kart=" + huge, "sanalpos:1001",
         "tutar=aaa", "kart="},
    };
    WebServer web(store());
    const QHostAddress peer("10.1.2.3");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest r;
        bool bad = false;
        ASSERT_TRUE(parseHttpRequest("POST " + c.target + " HTTP/1.1\r\nContent-Length: " +
                                         QByteArray::number(c.body.size()) + "\r\n\r\n" + c.body,
                                     r, bad));
        // Every post is still answered with 200; the cutting happens only in what is stored.
        EXPECT_EQ(web.respond(r, peer).status, 200);
        // The row just written is the one with the highest rowid.
        QSqlQuery q = store().exec(QStringLiteral("SELECT idsi, govde FROM requests ORDER BY rowid DESC LIMIT 1"));
        ASSERT_TRUE(q.next());
        const QString idsi = q.value(0).toString();
        const QString govde = q.value(1).toString();
        EXPECT_LE(idsi.size(), cap);
        if (*c.idsi) {
            EXPECT_EQ(idsi, QString::fromLatin1(c.idsi));
        }
        EXPECT_LE(govde.size(), 8 * (cap + 10)) << "no more than the form's fields, each cut";
        if (*c.kept) {
            EXPECT_TRUE(govde.contains(QString::fromLatin1(c.kept))) << govde.left(80).toStdString();
        }
        if (*c.dropped) {
            EXPECT_FALSE(govde.contains(QString::fromLatin1(c.dropped)));
        }
    }

    // So many stores per network; a neighbour in the same /24 counts with it, another network does not.
    WebLimits limits;
    limits.maxStoresPerNetwork = 3;
    // A separate server with its own limits, so the earlier posts do not count toward its three.
    WebServer limited(store(), nullptr, limits);
    const auto postFrom = [&](const char *address) {
        HttpRequest r;
        bool bad = false;
        // The body "id=M" is 4 bytes, matching its Content-Length.
        EXPECT_TRUE(parseHttpRequest("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Length: 4\r\n\r\nid=M", r, bad));
        return limited.respond(r, QHostAddress(QString::fromLatin1(address))).status;
    };
    const int before = store().scalar("SELECT count(*) FROM requests").toInt();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(postFrom("10.1.2.3"), 200);
    EXPECT_EQ(postFrom("10.1.2.3"), 429);
    EXPECT_EQ(postFrom("10.1.2.77"), 429);
    EXPECT_EQ(postFrom("10.9.9.9"), 200);
    // Expects four new rows: three from the first network and one from 10.9.9.9.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM requests").toInt(), before + 4);
}

// The web side serves so many connections at once, and so many from one network. When either is
// full, the oldest connection still sending its request makes room for the newcomer, so callers
// that trickle their requests cannot keep real ones out.
TEST_F(WebTest, WhenFullTheOldestConnectionStillSendingItsRequestMakesRoom)
{
    struct Case
    {
        const char *what;
        int maxOpen, maxPerNetwork;
    };
    // One case caps all connections at 3 and the other caps one network at 3. All clients come
    // from localhost, so they share one network in both cases.
    for (const Case &c : {Case{"all connections", 3, 64}, Case{"those of one network", 64, 3}}) {
        SCOPED_TRACE(c.what);
        WebLimits limits;
        limits.maxOpen = c.maxOpen;
        limits.maxPerNetwork = c.maxPerNetwork;
        // Long deadlines mean no slow client is closed for time during the test; only making room
        // can close them.
        limits.requestHeadDeadlineMs = limits.lifetimeMs = 60000;
        WebServer web(store(), nullptr, limits);
        ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));

        std::vector<std::unique_ptr<WebClient>> slow;
        // Four ways to be still sending: nothing yet, a request line without headers, half a
        // request line, and a POST whose body has 3 of its 9 bytes.
        const QList<QByteArray> parts{QByteArray(), QByteArray("GET /ip.php HTTP/1.1\r\n"), QByteArray("GET /ip"),
                                      QByteArray("POST /formmailgonder.aspx HTTP/1.1\r\nContent-Length: 9\r\n\r\nid=")};
        // Full again before each real request: the slow ones in the order they came.
        const auto fill = [&] {
            while (web.openConnections() < 3) {
                slow.push_back(std::make_unique<WebClient>(web.port(), parts[slow.size() % parts.size()]));
                const int open = web.openConnections();
                ASSERT_TRUE(pump([&] { return web.openConnections() == open + 1; }));
            }
        };
        // One round per kind of slow client. slow[0..3] get the four parts in turn, and round r
        // expects slow[r], the oldest still open, to be the one closed.
        for (size_t round = 0; round < size_t(parts.size()); ++round) {
            fill();
            WebClient real(web.port(), "GET /ip.php HTTP/1.1\r\n\r\n");
            EXPECT_TRUE(pump([&] { return real.closed(); }));
            EXPECT_TRUE(real.reply.startsWith("HTTP/1.1 200 OK")) << real.reply.constData();
            EXPECT_TRUE(pump([&] { return slow[round]->closed(); })) << "the oldest made room";
            // Only the oldest is closed. slow[round + 1] always exists, because each earlier fill
            // has already added a newer client.
            EXPECT_FALSE(slow[round + 1]->closed());
            // Waiting for the answered connection to drop lets the next fill add exactly one slow
            // client.
            pump([&] { return web.openConnections() < 3; }); // the answered one is gone
        }
    }
}

// A request's line and headers must be in soon after the connection opens; its body may take the
// connection's whole time.
TEST_F(WebTest, ARequestThatDoesNotFinishItsHeadersInTimeIsClosed)
{
    WebLimits limits;
    limits.requestHeadDeadlineMs = 300;
    limits.lifetimeMs = 60000;
    WebServer web(store(), nullptr, limits);
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));
    WebClient silent(web.port());
    WebClient trickle(web.port(), "GET /ip.php HTTP/1.1\r\nHost: x\r\n");
    // The head of this POST is complete, but its body has only 4 of its 20 bytes.
    WebClient body(web.port(), "POST /formmailgonder.aspx HTTP/1.1\r\nContent-Length: 20\r\n\r\nid=1");
    // Both the client that sent nothing and the client whose headers never ended must be closed by
    // the 300 ms head deadline.
    EXPECT_TRUE(pump([&] { return silent.closed() && trickle.closed(); }, 10000));
    EXPECT_TRUE(silent.reply.isEmpty());
    EXPECT_FALSE(body.closed());
    // These 16 bytes bring the body to its full 20, so the request completes and is answered.
    body.socket.write("&firma=Yeni+Bayi");
    EXPECT_TRUE(pump([&] { return body.closed(); }));
    EXPECT_TRUE(body.reply.startsWith("HTTP/1.1 200 OK")) << body.reply.constData();
}

TEST(EmbeddedServer, StartsOnFreePortsAndPushesThroughTheAdminChannel)
{
    // The admin channel name carries the test process's pid, so it is unique to this run.
    const velkor::test::ReferenceServerOptions o = velkor::appserver::testing::demoOptions(true).withAdminChannel(
        QStringLiteral("velkor-test-admin-%1").arg(QCoreApplication::applicationPid()));
    velkor::test::ReferenceServer reference(o);
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    Server &server = reference.server();
    QString error;
    EXPECT_NE(server.httpPort(), 0);
    EXPECT_NE(server.dataSnapPort(), 0);
    EXPECT_EQ(server.methods().AcilisReklamAdet(), 4);

    // One real request through the socket: answered and closed.
    QTcpSocket http;
    QByteArray reply;
    QObject::connect(&http, &QTcpSocket::connected, [&] { http.write("GET /ip.php HTTP/1.1\r\nHost: x\r\n\r\n"); });
    QObject::connect(&http, &QTcpSocket::readyRead, [&] { reply += http.readAll(); });
    http.connectToHost(QHostAddress::LocalHost, server.httpPort());
    QElapsedTimer wait;
    wait.start();
    while (http.state() != QAbstractSocket::UnconnectedState && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.constData();
    EXPECT_TRUE(reply.endsWith("\r\n\r\n127.0.0.1")) << reply.constData();

    QString received;
    QObject::connect(&server, &Server::pushed, &server, [&](const QString &m) { received = m; });
    std::atomic<bool> done{false};
    bool ok = false;
    // requestPush blocks until the exchange ends, so it runs on its own thread while this thread
    // spins the event loop the server needs to receive. ok and error are read only after join.
    std::thread client([&] {
        ok = requestPush(o.adminName, QStringLiteral("kampanya başladı"), &error);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(received, QStringLiteral("kampanya başladı"));

    // The reason pointer may be omitted. When one is given, it must explain why the push failed.
    EXPECT_FALSE(requestPush(QStringLiteral("velkor-no-such-server"), QStringLiteral("x")));
    QString why;
    EXPECT_FALSE(requestPush(QStringLiteral("velkor-no-such-server"), QStringLiteral("x"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("no server listens"))) << why.toStdString();
}

TEST(EmbeddedServer, TheAdminChannelCanBeNamedAfterTheDataSnapPortChosenAtStart)
{
    QTemporaryDir dir;
    ServerOptions o;
    o.databasePath = dir.filePath("s.db"); // an empty store is enough to start
    // adminForPort names the admin channel after the DataSnap port the server picks at start.
    o.adminForPort = true;
    Server server(o);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_NE(server.dataSnapPort(), 0);
    EXPECT_EQ(server.adminName(), adminChannelName(server.dataSnapPort()));

    // The socket is in the user's own runtime folder, not the shared temporary one, and the new
    // database file is its owner's alone.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(QFileInfo(server.adminSocket()).absolutePath(), QDir(runtime).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(server.adminName())));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The new database file must have no group or other read or write bits.
    EXPECT_EQ(QFile::permissions(o.databasePath) & others, QFileDevice::Permissions());
}

} // namespace
