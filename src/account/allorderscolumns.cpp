/*
 * Supplies the column list of the all-orders grid as one table of designated initializers, which
 * the GridHost built by Ttumsiparisler consumes. Each entry binds a grid object name to a table
 * field and may set its caption, width weight, alignment, wrapping, whether it starts shown and
 * whether it is offered at all. Seventeen columns start shown. Fifteen more, from TARIH to PKOD,
 * start hidden but offered. All the rest, from SIRANO on, are neither shown nor offered. The
 * opener in allorders.cpp changes only ELDEKI and DURUM, by customer type.
 */
#include "account/allorderscolumns.h"

namespace velkor {

// The seventeen columns shown by default add up to 51 shares, counting KDV and DURUM at one each
// as the comment below gives. Showing ELDEKI for types 1 and 2 adds 2, making 53, and hiding DURUM
// for type 3 leaves 50. The IDNO field is listed twice under different object names, and OEM3
// comes before OEM2. The order of the entries, not the field names, fixes the order of the columns
// in the grid.
GridColumns TumSiparisKolonlari()
{
    // Weights by what the columns hold, so that the codes, the dates and the amounts read whole in
    // the window on a 1366-pixel screen (one share is then about 23 pixels): a date with its time
    // six shares, a barcode five, the description seven, the other codes and the amounts three, the
    // quantities, the discount rate and the user two, the VAT rate and the status icon one. The
    // codes wrap: an OEM number goes on two lines, and a code too wide for a narrower window is
    // drawn smaller instead of cut.
    return {
        {.objectName = "cxGridDBTableView1VERILISTARIHI", .field = "VERILISTARIHI", .caption = "Sipariş Tarihi", .weight = 6},
        {.objectName = "cxGridDBTableView1BARKOD", .field = "BARKOD", .caption = "Barkod", .weight = 5, .wrap = true},
        {.objectName = "cxGridDBTableView1FINISHKOD", .field = "FINISHKOD", .caption = "FinishKod", .weight = 3, .wrap = true},
        {.objectName = "cxGridDBTableView1OEMNO", .field = "OEMNO", .caption = "OEMNo", .weight = 3, .wrap = true},
        {.objectName = "cxGridDBTableView1STOKADI", .field = "STOKADI", .caption = "Stok Açıklama", .weight = 7},
        {.objectName = "cxGridDBTableView1MIKTAR", .field = "MIKTAR", .caption = "Miktar", .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1BIRIMFIYAT", .field = "BIRIMFIYAT", .caption = "Birim Fiyat", .weight = 3, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1TUTAR", .field = "TUTAR", .caption = "Tutar", .weight = 3, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1INDIRIMORANI1", .field = "INDIRIMORANI1", .caption = "İn.Oranı%", .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1NETBIRIMFIYAT", .field = "NETBIRIMFIYAT", .caption = "Net Fiyat", .weight = 3, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1KDV", .field = "KDV", .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1VERGITUTARI", .field = "VERGITUTARI", .caption = "Vergi Tutarı", .weight = 3, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1NETTUTAR", .field = "NETTUTAR", .caption = "Net Tutar", .weight = 3, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1VEREN", .field = "VEREN", .caption = "Veren", .weight = 2},
        {.objectName = "cxGridDBTableView1TESLIMEDILEN", .field = "TESLIMEDILEN", .caption = "Teslim Edilen", .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1KALAN", .field = "KALAN", .caption = "Kalan Bakiye", .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView1DURUM", .field = "DURUM", .caption = "Durum", .alignment = Qt::AlignCenter, .kind = ColumnKind::StatusIcon},
        {.objectName = "cxGridDBTableView1TARIH", .field = "TARIH", .caption = "Tarih", .shown = false, .weight = 5},
        {.objectName = "cxGridDBTableView1KUR", .field = "KUR", .caption = "Kur", .shown = false},
        {.objectName = "cxGridDBTableView1SAAT", .field = "SAAT", .caption = "Saat", .shown = false, .weight = 2},
        {.objectName = "cxGridDBTableView1ACIKLAMA", .field = "ACIKLAMA", .caption = "Açıklama", .shown = false, .weight = 5},
        {.objectName = "cxGridDBTableView1OEM1", .field = "OEM1", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1OEM3", .field = "OEM3", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1OEM2", .field = "OEM2", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1OEM4", .field = "OEM4", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1DIGERADI", .field = "DIGERADI", .shown = false, .weight = 5},
        {.objectName = "cxGridDBTableView1DPKOD", .field = "DPKOD", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1MARKA", .field = "MARKA", .caption = "Marka", .shown = false, .weight = 2},
        {.objectName = "cxGridDBTableView1MODEL", .field = "MODEL", .caption = "Model", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1ANAGRUP", .field = "ANAGRUP", .caption = "Ana Grup", .shown = false, .weight = 3},
        {.objectName = "cxGridDBTableView1OZELKOD", .field = "OZELKOD", .caption = "Özel Kod", .shown = false, .weight = 2},
        {.objectName = "cxGridDBTableView1PKOD", .field = "PKOD", .shown = false, .weight = 2},
        {.objectName = "cxGridDBTableView1SIRANO", .field = "SIRANO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1SIPARISNO", .field = "SIPARISNO", .caption = "Sipariş No", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1AKTAR", .field = "AKTAR", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1STOKNO", .field = "STOKNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1ILKFIYAT", .field = "ILKFIYAT", .caption = "İlk Fiyat", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1INDIRIMORANI2", .field = "INDIRIMORANI2", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1INDIRIMORANI3", .field = "INDIRIMORANI3", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1INDIRIMTUTAR", .field = "INDIRIMTUTAR", .caption = "İndirim Tutar", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1KURTL", .field = "KURTL", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1VERENIDNO", .field = "VERENIDNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1TESLIMID", .field = "TESLIMID", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1KARGOID", .field = "KARGOID", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1IDNO", .field = "IDNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1IDNO2", .field = "IDNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1VERENSIRANO", .field = "VERENSIRANO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1CARIKOD", .field = "CARIKOD", .caption = "Cari Kod", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1CARIADI", .field = "CARIADI", .caption = "Cari Adı", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1STOK_STOKNO", .field = "STOK_STOKNO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1URETICIKODU", .field = "URETICIKODU", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1TESLIM", .field = "TESLIM", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1KARGO", .field = "KARGO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1STOKHAR_NO", .field = "STOKHAR_NO", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1ELDEKI", .field = "ELDEKI", .caption = "Eldeki", .shown = false, .offered = false, .weight = 2},
        {.objectName = "cxGridDBTableView1ALINANSIPARIS", .field = "ALINANSIPARIS", .shown = false, .offered = false},
        {.objectName = "cxGridDBTableView1VERILENSIPARIS", .field = "VERILENSIPARIS", .shown = false, .offered = false},
    };
}

} // namespace velkor
