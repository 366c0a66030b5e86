/*
 * Sums TUTAR, INDIRIMTUTAR and VERGITUTARI over the rows whose SEC is 1, rounding each running sum
 * to two decimals, then derives the subtotal and the grand total from those rounded sums.
 */
#include "basket/baskettotals.h"

#include "common/localtable.h"
#include "common/numbers.h"

namespace velkor {

SepetToplamlari sepetToplamlariniHesapla(const LocalTable &sepet)
{
    SepetToplamlari s;
    if (!sepet.isOpen())
        return s;
    const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    const int vergi = sepet.fieldIndex(QStringLiteral("VERGITUTARI"));
    if (sec < 0)
        return s;
    // A missing amount column counts as 0 on every row, so a table without VERGITUTARI still
    // totals TUTAR; only a closed table or a missing SEC column gives all zeros.
    auto value = [&sepet](int row, int column) { return column < 0 ? 0.0 : sepet.realValue(row, column); };
    for (int r = 0; r < sepet.rowCount(); ++r) {
        if (sepet.isNull(r, sec) || sepet.intValue(r, sec) != 1)
            continue;
        s.toplam = IkiHaneYuvarla(s.toplam + value(r, tutar));
        s.indirim = IkiHaneYuvarla(s.indirim + value(r, indirim));
        s.vergi = IkiHaneYuvarla(s.vergi + value(r, vergi));
    }
    s.araToplam = IkiHaneYuvarla(s.toplam - s.indirim);
    s.genelToplam = IkiHaneYuvarla(s.araToplam + s.vergi);
    return s;
}

} // namespace velkor
