/*
 * Turns the session and the dialog's choices into one order record on the UI thread, then sends
 * that record with SiparisKaydetTolvek, passing the note with a leading CR LF and the extra
 * discount earned by the chosen payment.
 */
#include "basket/ordersave.h"

#include "link/servermethodsclient.h"
#include "link/session.h"

namespace velkor {

QString SiparisNotu(const QString &aciklama)
{
    return QStringLiteral("\r\n") + aciklama;
}

double EkIndirim(TSiparisSonuc sonuc, const TSiparisIndirimler &D)
{
    switch (sonuc) {
    case sTekCEkim:
        return D.TekCekimFiyatIskonto;
    case sNakit:
        return D.NakitFiyatIskonto;
    case sNormal:
        break;
    }
    // sNormal, and any value outside the enum, earns no extra discount.
    return 0.0;
}

SiparisKaydi SiparisKaydiHazirla(const Session &session, const SiparisSecimi &secim, const TSiparisIndirimler &D)
{
    return {session.copy(), session.record().CARINO(), session.record().Sirano(), secim, EkIndirim(secim.sonuc, D)};
}

bool SiparisiGonder(TServerMethods1Client &c, SiparisKaydi kayit)
{
    return c.SiparisKaydetTolvek(std::move(kayit.bilgi), kayit.carino, kayit.secim.td, kayit.secim.kt,
                                 SiparisNotu(kayit.secim.aciklama), kayit.verenid, kayit.secim.KN, kayit.ekIndirim,
                                 QString());
}

} // namespace velkor
