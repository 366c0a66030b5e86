#pragma once
// Which optional columns and menu items the open-order balances window shows, by the session's
// customer type and by where the window was opened.

namespace velkor {

enum class BakiyeYeri {
    Sekme,            // embedded in the "Bakiyeler" tab
    OncekiSiparisler, // modal from the previous orders tab
    CariSecimi,       // modal from a representative's customer choice
};

struct BakiyeKurallari
{
    bool ilkFiyat = false;      // `ILKFIYAT` and the "Fiyat Değiştir" item
    bool eldeki = false;        // `ELDEKI`
    bool alinanVerilen = false; // `ALINANSIPARIS` and `VERILENSIPARIS`
    bool durum = true;          // `DURUM`
};

BakiyeKurallari BakiyeKurallariniBul(int musteriTipi, BakiyeYeri yer);

} // namespace velkor
