#include "basket/ordersave.h"

#include "server/callshapes.h"
#include "server/session.h"

namespace velkor {

QString SiparisNotu(const QString &aciklama)
{
    return QStringLiteral("\r\n") + aciklama;
}

double EkIndirim(TSiparisSonuc sonuc, const TSiparisIndirimler &D)
{
    switch (sonuc) {
    case sTekCEkim: return D.TekCekimFiyatIskonto;
    case sNakit: return D.NakitFiyatIskonto;
    case sNormal: break;
    }
    return 0.0;
}

bool SiparisiGonder(Session &session, const SiparisSecimi &secim, const TSiparisIndirimler &D, const Pause &pause)
{
    TSonucBilgisi bilgi = session.copy();
    const int carino = session.record().CARINO();
    const int verenid = session.record().Sirano();
    bool kaydedildi = false;
    const bool linked = GuardedCall(
        session.bagc,
        [&](TServerMethods1Client &c) {
            kaydedildi = c.SiparisKaydetTolvek(std::move(bilgi), carino, secim.td, secim.kt,
                                               SiparisNotu(secim.aciklama), verenid, secim.KN,
                                               EkIndirim(secim.sonuc, D), QString());
        },
        pause);
    return linked && kaydedildi;
}

} // namespace velkor
