/*
 * Lists the three announcement grid columns by field. RESIM is a centred picture with weight 0
 * that cannot be resized or sorted. BASLIK and ARAMA stay hidden and out of the column chooser.
 */
#include "notices/announcementcolumns.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

GridColumns DuyuruKolonlari()
{
    return {
        {.objectName = "cxGridduyuruBandedDuyuruduyuru",
         .field = "RESIM",
         .weight = 0,
         .alignment = Qt::AlignCenter,
         .kind = ColumnKind::Picture,
         .resizable = false,
         .sortable = false},
        {.objectName = "cxGridduyuruBandedDuyurubaslik",
         .field = "BASLIK",
         .shown = false,
         .offered = false,
         .resizable = false,
         .sortable = false},
        {.objectName = "cxGridduyuruBandedDuyuruarama",
         .field = "ARAMA",
         .shown = false,
         .offered = false,
         .resizable = false,
         .sortable = false},
    };
}

} // namespace velkor
