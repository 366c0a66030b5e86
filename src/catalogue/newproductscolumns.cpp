/*
 * Lists the new products grid's columns in order. Each one ties a field of the YENILER table to an
 * object name, a caption, a weight, an alignment and whether it is shown or offered. Of the 31
 * columns, 11 start shown and eight are hidden with .offered = false, and the campaign flag K is
 * the only status icon column.
 */
#include "catalogue/newproductscolumns.h"

namespace velkor {
namespace {

// Alignment of every text column; number columns use kNumberAlignment.
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Builds a fresh list on each call, which NewProductsScreen passes on with cxGridDBColumn1, the
// OEM1 column, as its named column. The shown weights add to 21: ADI has 3, BIRIM and K have 1
// each, and the other eight have 2.
GridColumns YeniStoklarKolonlari()
{
    // Unlike the campaign grid, there is no picture, new or stock-status column, and K uses the
    // CampaignOnly icon set. The list and campaign prices show as LISTEFIYAT1 and KAMPFIYAT, while
    // FIYAT is hidden as Liste Fiyatı2, yet the basket's add dialog still takes its unit price
    // from FIYAT. STOK_STOKNO is hidden and unoffered, but ListedenSepete finds the product by it
    // and does nothing when the table lacks it.
    return {
        {.objectName = "cxGridDBColumn1", .field = "OEM1", .caption = "Oem1", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn2", .field = "OEM2", .caption = "Oem2", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn3", .field = "OEM3", .caption = "Oem3", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn5", .field = "BARKOD", .caption = "Barkod", .weight = 2, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn8", .field = "FINISHKOD", .caption = "Finish Kod", .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn4", .field = "ADI", .caption = "Açıklama", .weight = 3, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn6", .field = "OEM4", .caption = "Oem4", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn7", .field = "STOK_STOKNO", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn9", .field = "URETICIKODU", .caption = "Üretici Kod", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn10", .field = "BARKOD_BARKODNO", .shown = false, .offered = false, .weight = 1,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn11", .field = "DIGERADI", .caption = "Diğer Adı", .shown = false, .weight = 3,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn12", .field = "DPKOD", .shown = false, .offered = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn13", .field = "OEMNO", .caption = "Oem No", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn14", .field = "BIRIM", .caption = "Birim", .weight = 1, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn15", .field = "MARKA", .caption = "Marka", .weight = 2, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn16", .field = "MODEL", .caption = "Model", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn17", .field = "ANAGRUP", .caption = "Ana Grup", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn18", .field = "OZELKOD", .caption = "Özel Kod", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn19", .field = "KALAN", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn20", .field = "PKOD", .shown = false, .offered = false, .weight = 1,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn21", .field = "KDV", .shown = false, .weight = 1, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn22", .field = "ALINANSIPARIS", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn23", .field = "VERILENSIPARIS", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn24", .field = "FIYAT", .caption = "Liste Fiyatı2", .shown = false, .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView5K", .field = "K", .caption = "Kampanyalı", .weight = 1,
         .alignment = Qt::AlignCenter, .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::CampaignOnly},
        {.objectName = "cxGridDBTableView5LISTEFIYAT1", .field = "LISTEFIYAT1", .caption = "Liste Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView5KAMPFIYAT", .field = "KAMPFIYAT", .caption = "Kampanyalı Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableView5INDIRIMYAZI", .field = "INDIRIMYAZI", .caption = "Indirim Oran", .weight = 2,
         .alignment = Qt::AlignCenter, .wrap = true},
        {.objectName = "cxGridDBColumn27", .field = "INDIRIM", .caption = "İndirim Oran", .shown = false,
         .offered = false, .weight = 1, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn28", .field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn29", .field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 2,
         .alignment = kNumberAlignment},
    };
}

} // namespace velkor
