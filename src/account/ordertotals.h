#pragma once
// The totals of an order's lines as the order detail and the balances show them: amounts,
// discounts and the lines' own VAT summed with two-decimal rounding after every line, as the
// basket sums its ticked lines, so an order shows the totals its basket showed.

namespace velkor {

class LocalTable;

struct SiparisToplamlari
{
    double toplam = 0.0;  // T: the lines' TUTAR
    double indirim = 0.0; // I: the lines' INDIRIMTUTAR
    double ara = 0.0;     // N = T − I
    double vergi = 0.0;   // V: the lines' VERGITUTARI (each line at its own rate)
    double genel = 0.0;   // G = round(N + V)
};

// Reads TUTAR, INDIRIMTUTAR and VERGITUTARI of every line in table order; an empty value or a
// missing column counts as 0.
SiparisToplamlari SiparisToplamlariHesapla(const LocalTable &sepet);

} // namespace velkor
