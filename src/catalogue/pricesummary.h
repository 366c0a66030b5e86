#pragma once
// The stock grid's "Fiyat Bilgisi" cell: the row's list, campaign, net and VAT-inclusive prices
// on three or four lines, drawn over the row colour where the price columns do not fit.

#include <QColor>
#include <QLocale>
#include <QString>

class QPainter;
class QRect;

namespace velkor {

class LocalTable;

struct FiyatBilgisi
{
    double listeFiyati = 0; // LISTEFIYAT1
    double kampFiyati = 0;  // KAMPFIYAT; 0 when not on campaign
    double netFiyat = 0;    // NETFIYAT
    double kdvDahil = 0;    // KDVDAHIL
};

// The prices of one row of the stock table (missing columns read as 0).
FiyatBilgisi fiyatBilgisiOku(const LocalTable &stok, int row);

// "Liste Fiyatı: …", "Kampanyalı Fiyat: …" (only above 0), "NetFiyat: …", "KDV li Fiyat: …", each
// line ending in CR LF, the amounts as "#,###,##0.00" in `locale`'s separators.
QString fiyatBilgisiMetni(const FiyatBilgisi &fiyat, const QLocale &locale = QLocale());

// The cell's fill: the selection colour, else by the record index (even and odd rows differ).
QColor fiyatBilgisiZemini(bool selected, int recordIndex);

// Fills `cell` and draws the text right-aligned, vertically centred, 10 pixels in from the left
// and right edges, without an ellipsis.
void fiyatBilgisiCiz(QPainter &painter, const QRect &cell, const QString &text, const QColor &fill);

} // namespace velkor
