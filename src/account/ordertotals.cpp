/*
 * Totals an order's lines in table order. The running amount, discount and VAT sums are each
 * rounded to two decimals after every line, and the net and grand totals are then derived from
 * those rounded sums.
 */
#include "account/ordertotals.h"

#include "common/localtable.h"
#include "common/numbers.h"

namespace velkor {

SiparisToplamlari SiparisToplamlariHesapla(const LocalTable &sepet)
{
    SiparisToplamlari s;
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    const int vergi = sepet.fieldIndex(QStringLiteral("VERGITUTARI"));
    // A column missing from the table, whose fieldIndex is negative, adds 0 on every row.
    auto value = [&sepet](int row, int column) { return column < 0 ? 0.0 : sepet.realValue(row, column); };
    for (int row = 0; row < sepet.rowCount(); ++row) {
        s.toplam = IkiHaneYuvarla(s.toplam + value(row, tutar));
        s.indirim = IkiHaneYuvarla(s.indirim + value(row, indirim));
        s.vergi = IkiHaneYuvarla(s.vergi + value(row, vergi));
    }
    s.ara = IkiHaneYuvarla(s.toplam - s.indirim);
    s.genel = IkiHaneYuvarla(s.ara + s.vergi);
    return s;
}

} // namespace velkor
