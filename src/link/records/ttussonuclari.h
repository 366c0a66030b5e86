#pragma once
// Order counts per status, the labels of the status buttons.
// Travels as "baglantiu.TTusSonuclari"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TTUSSONUCLARI_FIELDS(X) \
    X(qint32, Alindi, 0) \
    X(qint32, Onaylandi, 0) \
    X(qint32, ParcaliHazirlandi, 0) \
    X(qint32, SevkEdildi, 0) \
    X(qint32, Hazirlandi, 0) \
    X(qint32, Goruldu, 0)
// clang-format on

namespace velkor {

class TTusSonuclari
{
    VELKOR_RECORD_BODY(TTusSonuclari, VELKOR_TTUSSONUCLARI_FIELDS)
};

} // namespace velkor
