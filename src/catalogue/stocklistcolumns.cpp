#include "catalogue/stocklistcolumns.h"

namespace velkor {

GridColumns StokListesiKolonlari()
{
    return {
        {.objectName = "cxGrid1DBTableView1DURUM", .field = "DURUM", .caption = "Durum", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::StockStatus},
        {.objectName = "cxGrid1DBTableView1KALAN", .field = "KALAN", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1ALINANSIPARIS", .field = "ALINANSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1VERILENSIPARIS", .field = "VERILENSIPARIS", .shown = false,
         .offered = false, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1KAMPFIYAT", .field = "KAMPFIYAT", .caption = "Kampanyalı Fiyat", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1K", .field = "K", .caption = "Kampanyalı", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Campaign},
    };
}

} // namespace velkor
