#pragma once
// The amounts of one basket or order line, computed the one way the product dialog previews them
// and the distributor stores them: the gross amount less four successive discounts, the net
// rounded to two decimals, the net unit price from it, the VAT-inclusive unit price from that, and
// the line total from the rounded VAT-inclusive unit price. The client's previews and the
// reference server share this, so what a dialog shows is what the basket line gets.

namespace velkor {

struct SatirTutarlari
{
    double indirim = 0;       // discount amount, not rounded
    double net = 0;           // net line amount, rounded
    double birimNet = 0;      // net unit price, rounded (0 for a quantity of 0)
    double kdvDahilBirim = 0; // VAT-inclusive unit price, rounded
    double genelTutar = 0;    // the line total, from the rounded VAT-inclusive unit price
};

// A discount rate of 0 or below is skipped; the rates compound in order.
SatirTutarlari satirTutarlariniHesapla(double fiyat, double miktar, double kdvoran, double ind1, double ind2,
                                       double ind3, double ind4);

} // namespace velkor
