/*
 * Returns the basket grid's two column definitions: a centred DURUM column drawn with stock-status
 * icons, and a KALAN number column.
 */
#include "basket/basketcolumns.h"

namespace velkor {

GridColumns SepetKolonlari()
{
    // KALAN has shown and offered both false, so it starts hidden.
    return {
        {.objectName = "cxGridDBTableView1DURUM", .field = "DURUM", .caption = "Durum", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::StockStatus},
        {.objectName = "cxGridDBTableView1KALAN", .field = "KALAN", .caption = "Kalan", .shown = false,
         .offered = false, .alignment = kNumberAlignment},
    };
}

} // namespace velkor
