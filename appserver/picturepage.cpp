/*
 * Reads a product id from the query and serves that product's JPEG, turning each way of not having
 * one into the same 404.
 */
#include "appserver/picturepage.h"

#include "appserver/servererror.h"

namespace velkor::appserver {

HttpResponse pictureResponse(const QUrlQuery &query, const PictureLookup &picture)
{
    bool ok = false;
    const int id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toInt(&ok);
    QByteArray jpeg;
    // A missing, non-numeric, zero or negative id skips the lookup. A ServerError for an unknown
    // product is caught and leaves jpeg empty, the same as a product without a picture.
    if (ok && id > 0) {
        try {
            jpeg = picture(id);
        } catch (const ServerError &) {}
    }
    HttpResponse r;
    if (jpeg.isEmpty()) {
        r.status = 404;
        r.contentType = "text/plain; charset=utf-8";
        r.body = "Resim yok";
        return r;
    }
    r.contentType = "image/jpeg";
    r.body = jpeg;
    return r;
}

} // namespace velkor::appserver
