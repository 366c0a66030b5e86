/*
 * Lists the twelve columns of the collection lines grid, in display order, each bound to its
 * server field name. Six show at first: Tarih, Türü, Cins, Vade, Tutar and Açıklama. EvrakNo, Ref
 * and Saat are only hidden, while Kur, KurTL and Döviz Tutar are hidden and also marked not
 * offered. The three amount columns, Tutar, KurTL and Döviz Tutar, take the number alignment.
 * Açıklama is the only column with a weight set, at 3.
 */
#include "account/collectioncolumns.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

GridColumns TahsilatKolonlari()
{
    // The `field` strings must match the server's field names exactly, including the Turkish
    // letters and the space in "Döviz Tutar".
    return {
        {.objectName = "cxGridDBTableView1Tarih", .field = "Tarih"},
        {.objectName = "cxGridDBTableView1Turu", .field = "Türü"},
        {.objectName = "cxGridDBTableView1Cins", .field = "Cins"},
        {.objectName = "cxGridDBTableView1EvrakNo", .field = "EvrakNo", .shown = false},
        {.objectName = "cxGridDBTableView1Vade", .field = "Vade"},
        {.objectName = "cxGridDBTableView1Tutar", .field = "Tutar", .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1Kur", .field = "Kur", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1KurTL",
         .field = "KurTL",
         .shown = false,
         .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1Aciklama", .field = "Açıklama", .weight = 3},
        {.objectName = "cxGridDBTableView1DovizTutar",
         .field = "Döviz Tutar",
         .shown = false,
         .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1Ref", .field = "Ref", .shown = false},
        {.objectName = "cxGridDBTableView1Saat", .field = "Saat", .shown = false},
    };
}

} // namespace velkor
