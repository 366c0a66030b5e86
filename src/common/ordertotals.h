#pragma once
// The totals of an order's lines as the order detail shows them: amounts and discounts summed
// with two-decimal rounding after every line, and the tax fixed at 20 % of the net total
// whatever rates the lines carry.

namespace velkor {

class LocalTable;

struct SiparisToplamlari
{
    double toplam = 0.0;  // T: the lines' TUTAR
    double indirim = 0.0; // I: the lines' INDIRIMTUTAR
    double ara = 0.0;     // N = T − I
    double vergi = 0.0;   // V = round(N × 1.2) − N, not rounded again
    double genel = 0.0;   // G = round(N + V)
};

// Reads TUTAR and INDIRIMTUTAR of every line in table order; an empty value or a missing column
// counts as 0.
SiparisToplamlari SiparisToplamlariHesapla(const LocalTable &sepet);

} // namespace velkor
