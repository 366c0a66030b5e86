/*
 * Turns the preview's orderable lines into basket calls and makes them. planQuickOrder works from
 * the preview items and the basket table. It indexes the basket by product number and merges the
 * lines of one product into one call. A product already in the basket gets an update call built
 * from the basket line's own values; any other gets an add call built from its search row. It then
 * applies Add or Replace and moves calls over the quantity limit into `skipped`. sendQuickOrder
 * takes that list, makes the calls in order on the given client, and returns one outcome per call
 * at the same index.
 */
#include "catalogue/quickorderbasket.h"

#include "common/async.h"
#include "common/localtable.h"
#include "link/servermethodsclient.h"

#include <QHash>

#include <exception>

namespace velkor {

QList<QuickOrderSend> planQuickOrder(const QList<QuickOrderItem> &items, const LocalTable &basket, int carino,
                                     int verenid, QList<QPair<int, QString>> &skipped, BasketQuantity inBasket)
{
    // The basket line of each product (its first, as the double-click finds it).
    QHash<qint64, int> basketRow;
    // When the basket is not open or has no STOKNO column, the column is -1 and the loop below
    // starts at rowCount, so no row is indexed and every product is planned as an add.
    const int stoknoColumn = basket.isOpen() ? basket.fieldIndex(QStringLiteral("STOKNO")) : -1;
    for (int r = stoknoColumn < 0 ? basket.rowCount() : 0; r < basket.rowCount(); ++r) {
        const qint64 stokno = basket.intValue(r, stoknoColumn);
        // Only a product's first basket row is kept: with product 42 in rows 3 and 7, the update
        // carries row 3's values.
        if (!basketRow.contains(stokno))
            basketRow.insert(stokno, r);
    }

    QList<QuickOrderSend> sends;
    QHash<int, int> sendOfProduct;
    for (int i = 0; i < items.size(); ++i) {
        const QuickOrderItem &item = items.at(i);
        if (!item.orderable())
            continue;
        const QuickOrderProduct &p = *item.product();
        // A negative campaign flag gets no call; the line goes to `skipped` with its reason
        // instead.
        if (p.k < 0) {
            skipped.append({i, QStringLiteral("Ürünün fiyatı yok; ürün penceresinden ekleyin")});
            continue;
        }
        if (const auto found = sendOfProduct.constFind(p.stokno); found != sendOfProduct.constEnd()) {
            QuickOrderSend &s = sends[*found];
            s.items << i;
            s.satir.miktar += item.line.quantity;
            continue;
        }
        QuickOrderSend s;
        s.items << i;
        s.satir.carino = carino;
        s.satir.verenid = verenid;
        s.satir.miktar = item.line.quantity;
        // For a product the basket holds, the update sends stokno 0 with the basket line's stored
        // barcode, name, VAT, price, discounts and SIRANO as K, so only the quantity differs from
        // the basket line.
        if (const auto row = basketRow.constFind(p.stokno); row != basketRow.constEnd()) {
            const int r = *row;
            s.update = true;
            s.oldQuantity = basket.realValue(r, QStringLiteral("MIKTAR"));
            s.satir.stokno = 0;
            s.satir.barkod = basket.textValue(r, QStringLiteral("BARKOD"));
            s.satir.stokadi = basket.textValue(r, QStringLiteral("STOKADI"));
            s.satir.kdv = double(basket.intValue(r, QStringLiteral("KDV")));
            s.satir.fiyat = basket.realValue(r, QStringLiteral("BIRIMFIYAT"));
            s.satir.ind1 = basket.realValue(r, QStringLiteral("INDIRIMORANI1"));
            s.satir.k = int(basket.intValue(r, QStringLiteral("SIRANO")));
            s.satir.ind2 = basket.realValue(r, QStringLiteral("INDIRIMORANI2"));
            s.satir.ind3 = basket.realValue(r, QStringLiteral("INDIRIMORANI3"));
            s.satir.ind4 = basket.realValue(r, QStringLiteral("INDIRIMORANI4"));
        } else {
            s.satir.stokno = p.stokno;
            s.satir.barkod = p.barkod;
            s.satir.stokadi = p.adi;
            s.satir.kdv = double(p.kdv);
            s.satir.fiyat = p.fiyat;
            s.satir.ind1 = p.ind1;
            s.satir.k = p.k;
            s.satir.ind2 = p.ind2;
            s.satir.ind3 = p.ind3;
            s.satir.ind4 = p.ind4;
        }
        // The key is the product number and the value is the call's index in `sends`, which stays
        // valid because calls are only appended here.
        sendOfProduct.insert(p.stokno, int(sends.size()));
        sends << s;
    }
    // Add is applied after merging, so the basket quantity counts once per product: basket 5 plus
    // lines of 2 and 3 gives 10, while Replace leaves 5.
    if (inBasket == BasketQuantity::Add)
        for (QuickOrderSend &s : sends)
            if (s.update)
                s.satir.miktar += s.oldQuantity;
    // Lines of one product that add up past the dialog's largest quantity are not sent at all.
    for (qsizetype s = sends.size() - 1; s >= 0; --s) {
        if (sends[s].satir.miktar <= kQuickOrderMaxQuantity)
            continue;
        // Only an update under Add can pass the limit because of the basket's own quantity; in
        // every other case the lines alone exceed it.
        const QString why = sends[s].update && inBasket == BasketQuantity::Add
            ? QStringLiteral("Sepetteki miktarla toplamı %1 adedi aşıyor")
            : QStringLiteral("Aynı ürünün satırları toplamı %1 adedi aşıyor");
        for (int i : sends[s].items)
            skipped.append({i, why.arg(kQuickOrderMaxQuantity)});
        // The loop walks from the end, so removeAt leaves the calls still to be checked at their
        // indices.
        sends.removeAt(s);
    }
    return sends;
}

QList<QuickOrderSendOutcome> sendQuickOrder(TServerMethods1Client &client, const TSonucBilgisi &bilgi,
                                            const QList<QuickOrderSend> &sends)
{
    // Every outcome starts Pending, so the calls after a break stay Pending and outcome i always
    // belongs to call i.
    QList<QuickOrderSendOutcome> outcomes(sends.size());
    for (qsizetype i = 0; i < sends.size(); ++i) {
        const SepetSatirlari::SatirBilgisi &s = sends.at(i).satir;
        try {
            // Each call gets its own TSonucBilgisi built from `bilgi`, and `update` alone picks
            // SepetGuncelle2 or SepetEkle2 with the same arguments.
            const int r = sends.at(i).update
                ? client.SepetGuncelle2(TSonucBilgisi(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv,
                                        s.fiyat, s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4)
                : client.SepetEkle2(TSonucBilgisi(bilgi), s.carino, s.stokno, s.barkod, s.stokadi, s.miktar, s.kdv,
                                    s.fiyat, s.ind1, s.verenid, s.k, s.ind2, s.ind3, s.ind4);
            // Only an answer of 1 counts as Sent; any other answer is Refused and the loop goes on
            // to the next call.
            outcomes[i].state = r == 1 ? QuickOrderSendState::Sent : QuickOrderSendState::Refused;
        } catch (...) {
            outcomes[i].state = QuickOrderSendState::Failed;
            outcomes[i].error = errorMessage(std::current_exception());
            // A raised error ends the run, so no later call is tried.
            break;
        }
    }
    return outcomes;
}

} // namespace velkor
