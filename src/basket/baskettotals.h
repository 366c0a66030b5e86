#pragma once
// The totals of the ticked basket lines, as the "Toplamlar" group shows them.
//
// Every addition is rounded to two decimals before the next one, so two lines of 10.004 make
// 20.00, not 20.01. The discount and VAT lines are shown only above 1.00.

#include <QString>

namespace velkor {

class LocalTable;

struct SepetToplamlari
{
    double toplam = 0;      // sum of TUTAR
    double indirim = 0;     // sum of INDIRIMTUTAR
    double araToplam = 0;   // toplam - indirim
    double vergi = 0;       // sum of VERGITUTARI
    double genelToplam = 0; // araToplam + vergi
    bool indirimGoster() const { return indirim > 1; }
    bool vergiGoster() const { return vergi > 1; }
};

// Totals over the lines whose SEC is 1; lines with any other SEC are skipped. The table's cursor
// is left where it was.
SepetToplamlari sepetToplamlariniHesapla(const LocalTable &sepet);

} // namespace velkor
