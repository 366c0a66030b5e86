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
GridColumns HizliSiparisKolonlari();

} // namespace velkor
