#include "catalogue/campaigncolumns.h"

namespace velkor {

GridColumns KampanyaliStoklarKolonlari()
{
    return {
        {.objectName = "cxGridDBColumnKALAN", .field = "KALAN", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn49", .field = "ALINANSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn50", .field = "VERILENSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn53", .field = "K", .caption = "Kampanyalı", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Campaign},
        {.objectName = "cxGridDBColumn57", .field = "DURUM", .caption = "Durum", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::StockStatus},
    };
}

} // namespace velkor
