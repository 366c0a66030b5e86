/*
 * Lists the campaign grid's columns in order. Each one ties a field of the campaign table to an
 * object name, a caption, a weight, an alignment and whether it is shown or offered. Of the 33
 * columns, 14 start shown, eight are hidden with .offered = false, and four draw status icons
 * instead of text.
 */
#include "catalogue/campaigncolumns.h"

namespace velkor {
namespace {

// Left-aligned and vertically centred, used by every text column; number columns use
// kNumberAlignment.
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Builds a fresh list on each call, which CampaignProductsScreen passes on, naming
// cxGridDBColumn25 (OEM1) as well. The shown columns' weights add to 24: ADI has 3, RESIM, BIRIM,
// Y, K and DURUM have 1 each, and the other eight have 2.
GridColumns KampanyaliStoklarKolonlari()
{
    // FIYAT is captioned as the campaign price and ESKIFIYAT as the list price, and the basket's
    // add dialog takes its unit price from FIYAT, so a campaign row is offered at the campaign
    // price. STOK_STOKNO stays hidden and unoffered, yet it is the field ListedenSepete finds the
    // product by. INDIRIM and INDIRIMYAZI both carry the caption İndirim Oran, but only
    // INDIRIMYAZI is shown; it is the same text the dialog puts after its discount caption.
    return {
        {.objectName = "cxGridDBColumn25", .field = "OEM1", .caption = "Oem1", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn26", .field = "OEM2", .caption = "Oem2", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn30", .field = "OEM3", .caption = "Oem3", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn32", .field = "BARKOD", .caption = "Barkod", .weight = 2, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn35", .field = "FINISHKOD", .caption = "Finish Kod", .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn31", .field = "ADI", .caption = "Açıklama", .weight = 3, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn33", .field = "OEM4", .caption = "Oem4", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumnSTOK_STOKNO", .field = "STOK_STOKNO", .shown = false, .offered = false,
         .weight = 1, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableViewkampanyaliRESIM", .field = "RESIM", .caption = "Resim", .weight = 1,
         .alignment = Qt::AlignCenter, .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Picture},
        {.objectName = "cxGridDBColumn36", .field = "URETICIKODU", .caption = "Üretici Kod", .shown = false,
         .weight = 2, .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn37", .field = "BARKOD_BARKODNO", .shown = false, .offered = false, .weight = 1,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn38", .field = "DIGERADI", .caption = "Diğer Adı", .shown = false, .weight = 3,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn39", .field = "DPKOD", .shown = false, .offered = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn40", .field = "OEMNO", .caption = "Oem No", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn41", .field = "BIRIM", .caption = "Birim", .weight = 1, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn42", .field = "MARKA", .caption = "Marka", .weight = 2, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGridDBColumn43", .field = "MODEL", .caption = "Model", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn44", .field = "ANAGRUP", .caption = "Ana Grup", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn45", .field = "OZELKOD", .caption = "Özel Kod", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumnKALAN", .field = "KALAN", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn47", .field = "PKOD", .shown = false, .offered = false, .weight = 1,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGridDBColumn48", .field = "KDV", .shown = false, .weight = 1, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn49", .field = "ALINANSIPARIS", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn50", .field = "VERILENSIPARIS", .shown = false, .offered = false, .weight = 1,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableViewkampanyaliESKIFIYAT", .field = "ESKIFIYAT", .caption = "Liste Fiyatı",
         .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn51", .field = "FIYAT", .caption = "Kampanyalı Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn52", .field = "Y", .caption = "Yeni", .weight = 1, .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::New},
        {.objectName = "cxGridDBColumn53", .field = "K", .caption = "Kampanyalı", .weight = 1,
         .alignment = Qt::AlignCenter, .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Campaign},
        {.objectName = "cxGridDBColumn54", .field = "INDIRIM", .caption = "İndirim Oran", .shown = false,
         .offered = false, .weight = 1, .alignment = kNumberAlignment},
        {.objectName = "cxGridDBTableViewkampanyaliINDIRIMYAZI", .field = "INDIRIMYAZI", .caption = "İndirim Oran",
         .weight = 2, .alignment = Qt::AlignCenter, .wrap = true},
        {.objectName = "cxGridDBColumn55", .field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn56", .field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGridDBColumn57", .field = "DURUM", .caption = "Durum", .weight = 1,
         .alignment = Qt::AlignCenter, .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::StockStatus},
    };
}

} // namespace velkor
