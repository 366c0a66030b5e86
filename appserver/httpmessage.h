#pragma once
// The web side's HTTP/1.1 messages: a request parsed from the bytes a connection sent, and a
// response written back in one piece (the connection closes after it). No sockets here: the
// parser takes whatever has arrived so far and says whether a whole request is there.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

namespace velkor::appserver {

struct HttpRequest
{
    QString method;
    QString path; // without the leading "/" and the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
};

// Parses one request from the bytes received so far. Returns false while more bytes are needed;
// sets `bad` (and returns true) for a request that cannot be served.
bool parseHttpRequest(const QByteArray &data, HttpRequest &out, bool &bad);

// The status line, Content-Type, Content-Length and "Connection: close", then the body. The answer
// to a HEAD request (`head`) has the same headers, the body's length included, and no body.
QByteArray httpResponseBytes(const HttpResponse &response, bool head = false);

} // namespace velkor::appserver
