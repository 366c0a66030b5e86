/*
 * Reads one stock row's four prices, turns them into the text of the "Fiyat Bilgisi" cell, and
 * paints that text over a row-dependent fill. A caller reads the prices with fiyatBilgisiOku,
 * formats them with fiyatBilgisiMetni, picks the fill with fiyatBilgisiZemini and draws with
 * fiyatBilgisiCiz. The functions share no state.
 */
#include "catalogue/pricesummary.h"

#include "common/localtable.h"
#include "common/numbers.h"

#include <QFont>
#include <QPainter>
#include <QRect>

namespace velkor {

FiyatBilgisi fiyatBilgisiOku(const LocalTable &stok, int row)
{
    // A row outside the table, including -1 and any row of an empty table, gives all four prices
    // as 0.
    if (row < 0 || row >= stok.rowCount())
        return {};
    return {stok.realValue(row, QStringLiteral("LISTEFIYAT1")), stok.realValue(row, QStringLiteral("KAMPFIYAT")),
            stok.realValue(row, QStringLiteral("NETFIYAT")), stok.realValue(row, QStringLiteral("KDVDAHIL"))};
}

QString fiyatBilgisiMetni(const FiyatBilgisi &fiyat, const QLocale &locale)
{
    const QString pattern = QLatin1String(kMoneyPattern);
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Liste Fiyatı: ") + formatNumber(fiyat.listeFiyati, pattern, locale) + crlf;
    // A zero or negative campaign price drops this line, so the text has three lines instead of
    // four.
    if (fiyat.kampFiyati > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + formatNumber(fiyat.kampFiyati, pattern, locale) + crlf;
    text += QStringLiteral("NetFiyat: ") + formatNumber(fiyat.netFiyat, pattern, locale) + crlf;
    text += QStringLiteral("KDV li Fiyat: ") + formatNumber(fiyat.kdvDahil, pattern, locale) + crlf;
    return text;
}

QColor fiyatBilgisiZemini(bool selected, int recordIndex)
{
    if (selected)
        return QColor(213, 232, 255);
    // Even record indexes get the bluish fill and odd ones the pale yellow, e.g. index 4 gives
    // (242, 246, 251) and index 5 gives (251, 251, 243).
    return recordIndex % 2 == 0 ? QColor(242, 246, 251) : QColor(251, 251, 243);
}

void fiyatBilgisiCiz(QPainter &painter, const QRect &cell, const QString &text, const QColor &fill)
{
    // The save and restore pair keeps the caller's font and pen for the next cell.
    painter.save();
    painter.fillRect(cell, fill);
    // Lines end in CR LF; the painter breaks at LF, a lone CR would show as a box.
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    // Dropping the final line break keeps it from adding an empty last line, which would move the
    // centred block upward.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    // Four lines of label and amount fit the narrow column in a plain, small face.
    QFont font = painter.font();
    font.setBold(false);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    // The text rectangle is the cell narrowed by 10 pixels on each side.
    painter.drawText(cell.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, lines);
    painter.restore();
}

} // namespace velkor
