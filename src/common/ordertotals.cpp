/*
 * Sums the basket's TUTAR and INDIRIMTUTAR, rounding after each row. Net, tax and grand total are
 * then derived from those rounded sums.
 */
#include "common/ordertotals.h"

#include "common/localtable.h"
#include "common/numbers.h"

namespace velkor {

SiparisToplamlari SiparisToplamlariHesapla(const LocalTable &sepet)
{
    SiparisToplamlari s;
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    for (int row = 0; row < sepet.rowCount(); ++row) {
        s.toplam = IkiHaneYuvarla(s.toplam + (tutar < 0 ? 0.0 : sepet.realValue(row, tutar)));
        s.indirim = IkiHaneYuvarla(s.indirim + (indirim < 0 ? 0.0 : sepet.realValue(row, indirim)));
    }
    s.ara = IkiHaneYuvarla(s.toplam - s.indirim);
    // Example: N = 10.01 gives round(12.012) = 12.01, so V is 2.00 up to subtraction error. G's
    // rounding removes that error.
    s.vergi = IkiHaneYuvarla(s.ara * 1.2) - s.ara;
    s.genel = IkiHaneYuvarla(s.ara + s.vergi);
    return s;
}

} // namespace velkor
