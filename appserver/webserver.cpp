/*
 * Answers HTTP requests on raw TCP sockets, one request per connection. onConnection admits each
 * connection under a total cap and a per-network cap, making room by evicting the oldest
 * unanswered connection. serve buffers the socket's bytes until parseHttpRequest yields a request,
 * answers it once through respond, and closes. m_open lists the live sockets in arrival order and
 * is shared by admission, eviction and forget. The two POST routes consume allowStore's
 * per-network quota before writing a requests row inside Store::write.
 */
#include "appserver/webserver.h"

#include "appserver/methodsupport.h"
#include "appserver/picturepage.h"
#include "appserver/productpicture.h"
#include "appserver/servererror.h"
#include "appserver/store.h"

#include "common/numbers.h"

#include "dbx/connectiontable.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace velkor::appserver {

namespace {

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// A missing item gives an empty string. Percent escapes come back decoded.
QString param(const QUrlQuery &q, const char *name)
{
    return q.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// Only the title is escaped here; the body is inserted verbatim, so each caller escapes any
// request text before putting it into the body.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>") + esc(title) +
            QStringLiteral("</title><style>body{font-family:sans-serif;margin:2em;max-width:40em}"
                           "label{display:block;margin-top:.6em}input,textarea{width:100%}</style></head><body>") +
            body + QStringLiteral("</body></html>"))
        .toUtf8();
}

// The form's own fields, in the order they are stored.
const char *const kRequestFormFields[] = {"id", "firma", "yetkili", "telefon", "mail", "sehir", "vergi", "mesaj"};

// Counts UTF-16 units, not bytes; shorter strings come back whole.
QString capped(const QString &s)
{
    return s.left(WebServer::kMaxStoredFieldChars);
}

HttpResponse tooManyStores(const QString &title)
{
    return {
        429, "text/html; charset=utf-8",
        page(title, QStringLiteral("<p>Bu adresten çok fazla istek geldi. Lütfen daha sonra tekrar deneyiniz.</p>"))};
}

QByteArray placeholderSetup()
{
    // A stand-in installer: an "MZ" header and a notice, padded to a realistic size.
    QByteArray b("MZ");
    b.append(QByteArray("Velkor Otomotiv B2B kurulum programi (demo)\r\n"));
    // Zero padding brings the total to exactly 64 × 1024 = 65536 bytes, whatever the length of the
    // "MZ" header plus the notice.
    b.append(QByteArray(64 * 1024 - b.size(), '\0'));
    return b;
}

} // namespace

WebServer::WebServer(Store &store, QObject *parent, WebLimits limits)
    : QObject(parent)
    , m_store(store)
    , m_limits(limits)
    , m_server(new QTcpServer(this))
    , m_setup(placeholderSetup())
{
    // Nothing is accepted until listen() succeeds; this only wires each pending connection to
    // onConnection.
    connect(m_server, &QTcpServer::newConnection, this, &WebServer::onConnection);
}

WebServer::~WebServer() = default;

bool WebServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}
quint16 WebServer::port() const
{
    return m_server->serverPort();
}
QString WebServer::errorString() const
{
    return m_server->errorString();
}

void WebServer::onConnection()
{
    // Loops until nextPendingConnection returns null, so every queued connection is handled in
    // this one call.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString network = dbx::addressNetwork(socket->peerAddress());
        const auto fromNetwork =
            std::count_if(m_open.begin(), m_open.end(), [&](const Open &o) { return o.network == network; });
        // The network cap is checked first, evicting that network's oldest unanswered connection
        // if it is full; then the total cap, evicting from any network. The && short-circuit means
        // no total-cap eviction happens once the network check fails. A network eviction also
        // frees a total slot, because m_open never grows past maxOpen. With the defaults, a 33rd
        // connection from one network gets in only if one of its 32 is still sending.
        const bool room = (fromNetwork < m_limits.maxPerNetwork || dropOldestUnfinished(network)) &&
            (int(m_open.size()) < m_limits.maxOpen || dropOldestUnfinished({}));
        if (!room) {
            // Refused sockets get no reply and never enter m_open.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_open.push_back({socket, network});
        // Keeps m_open in step when the socket is destroyed after a peer close or a timer. Evicted
        // sockets are erased by dropOldestUnfinished instead.
        connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
        serve(socket);
    }
}

void WebServer::forget(QTcpSocket *socket)
{
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [socket](const Open &o) { return o.socket == socket; }),
                 m_open.end());
}

bool WebServer::dropOldestUnfinished(const QString &network)
{
    // m_open is in arrival order, so the first match is the oldest. An empty network matches every
    // connection, and answered connections (requestWhole) are never chosen.
    const auto it = std::find_if(m_open.begin(), m_open.end(), [&](const Open &o) {
        return !o.requestWhole && (network.isEmpty() || o.network == network);
    });
    if (it == m_open.end())
        return false;
    QTcpSocket *socket = it->socket;
    m_open.erase(it);
    // Removes this object's destroyed handler, which would otherwise call forget on an entry
    // already erased.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    return true;
}

// A sliding window per network. Each call first drops timestamps older than storeWindowMs from
// every network and removes networks left empty. With the defaults, a network's 21st post within
// an hour is refused until its earliest post ages out.
bool WebServer::allowStore(const QHostAddress &peer)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Networks whose posts have all aged out are forgotten.
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        while (!it->empty() && now - it->front() >= m_limits.storeWindowMs)
            it->pop_front();
        it = it->empty() ? m_stores.erase(it) : std::next(it);
    }
    std::deque<qint64> &times = m_stores[dbx::addressNetwork(peer)];
    // A refused post records no time, so repeated refused tries do not push back the moment the
    // quota reopens.
    if (int(times.size()) >= m_limits.maxStoresPerNetwork)
        return false;
    times.push_back(now);
    return true;
}

void WebServer::serve(QTcpSocket *socket)
{
    // The buffer lives exactly as long as the socket: it is freed on destroyed. The timer and the
    // readyRead handler that use it take the socket as context, so neither can run after it is
    // gone.
    auto *buffer = new QByteArray;
    connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
    // A peer close leads to deletion, and so to forget through the destroyed handler set up in
    // onConnection.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A hard limit that applies even while an answer is still being written.
    QTimer::singleShot(m_limits.lifetimeMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // Only the blank line ending the headers is looked for, so a request whose body is still
    // arriving survives this check and is left to the lifetime timer.
    QTimer::singleShot(m_limits.requestHeadDeadlineMs, socket, [socket, buffer] {
        if (!buffer->contains("\r\n\r\n")) {
            socket->abort();
            socket->deleteLater();
        }
    });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        HttpRequest request;
        bool bad = false;
        // On a false return the bytes stay buffered for the next readyRead. Any true return, bad
        // or not, produces exactly one answer.
        if (!parseHttpRequest(*buffer, request, bad))
            return;
        // Later bytes on this connection are ignored, which keeps it to one request.
        socket->disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        // Marks the connection answered, so admission can no longer evict it.
        for (Open &o : m_open)
            if (o.socket == socket)
                o.requestWhole = true;
        HttpResponse r;
        if (bad) {
            r.status = 400;
            r.body = page(QStringLiteral("Hatalı istek"), QStringLiteral("<p>Hatalı istek.</p>"));
        } else {
            try {
                // An exception derived from std::exception becomes a generic 500 page, so no error
                // text reaches the client.
                r = respond(request, socket->peerAddress());
            } catch (const std::exception &) {
                r.status = 500;
                r.body = page(QStringLiteral("Hata"), QStringLiteral("<p>Sunucu hatası.</p>"));
            }
        }
        // Only a well-formed HEAD request drops the body. disconnectFromHost closes the connection
        // once the pending bytes are written.
        socket->write(httpResponseBytes(r, !bad && request.method == QLatin1String("HEAD")));
        socket->disconnectFromHost();
    });
}

// Routing compares the whole path exactly, without a leading slash, and ignores the query. GET and
// HEAD share every reading route.
HttpResponse WebServer::respond(const HttpRequest &req, const QHostAddress &peer)
{
    HttpResponse r;
    const QString path = req.path;
    const bool get = req.method == QLatin1String("GET") || req.method == QLatin1String("HEAD");
    const bool post = req.method == QLatin1String("POST");

    if (path == QLatin1String("ip.php") && get) {
        bool v4 = false;
        // toIPv4Address also sets v4 for an IPv4 address in its IPv6-mapped form, so such callers
        // see plain dotted IPv4.
        const quint32 ip4 = peer.toIPv4Address(&v4);
        r.contentType = "text/plain; charset=utf-8";
        r.body = (v4 ? QHostAddress(ip4).toString() : peer.toString()).toUtf8();
        return r;
    }
    if (path == QLatin1String("resimgoster.ashx") && get)
        return pictureResponse(req.query, [this](int stokno) { return productPicture(m_store, stokno); });
    if (path == QLatin1String("exe/VelkorB2BSetup.exe") && get) {
        r.contentType = "application/octet-stream";
        r.body = m_setup;
        return r;
    }
    if (path == QLatin1String("formmailgonder.aspx")) {
        if (post) {
            // QUrlQuery does not read '+' as a space, so it is replaced first. A literal plus
            // arrives as %2B and stays a plus after decoding.
            const QUrlQuery form(QString::fromUtf8(req.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
            // Checked before allowStore, so a post without an id uses up none of the network's
            // quota.
            if (param(form, "id").trimmed().isEmpty()) {
                r.status = 400;
                r.body = page(QStringLiteral("İstek Formu"), QStringLiteral("<p>Bilgisayar ID eksik.</p>"));
                return r;
            }
            if (!allowStore(peer))
                return tooManyStores(QStringLiteral("İstek Formu"));
            QStringList fields;
            // Only the listed names are kept, in this fixed order, as name=value lines; unknown
            // names are dropped and absent ones skipped. For example, posting id=M1&x=1&firma=A
            // stores "id=M1\nfirma=A".
            for (const char *name : kRequestFormFields)
                if (form.hasQueryItem(QString::fromLatin1(name)))
                    fields << QString::fromLatin1(name) + QLatin1Char('=') + capped(param(form, name));
            // The insert runs inside one immediate transaction. A throw rolls it back and reaches
            // the 500 handler in serve.
            m_store.write([&] {
                m_store.exec(QStringLiteral("INSERT INTO requests(idsi, govde, adres, created) VALUES(?,?,?,?)"),
                             {capped(param(form, "id")), fields.join(QLatin1Char('\n')), peer.toString(), isoNow()});
            });
            r.body = page(QStringLiteral("İstek Formu"),
                          QStringLiteral("<h2>Talebiniz alındı</h2><p>Bilgisayar ID: %1</p><p>En kısa sürede "
                                         "sizinle iletişime geçeceğiz.</p>")
                              .arg(esc(capped(param(form, "id")))));
            return r;
        }
        if (!get)
            return {405, "text/plain", "405"};
        const QString id = param(req.query, "id");
        // The query id appears escaped twice: as visible text and as the hidden field, which
        // carries it back in the post.
        QString body = QStringLiteral("<h2>Velkor Otomotiv B2B İstek Formu</h2>"
                                      "<p>Bu bilgisayar sistemde kayıtlı değil. Kullanıcı açılması için formu "
                                      "doldurunuz.</p><p>Bilgisayar ID: <b>%1</b></p>"
                                      "<form method=\"post\" action=\"formmailgonder.aspx\">"
                                      "<input type=\"hidden\" name=\"id\" value=\"%1\">")
                           .arg(esc(id));
        const QList<QPair<QString, QString>> inputs = {{"firma", "Firma Adı"}, {"yetkili", "Yetkili"},
                                                       {"telefon", "Telefon"}, {"mail", "E-posta"},
                                                       {"sehir", "Şehir"},     {"vergi", "Vergi Dairesi / No"}};
        for (const auto &[name, label] : inputs)
            body += QStringLiteral("<label>%1<input name=\"%2\"></label>").arg(label, name);
        body += QStringLiteral("<label>Mesaj<textarea name=\"mesaj\" rows=\"4\"></textarea></label>"
                               "<p><button type=\"submit\">Gönder</button></p></form>");
        r.body = page(QStringLiteral("İstek Formu"), body);
        return r;
    }
    if (path == QLatin1String("zelvankart.html")) {
        const QUrlQuery q =
            post ? QUrlQuery(QString::fromUtf8(req.body).replace(QLatin1Char('+'), QLatin1Char(' '))) : req.query;
        bool ok = false;
        const int carino = param(q, "carino").toInt(&ok);
        QString cariadi = param(q, "firmasi");
        QString carikod;
        // A non-numeric carino and an unknown number both end in 404. A found customer's stored
        // name and code replace whatever firmasi was sent.
        if (ok) {
            QSqlQuery c =
                m_store.exec(QStringLiteral("SELECT cariadi, carikod FROM customers WHERE carino=?"), {carino});
            if (c.next()) {
                cariadi = c.value(0).toString();
                carikod = c.value(1).toString();
            } else {
                ok = false;
            }
        }
        if (!ok) {
            r.status = 404;
            r.body = page(QStringLiteral("Sanal Pos"), QStringLiteral("<p>Cari bulunamadı.</p>"));
            return r;
        }
        if (post) {
            if (!allowStore(peer))
                return tooManyStores(QStringLiteral("Sanal Pos"));
            m_store.write([&] {
                // Only the customer number and the capped amount are stored; the name and card
                // fields posted with the form are not.
                m_store.exec(QStringLiteral("INSERT INTO requests(idsi, govde, adres, created) VALUES(?,?,?,?)"),
                             {QStringLiteral("sanalpos:%1").arg(carino),
                              QStringLiteral("tutar=%1").arg(capped(param(q, "tutar"))), peer.toString(), isoNow()});
            });
            r.body = page(QStringLiteral("Sanal Pos"),
                          QStringLiteral("<h2>Ödeme talebiniz alındı</h2><p>%1</p>").arg(esc(cariadi)));
            return r;
        }
        if (!get)
            return {405, "text/plain", "405"};
        // sube and bakiye come from the request and are only shown, escaped. The hidden carino is
        // the number just validated against the customers table.
        r.body = page(QStringLiteral("Sanal Pos Ödeme"),
                      QStringLiteral("<h2>Velkor Otomotiv Sanal Pos</h2>"
                                     "<p>Cari: <b>%1</b> (%2)</p><p>Şube: %3</p><p>Güncel bakiye: %4</p>"
                                     "<form method=\"post\" action=\"zelvankart.html\">"
                                     "<input type=\"hidden\" name=\"carino\" value=\"%5\">"
                                     "<label>Kart Üzerindeki İsim<input name=\"isim\"></label>"
                                     "<label>Kart Numarası<input name=\"kart\" inputmode=\"numeric\"></label>"
                                     "<label>Tutar (TL)<input name=\"tutar\"></label>"
                                     "<p><button type=\"submit\">Öde</button></p></form>")
                          .arg(esc(cariadi), esc(carikod), esc(param(q, "sube")), esc(param(q, "bakiye")),
                               QString::number(carino)));
        return r;
    }
    r.status = 404;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "Sayfa bulunamadı";
    return r;
}

} // namespace velkor::appserver
