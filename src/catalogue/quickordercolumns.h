#pragma once
// The columns of the quick order's preview grid, and the table behind it.

#include "ui/gridcolumn.h"

#include <QList>

namespace velkor {

struct LocalField;

// The preview table's fields: SATIR (the source line), KOD, MIKTAR, SONUC (what became of the
// line), DURUM (stock status), FINISHKOD, ADI, MARKA, NETFIYAT, TUTAR (net price × quantity),
// SEPET (what the basket holds of the product), ACIKLAMA.
QList<LocalField> HizliSiparisAlanlari();
// The line number, the quantity and the stock status keep the widths below; the rest share what is left.
GridColumns HizliSiparisKolonlari();
inline constexpr int kHizliSatirGenisligi = 64;
inline constexpr int kHizliMiktarGenisligi = 76;
inline constexpr int kHizliDurumGenisligi = 70;

} // namespace velkor
