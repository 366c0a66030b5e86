#include "account/statementcolumns.h"

namespace velkor {

GridColumns EkstreKolonlari()
{
    return {
        {.objectName = "cxGridDBTableView4CARINO", .field = "CARINO", .shown = false, .offered = false,
         .sortable = false},
        {.objectName = "cxGridDBTableView4TARIH", .field = "TARIH", .caption = "Tarih", .sortable = false},
        {.objectName = "cxGridDBTableView4TURADI", .field = "TURADI", .caption = "Tür Adı", .weight = 2,
         .sortable = false},
        {.objectName = "cxGridDBTableView4EVRAK", .field = "EVRAK", .caption = "Evrak No", .sortable = false},
        {.objectName = "cxGridDBTableView4GIBFATURANO", .field = "GIBFATURANO", .weight = 2, .sortable = false},
        {.objectName = "cxGridDBTableView4BORC", .field = "BORC", .caption = "Borç", .alignment = kNumberAlignment,
         .sortable = false},
        {.objectName = "cxGridDBTableView4ALACAK", .field = "ALACAK", .caption = "Alacak",
         .alignment = kNumberAlignment, .sortable = false},
        {.objectName = "cxGridDBTableView4KUR", .field = "KUR", .caption = "Kur", .sortable = false},
        {.objectName = "cxGridDBTableView4BAKIYE", .field = "BAKIYE", .caption = "Bakiye",
         .alignment = kNumberAlignment, .sortable = false},
        {.objectName = "cxGridDBTableView4D", .field = "D", .alignment = Qt::AlignCenter, .sortable = false},
        {.objectName = "cxGridDBTableView4IDNO", .field = "IDNO", .shown = false, .offered = false,
         .sortable = false},
        {.objectName = "cxGridDBTableView4ACIKLAMA", .field = "ACIKLAMA", .caption = "Açıklama", .weight = 3,
         .sortable = false},
    };
}

} // namespace velkor
