/*
 * Parses one HTTP/1.1 request from the bytes a connection has gathered and writes a response in
 * one piece. The caller runs parseHttpRequest again as data grows. false means wait for more
 * bytes, true with bad clear means out holds a whole request, and true with bad set means the
 * request is rejected.
 */
#include "appserver/httpmessage.h"

#include <QList>
#include <QUrl>

namespace velkor::appserver {

namespace {

// The header block may reach 16 KiB and the body 256 KiB; anything larger sets bad.
constexpr int kMaxHeader = 16 * 1024;
constexpr int kMaxBody = 256 * 1024;

// Statuses not listed, such as 500, get "Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    default:
        return "Error";
    }
}

} // namespace

bool parseHttpRequest(const QByteArray &data, HttpRequest &out, bool &bad)
{
    bad = false;
    // Without the blank line the header is incomplete, but more than 16 KiB without one is
    // rejected instead of awaited.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) {
        bad = data.size() > kMaxHeader;
        return bad;
    }
    if (end > kMaxHeader) {
        bad = true;
        return true;
    }
    // Splitting on '\n' and trimming each line also drops its '\r'.
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.") || !first[1].startsWith('/')) {
        bad = true;
        return true;
    }
    out = HttpRequest();
    out.method = QString::fromLatin1(first[0]);
    // "/a%20b?x=1" gives path "a b"; the query stays encoded so that QUrlQuery decodes it.
    const QUrl url(QString::fromLatin1(first[1]), QUrl::TolerantMode);
    out.path = url.path(QUrl::FullyDecoded).mid(1);
    out.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            bad = true;
            return true;
        }
        // A repeated header replaces the earlier value.
        out.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool ok = true;
    // No Content-Length means an empty body.
    const qint64 length = out.headers.value("content-length", "0").toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBody) {
        bad = true;
        return true;
    }
    if (data.size() - end - 4 < length)
        return false;
    // Bytes past the declared length are ignored.
    out.body = data.mid(end + 4, length);
    return true;
}

QByteArray httpResponseBytes(const HttpResponse &r, bool head)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    out += "Content-Type: " + r.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!head)
        out += r.body;
    return out;
}

} // namespace velkor::appserver
