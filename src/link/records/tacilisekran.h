#pragma once
// One opening advert; Resim is the picture as hexadecimal text, two digits per byte.
// Travels as "mobilstokunit.TAcilisEkran"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TACILISEKRAN_FIELDS(X) \
    X(qint32, SiraNo, 0) \
    X(QString, Resim, {}) \
    X(QString, Baslik, {}) \
    X(QString, Arama, {})
// clang-format on

namespace velkor {

class TAcilisEkran
{
    VELKOR_RECORD_BODY(TAcilisEkran, VELKOR_TACILISEKRAN_FIELDS)
};

// A list that owns its adverts.
using TAcilisEkranlar = QList<TAcilisEkran>;

} // namespace velkor
