#pragma once
// The footer of one order: notes, status, who placed it, cargo and delivery.
// Travels as "baglantiu.TSiparisDipAyrinti"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TSIPARISDIPAYRINTI_FIELDS(X) \
    X(QString, SizinMesaj, {}) \
    X(QString, Durumu, {}) \
    X(QString, Veren, {}) \
    X(QString, Kargo, {}) \
    X(QString, BizimMesaj, {}) \
    X(QString, TeslimCinsi, {}) \
    X(QString, KargoCinsi, {}) \
    X(QString, SaticiNotu, {})
// clang-format on

namespace velkor {

class TSiparisDipAyrinti
{
    VELKOR_RECORD_BODY(TSiparisDipAyrinti, VELKOR_TSIPARISDIPAYRINTI_FIELDS)
};

} // namespace velkor
