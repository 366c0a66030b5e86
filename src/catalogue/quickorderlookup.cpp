/*
 * Turns one quick order line into a looked-up item. lookUpQuickOrderItem sends the code to the
 * product search, requires IND1 in the result, and passes it to applySearchResult. That keeps
 * either the row of the wanted product number or the rows exactMatchRows finds by comparing keys
 * over up to eight code columns, and sets the state from how many products remain. When a code
 * finds nothing, the line is searched again, first as its whole text with quantity 1, then without
 * its last word; a retry that also finds nothing puts the line back as written.
 */
#include "catalogue/quickorderlookup.h"

#include "catalogue/searchtext.h"
#include "common/localtable.h"
#include "link/servermethodsclient.h"
#include "ui/incrementalsearch.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace velkor {

namespace {

// The columns whose value a code may equal.
const QStringList &codeColumns()
{
    // Built once, and only the columns the result actually has are compared.
    static const QStringList columns = {QStringLiteral("FINISHKOD"), QStringLiteral("DPKOD"), QStringLiteral("OEM1"),
                                        QStringLiteral("OEM2"),      QStringLiteral("OEM3"),  QStringLiteral("OEM4"),
                                        QStringLiteral("OEMNO"),     QStringLiteral("BARKOD")};
    return columns;
}

} // namespace

QString quickOrderKey(const QString &code)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Blanks are trimmed and runs collapsed before searchKey, so "TO  10140 " and "TO 10140" give
    // the same key.
    return searchKey(code.trimmed().replace(blanks, QStringLiteral(" ")));
}

QList<int> exactMatchRows(const LocalTable &result, const QString &code)
{
    QList<int> rows;
    const QString key = quickOrderKey(code);
    // An empty or blank code matches nothing, rather than every row with an empty code cell.
    if (key.isEmpty())
        return rows;
    QList<int> columns;
    for (const QString &name : codeColumns())
        if (const int c = result.fieldIndex(name); c >= 0)
            columns << c;
    const int stoknoColumn = result.fieldIndex(QStringLiteral("STOK_STOKNO"));
    QSet<qint64> seen;
    for (int r = 0; r < result.rowCount(); ++r) {
        for (int c : columns) {
            if (quickOrderKey(result.textValue(r, c)) != key)
                continue;
            // Rows are deduplicated by product number; without a STOK_STOKNO column each row
            // counts as its own product.
            const qint64 stokno = stoknoColumn < 0 ? r : result.intValue(r, stoknoColumn);
            if (!seen.contains(stokno)) {
                seen.insert(stokno);
                rows << r;
            }
            // The first equal column is enough, so a row whose FINISHKOD and BARKOD both equal the
            // code is taken once.
            break;
        }
    }
    return rows;
}

QuickOrderProduct productFromRow(const LocalTable &t, int row)
{
    QuickOrderProduct p;
    p.stokno = int(t.intValue(row, QStringLiteral("STOK_STOKNO")));
    p.finishkod = t.textValue(row, QStringLiteral("FINISHKOD"));
    p.dpkod = t.textValue(row, QStringLiteral("DPKOD"));
    p.barkod = t.textValue(row, QStringLiteral("BARKOD"));
    p.adi = t.textValue(row, QStringLiteral("ADI"));
    p.marka = t.textValue(row, QStringLiteral("MARKA"));
    p.model = t.textValue(row, QStringLiteral("MODEL"));
    p.indirimyazi = t.textValue(row, QStringLiteral("INDIRIMYAZI"));
    // A NULL status becomes -1, keeping it apart from status 0.
    p.durum = t.isNull(row, QStringLiteral("DURUM")) ? -1 : int(t.intValue(row, QStringLiteral("DURUM")));
    p.kdv = int(t.intValue(row, QStringLiteral("KDV")));
    p.k = int(t.intValue(row, QStringLiteral("K")));
    p.fiyat = t.realValue(row, QStringLiteral("FIYAT"));
    p.netfiyat = t.realValue(row, QStringLiteral("NETFIYAT"));
    p.kdvdahil = t.realValue(row, QStringLiteral("KDVDAHIL"));
    p.ind1 = t.realValue(row, QStringLiteral("IND1"));
    p.ind2 = t.realValue(row, QStringLiteral("IND2"));
    p.ind3 = t.realValue(row, QStringLiteral("IND3"));
    p.ind4 = t.realValue(row, QStringLiteral("IND4"));
    return p;
}

void applySearchResult(QuickOrderItem &item, const LocalTable &result)
{
    // The previous matches, choice and message are cleared, so a repeated lookup starts fresh.
    item.matches.clear();
    item.chosen = -1;
    item.message.clear();
    // For a previous order's line, only its own product counts, even when other products share the
    // code; a result without STOK_STOKNO leaves it NotFound.
    if (item.wantedStokno > 0) {
        const int c = result.fieldIndex(QStringLiteral("STOK_STOKNO"));
        for (int r = 0; c >= 0 && r < result.rowCount(); ++r) {
            if (result.intValue(r, c) == item.wantedStokno) {
                item.matches << productFromRow(result, r);
                break;
            }
        }
    } else {
        for (int r : exactMatchRows(result, item.line.code))
            item.matches << productFromRow(result, r);
    }
    if (item.matches.isEmpty()) {
        item.state = QuickOrderState::NotFound;
    } else if (item.matches.size() == 1) {
        item.state = QuickOrderState::Found;
        // A single match is chosen at once, while Ambiguous leaves chosen at -1 until the dealer
        // picks one.
        item.chosen = 0;
    } else {
        item.state = QuickOrderState::Ambiguous;
    }
}

void lookUpQuickOrderItem(TServerMethods1Client &client, const TSonucBilgisi &bilgi, QuickOrderItem &item)
{
    // A line that failed parsing costs no call.
    if (!item.line.ok()) {
        item.state = QuickOrderState::BadLine;
        item.message = item.line.error;
        return;
    }
    auto search = [&] {
        LocalTable result(QStringLiteral("stok"));
        client.StokAraGetirTolvek(AramaMetni(item.line.code), TSonucBilgisi(bilgi), result);
        // The stock list's own rule: a result without IND1 is no search result.
        if (!result.hasField(QStringLiteral("IND1")))
            throw std::runtime_error("Arama sonucu beklenen biçimde değil (IND1 yok).");
        applySearchResult(item, result);
    };
    search();
    if (item.state == QuickOrderState::NotFound && !item.line.wholeLine.isEmpty()) {
        // "7712 345 678" read as code "7712 345" and quantity 678 found nothing: the whole text,
        // with the quantity 1, is the code.
        const QuickOrderLine asWritten = item.line;
        item.line.code = item.line.wholeLine;
        item.line.quantity = 1;
        item.line.wholeLine.clear();
        search();
        if (item.state == QuickOrderState::NotFound)
            item.line = asWritten;
    }
    if (item.state == QuickOrderState::NotFound && !item.line.lastWord.isEmpty()) {
        // "TO-10140 abc": no code has the whole text, but the words before "abc" are one: the
        // line names that product with a quantity that cannot be read.
        const QuickOrderLine asWritten = item.line;
        // For code "TO-10140 abc" with last word "abc", 12 - 3 = 9 characters remain, "TO-10140 ",
        // which trims to "TO-10140".
        item.line.code = item.line.code.left(item.line.code.size() - item.line.lastWord.size()).trimmed();
        item.line.lastWord.clear();
        search();
        if (item.state == QuickOrderState::NotFound) {
            item.line = asWritten;
        } else {
            // The product was found, but the dropped word is reported as an unreadable quantity.
            // The item keeps its matches while its state becomes BadLine with that error.
            item.line.error = quickOrderBadQuantity(asWritten.lastWord);
            item.state = QuickOrderState::BadLine;
            item.message = item.line.error;
        }
    }
}

} // namespace velkor
