/*
 * Lists the previous orders grid's columns in display order. Each object name is
 * "cxGridDBTableView2" followed by the entry's field. CARINO, KUR, KURTL and VERENIDNO are hidden
 * and marked not offered, while CARIKOD and CARIADI are only hidden.
 */
#include "account/previousorderscolumns.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

GridColumns OncekiSiparisKolonlari()
{
    // KURTL, VERGI, NETTUTAR and TUTAR use kNumberAlignment. VERENINNOTU and ALANNOTU wrap their
    // text, and the tab sets both to width 200 after each fit. Entries without a caption are
    // CARINO and VERENIDNO, both hidden and not offered.
    return {
        {.objectName = "cxGridDBTableView2CARINO", .field = "CARINO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView2IDNO", .field = "IDNO", .caption = "Sipariş No"},
        {.objectName = "cxGridDBTableView2TARIH", .field = "TARIH", .caption = "Tarih"},
        {.objectName = "cxGridDBTableView2KUR", .field = "KUR", .caption = "Kur", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView2KURTL",
         .field = "KURTL",
         .caption = "Kur TL",
         .shown = false,
         .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView2VERENIDNO", .field = "VERENIDNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView2KARGO", .field = "KARGO", .caption = "Kargo Türü"},
        {.objectName = "cxGridDBTableView2TESLIM", .field = "TESLIM", .caption = "Teslim"},
        {.objectName = "cxGridDBTableView2VEREN", .field = "VEREN", .caption = "Veren"},
        {.objectName = "cxGridDBTableView2CARIKOD", .field = "CARIKOD", .caption = "Cari Kod", .shown = false},
        {.objectName = "cxGridDBTableView2CARIADI", .field = "CARIADI", .caption = "Cari Adı", .shown = false},
        {.objectName = "cxGridDBTableView2VERGI",
         .field = "VERGI",
         .caption = "Vergi Tutarı",
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView2NETTUTAR",
         .field = "NETTUTAR",
         .caption = "Net Tutar",
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView2TUTAR", .field = "TUTAR", .caption = "Tutar", .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView2DURUM", .field = "DURUM", .caption = "Durum"},
        {.objectName = "cxGridDBTableView2KARGOADI", .field = "KARGOADI", .caption = "Kargo Adı"},
        {.objectName = "cxGridDBTableView2VERENINNOTU",
         .field = "VERENINNOTU",
         .caption = "Verenin Notu",
         .wrap = true},
        {.objectName = "cxGridDBTableView2ALANNOTU", .field = "ALANNOTU", .caption = "Alanın Notu", .wrap = true},
    };
}

} // namespace velkor
