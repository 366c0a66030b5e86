/*
 * Builds the column list of the documents grid, six entries in display order, each tied to an
 * object name and, for data columns, a field. SIRANO and DOSYAYOL are kept but neither shown nor
 * offered. The button column has no field and cannot be sorted, TUR is drawn by custom code, and
 * ILERI is drawn as a progress bar.
 */
#include "notices/documentcolumns.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

GridColumns DosyaKolonlari()
{
    return {
        {.objectName = "cxGridDBTableViewdosyalarid", .field = "SIRANO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableViewdosyalartur",
         .field = "TUR",
         .caption = "Tür",
         .weight = 79,
         .alignment = Qt::AlignCenter,
         .kind = ColumnKind::Custom},
        {.objectName = "cxGridDBTableViewdosyalarfoo2",
         .field = "ACIKLAMA",
         .caption = "Dosya Açıklama",
         .weight = 522},
        {.objectName = "cxGridDBTableViewdosyalarBUTTON",
         .caption = "İndir",
         .weight = 113,
         .alignment = Qt::AlignCenter,
         .kind = ColumnKind::Button,
         .sortable = false},
        {.objectName = "cxGridDBTableViewdosyalarDOSYAYOL", .field = "DOSYAYOL", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableViewdosyalarYURU",
         .field = "ILERI",
         .caption = "İleri",
         .weight = 250,
         .kind = ColumnKind::Progress},
    };
}

} // namespace velkor
