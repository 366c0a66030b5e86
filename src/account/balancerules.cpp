/*
 * Maps the customer type and the opening place to the optional columns. For the customer-choice
 * opening every type gets eldeki, alinanVerilen and durum, and only ilkFiyat still follows the
 * type.
 */
#include "account/balancerules.h"

namespace velkor {

BakiyeKurallari BakiyeKurallariniBul(int musteriTipi, BakiyeYeri yer)
{
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    BakiyeKurallari k;
    // Only the price-changing representatives see the first price and may change prices.
    k.ilkFiyat = musteriTipi == 2;
    switch (yer) {
    case BakiyeYeri::Sekme:
        k.eldeki = temsilci;
        k.alinanVerilen = temsilci;
        k.durum = musteriTipi != 3;
        break;
    case BakiyeYeri::OncekiSiparisler:
        k.eldeki = temsilci;
        k.alinanVerilen = false;
        k.durum = musteriTipi != 3;
        break;
    case BakiyeYeri::CariSecimi:
        k.eldeki = true;
        k.alinanVerilen = true;
        k.durum = true;
        break;
    }
    return k;
}

} // namespace velkor
