#include "notices/announcementcolumns.h"

namespace velkor {

GridColumns DuyuruKolonlari()
{
    return {
        {.objectName = "cxGridduyuruBandedDuyuruduyuru", .field = "RESIM", .weight = 0, .alignment = Qt::AlignCenter,
         .kind = ColumnKind::Picture, .resizable = false, .sortable = false},
        {.objectName = "cxGridduyuruBandedDuyurubaslik", .field = "BASLIK", .shown = false, .offered = false,
         .resizable = false, .sortable = false},
        {.objectName = "cxGridduyuruBandedDuyuruarama", .field = "ARAMA", .shown = false, .offered = false,
         .resizable = false, .sortable = false},
    };
}

} // namespace velkor
