#pragma once
// What a confirmed quick order sends to the basket: for each product one call, the same the
// quantity dialog makes: SepetEkle2 with the product's search row for a product not in the basket,
// SepetGuncelle2 with the basket line's own values and the new quantity for one that is. The new
// quantity is the basket's plus the quick order's (the default: pasting "2" for a line of 5 gives
// 7), or, when the dealer chooses so, the quick order's in its place. Lines that name the same
// product go as one call with their quantities added up.
//
// No widgets: the plan is made on the UI thread from the preview and the basket table, the calls
// run on a worker (sendQuickOrder) and stop at the first call that fails, so the dealer can be
// told exactly which lines went in and which did not.

#include "basket/basketlines.h"
#include "catalogue/quickorderlookup.h"

#include <QList>
#include <QString>

namespace velkor {

class LocalTable;
class TServerMethods1Client;
class TSonucBilgisi;

struct QuickOrderSend
{
    QList<int> items;                   // the preview lines this call stands for
    bool update = false;                // SepetGuncelle2 (the product is in the basket) instead of SepetEkle2
    double oldQuantity = 0;             // the basket line's quantity before (update only)
    SepetSatirlari::SatirBilgisi satir; // the arguments besides the session copy
};

enum class QuickOrderSendState {
    Pending, // not sent (the run stopped before it, or the link could not be opened)
    Sent,    // the server answered 1
    Refused, // the server answered something else
    Failed,  // the call raised an error
};

struct QuickOrderSendOutcome
{
    QuickOrderSendState state = QuickOrderSendState::Pending;
    QString error;
};

// What happens to the quantity of a product the basket already holds.
enum class BasketQuantity {
    Add,     // the quick order's quantity is added to the basket's
    Replace, // the quick order's quantity takes the basket's place
};

// The calls for the orderable items. A product whose lines add up to more than the largest
// quantity, or whose price the dialog would not fill (a campaign flag below 0), gets no call; its
// lines are listed in `skipped` with the reason.
QList<QuickOrderSend> planQuickOrder(const QList<QuickOrderItem> &items, const LocalTable &basket, int carino,
                                     int verenid, QList<QPair<int, QString>> &skipped,
                                     BasketQuantity inBasket = BasketQuantity::Add);

// Sends the calls in order on `client`; the outcome of each. Stops at the first call that raises:
// that one is Failed, the rest stay Pending.
QList<QuickOrderSendOutcome> sendQuickOrder(TServerMethods1Client &client, const TSonucBilgisi &bilgi,
                                            const QList<QuickOrderSend> &sends);

} // namespace velkor
