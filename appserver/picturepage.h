#pragma once
// resimgoster.ashx?id=N: the JPEG of product N. Anything but a positive number, an unknown product
// or one without a picture is a 404 with a short plain-text body.

#include "appserver/httpmessage.h"

#include <QByteArray>
#include <QUrlQuery>

#include <functional>

namespace velkor::appserver {

// The picture of a product: empty when it has none; throws ServerError for an unknown product.
using PictureLookup = std::function<QByteArray(int stokno)>;

HttpResponse pictureResponse(const QUrlQuery &query, const PictureLookup &picture);

} // namespace velkor::appserver
