#include "catalogue/newproductscolumns.h"

namespace velkor {

GridColumns YeniStoklarKolonlari()
{
    return {
        {.objectName = "cxGridDBColumn19", .field = "KALAN", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn22", .field = "ALINANSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn23", .field = "VERILENSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView5K", .field = "K", .caption = "Kampanyalı", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::CampaignOnly},
        {.objectName = "cxGridDBTableView5KAMPFIYAT", .field = "KAMPFIYAT", .caption = "Kampanyalı Fiyatı",
         .weight = 2, .alignment = kNumberAlignment},
    };
}

} // namespace velkor
