/*
 * Computes a line's amounts in a fixed order, rounding each derived step. Example: price 10,
 * quantity 3, discounts 10 and 5 give gross 30 and net 30 → 27 → 25.65. That makes a unit net of
 * 8.55, a unit price of 10.26 with 20% VAT, and a total of 30.78.
 */
#include "common/lineamounts.h"

#include "common/numbers.h"

namespace velkor {

SatirTutarlari satirTutarlariniHesapla(double fiyat, double miktar, double kdvoran, double ind1, double ind2,
                                       double ind3, double ind4)
{
    SatirTutarlari t;
    const double brut = fiyat * miktar;
    double net = brut;
    for (double d : {ind1, ind2, ind3, ind4}) {
        if (d > 0)
            net = net - net * d / 100;
    }
    t.indirim = brut - net;
    t.net = IkiHaneYuvarla(net);
    t.birimNet = miktar == 0 ? 0.0 : IkiHaneYuvarla(t.net / miktar);
    t.kdvDahilBirim = IkiHaneYuvarla(t.birimNet * (kdvoran / 100 + 1));
    t.genelTutar = IkiHaneYuvarla(t.kdvDahilBirim * miktar);
    return t;
}

} // namespace velkor
