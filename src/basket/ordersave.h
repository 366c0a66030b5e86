#pragma once
// Saving the ticked basket lines as an order (SiparisKaydetTolvek) over the shared connection,
// on the UI thread. The server takes the lines it has ticked and leaves the others in the basket.

#include "basket/orderpayment.h"
#include "common/linkcheck.h"

#include <QString>

namespace velkor {

class Session;

// What the order carries besides the session.
struct SiparisSecimi
{
    int KN = 0;        // the cargo firm's SIRANO
    int kt = 0;        // cargo type id
    int td = 0;        // delivery type id
    QString aciklama;  // the customer's note as typed
    TSiparisSonuc sonuc = sNormal;
};

// The note as it travels: CR LF, then the text (an empty note is CR LF alone).
QString SiparisNotu(const QString &aciklama);
// The extra discount the payment choice earns.
double EkIndirim(TSiparisSonuc sonuc, const TSiparisIndirimler &D);

// Sends the order. False when the link could not be opened (the link box has been shown) or the
// server did not save it; an error of the call is thrown.
bool SiparisiGonder(Session &session, const SiparisSecimi &secim, const TSiparisIndirimler &D,
                    const Pause &pause = defaultPause);

} // namespace velkor
