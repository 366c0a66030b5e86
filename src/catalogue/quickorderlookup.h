#pragma once
// Looking up a quick order's codes: each code goes to the product search the stock list uses
// (StokAraGetirTolvek, with the code as the search box would send it), and only products whose
// part code, second part code, OEM numbers or barcode equal the code count. The comparison
// ignores case the Turkish way (the dotted and dotless i are one letter, "ş" meets "Ş") and the
// number of blanks between words; a product the search found only because the code is part of a
// longer one does not count.
//
// A line of a previous order is looked up by its part code too, but only its own product (the
// order line's product number) counts: it comes back with today's price and stock status.
//
// No widgets here: lookUpQuickOrderLine runs on a worker with its own call object.

#include "catalogue/quickorderparse.h"

#include <QList>
#include <QString>

namespace velkor {

class LocalTable;
class TServerMethods1Client;
class TSonucBilgisi;

// One product a code matched, with what the preview shows and an add sends.
struct QuickOrderProduct
{
    int stokno = 0;
    QString finishkod;
    QString dpkod;
    QString barkod;
    QString adi;
    QString marka;
    QString model;
    QString indirimyazi;
    int durum = -1; // stock status code; -1 when the row has none
    int kdv = 0;
    int k = 0; // campaign flag
    double fiyat = 0;
    double netfiyat = 0;
    double kdvdahil = 0;
    double ind1 = 0, ind2 = 0, ind3 = 0, ind4 = 0;
};

enum class QuickOrderState {
    Waiting,   // not looked up (yet)
    Found,     // exactly one product
    Ambiguous, // several products; the dealer chooses one
    NotFound,  // no product has the code
    BadLine,   // the line cannot be ordered as written (its quantity, no code)
    Failed,    // the search itself failed (its error is kept)
};

struct QuickOrderItem
{
    QuickOrderLine line;
    int wantedStokno = 0; // a previous order's line: its product number; 0 for a typed code
    QuickOrderState state = QuickOrderState::Waiting;
    QList<QuickOrderProduct> matches; // Found: one; Ambiguous: all, the chosen one at `chosen`
    int chosen = -1;                  // the product that goes to the basket; -1: none yet
    QString message;                  // Failed: the error; BadLine: the line's error; after a send, its outcome
    bool sent = false;                // went into the basket (a second "Sepete Ekle" leaves it out)

    const QuickOrderProduct *product() const
    {
        return chosen >= 0 && chosen < matches.size() ? &matches.at(chosen) : nullptr;
    }
    // Ready to go to the basket: a product is chosen, the line is good and not sent yet.
    bool orderable() const { return product() && line.ok() && !sent; }
};

// A code in the form codes are compared in: Turkish upper case with the i's folded together,
// blanks at the ends dropped and blank runs inside made one blank.
QString quickOrderKey(const QString &code);

// The rows of a search result whose codes equal `code`, one per product number.
QList<int> exactMatchRows(const LocalTable &result, const QString &code);
// The product of a search result row.
QuickOrderProduct productFromRow(const LocalTable &result, int row);

// Applies a search result to an item: Found, Ambiguous or NotFound (by the product number for a
// previous order's line).
void applySearchResult(QuickOrderItem &item, const LocalTable &result);

// Looks the item up with its own call object (a worker's): the code, then for a line split at
// blanks its whole text when the code found nothing. A line that cannot be ordered stays a
// BadLine without a call. A failing call raises to the caller.
void lookUpQuickOrderItem(TServerMethods1Client &client, const TSonucBilgisi &bilgi, QuickOrderItem &item);

} // namespace velkor
