#include "account/statementcolumns.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

GridColumns EkstreKolonlari()
{
    // Weights by what the columns hold: a date with its time, the type name and the invoice number
    // get three shares, amounts and the document number two, the currency code and the side marker
    // one, the free text five (one share is about 54 pixels in the 1350-pixel main window).
    return {
        {.objectName = "cxGridDBTableView4CARINO",
         .field = "CARINO",
         .shown = false,
         .offered = false,
         .sortable = false},
        {.objectName = "cxGridDBTableView4TARIH", .field = "TARIH", .caption = "Tarih", .weight = 3, .sortable = false},
        {.objectName = "cxGridDBTableView4TURADI",
         .field = "TURADI",
         .caption = "Tür Adı",
         .weight = 3,
         .sortable = false},
        {.objectName = "cxGridDBTableView4EVRAK",
         .field = "EVRAK",
         .caption = "Evrak No",
         .weight = 2,
         .sortable = false},
        {.objectName = "cxGridDBTableView4GIBFATURANO", .field = "GIBFATURANO", .weight = 3, .sortable = false},
        {.objectName = "cxGridDBTableView4BORC",
         .field = "BORC",
         .caption = "Borç",
         .weight = 2,
         .alignment = kNumberAlignment,
         .sortable = false},
        {.objectName = "cxGridDBTableView4ALACAK",
         .field = "ALACAK",
         .caption = "Alacak",
         .weight = 2,
         .alignment = kNumberAlignment,
         .sortable = false},
        {.objectName = "cxGridDBTableView4KUR", .field = "KUR", .caption = "Kur", .sortable = false},
        {.objectName = "cxGridDBTableView4BAKIYE",
         .field = "BAKIYE",
         .caption = "Bakiye",
         .weight = 2,
         .alignment = kNumberAlignment,
         .sortable = false},
        {.objectName = "cxGridDBTableView4D", .field = "D", .alignment = Qt::AlignCenter, .sortable = false},
        {.objectName = "cxGridDBTableView4IDNO", .field = "IDNO", .shown = false, .offered = false, .sortable = false},
        {.objectName = "cxGridDBTableView4ACIKLAMA",
         .field = "ACIKLAMA",
         .caption = "Açıklama",
         .weight = 5,
         .sortable = false},
    };
}

} // namespace velkor
