#pragma once
// Saving the ticked basket lines as an order (SiparisKaydetTolvek). The server takes the lines it
// has ticked and leaves the others in the basket. What the order carries is taken from the session
// on the UI thread; the call itself runs wherever its caller puts it (the basket: a worker).

#include "basket/orderpayment.h"
#include "link/records/tsonucbilgisi.h"

#include <QString>

namespace velkor {

class Session;
class TServerMethods1Client;

// What the order carries besides the session.
struct SiparisSecimi
{
    int KN = 0;       // the cargo firm's SIRANO
    int kt = 0;       // cargo type id
    int td = 0;       // delivery type id
    QString aciklama; // the customer's note as typed
    TSiparisSonuc sonuc = sNormal;
};

// The note as it travels: CR LF, then the text (an empty note is CR LF alone).
QString SiparisNotu(const QString &aciklama);
// The extra discount the payment choice earns.
double EkIndirim(TSiparisSonuc sonuc, const TSiparisIndirimler &D);

// One order as it goes to the server.
struct SiparisKaydi
{
    TSonucBilgisi bilgi; // a copy of the session record
    int carino = 0;
    int verenid = 0; // the user's Sirano
    SiparisSecimi secim;
    double ekIndirim = 0.0;
};

// Takes what the order needs from the session (UI thread).
SiparisKaydi SiparisKaydiHazirla(const Session &session, const SiparisSecimi &secim, const TSiparisIndirimler &D);

// Sends the order over `c`. True when the server saved it; an error of the call is thrown.
bool SiparisiGonder(TServerMethods1Client &c, SiparisKaydi kayit);

} // namespace velkor
