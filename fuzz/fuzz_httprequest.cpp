// The reference server's web side: the bytes of one HTTP connection arrive in pieces, are parsed
// after each piece as the server does, and a whole request is answered (resimgoster.ashx by the
// picture page, any other path with a 404) and written out. Any input ends in a request, a 400 or
// a wait for more bytes, never a crash; the picture lookup only ever sees a positive product number.
#include "appserver/httpmessage.h"
#include "appserver/picturepage.h"
#include "appserver/servererror.h"

#include <cstdint>
#include <cstdlib>

using namespace velkor::appserver;

namespace {

// Products whose number is a multiple of 3 are unknown, 3n+1 have no picture, the rest have one.
QByteArray lookup(int stokno)
{
    if (stokno <= 0)
        std::abort();
    if (stokno % 3 == 0)
        throw ServerError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    if (stokno % 3 == 1)
        return {};
    return "\xFF\xD8\xFF" + QByteArray::number(stokno);
}

HttpResponse answer(const HttpRequest &request)
{
    const bool get = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");
    if (request.path == QLatin1String("resimgoster.ashx") && get) {
        const HttpResponse r = pictureResponse(request.query, lookup);
        if ((r.status == 200) != r.body.startsWith("\xFF\xD8\xFF"))
            std::abort();
        return r;
    }
    return {404, "text/plain; charset=utf-8", "Sayfa bulunamadı"};
}

void checkWritten(const HttpResponse &r)
{
    const QByteArray bytes = httpResponseBytes(r);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (!bytes.startsWith("HTTP/1.1 " + QByteArray::number(r.status) + ' ') || end < 0 ||
        bytes.size() - end - 4 != r.body.size() ||
        !bytes.left(end).contains("\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = 1 + data[0];
    const char *bytes = reinterpret_cast<const char *>(data) + 1;
    size -= 1;
    QByteArray received;
    for (size_t at = 0; at < size; at += piece) {
        received.append(bytes + at, qsizetype(std::min(piece, size - at)));
        HttpRequest request;
        bool bad = false;
        if (!parseHttpRequest(received, request, bad))
            continue;
        HttpResponse r;
        if (bad) {
            r.status = 400;
        } else {
            // A whole request carries exactly the body its header announced.
            if (request.body.size() != request.headers.value("content-length", "0").toLongLong())
                std::abort();
            r = answer(request);
        }
        checkWritten(r);
        break; // the server answers the first whole request and closes
    }
    return 0;
}
