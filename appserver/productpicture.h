#pragma once
// Product pictures: drawn from the product's own facts (brand, name, code), so every product of any
// catalogue size has a distinct, stable JPEG without storing one per product.

#include <QByteArray>
#include <QString>

namespace velkor::appserver {

class Store;

struct PictureFacts
{
    int stokno = 0;
    QString marka, adi, finishkod, anagrup;
};

QByteArray drawProductPicture(const PictureFacts &facts);

// The JPEG of a product; empty when the product has no picture. Throws ServerError for an
// unknown product.
QByteArray productPicture(Store &store, int stokno);

} // namespace velkor::appserver
