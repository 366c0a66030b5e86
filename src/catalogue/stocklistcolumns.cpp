/*
 * Builds the stock list grid's columns as one braced list of designated initializers. Each entry
 * sets only the fields where it differs from the column type's defaults, and the rest keep those
 * defaults. The fields must be named in the type's declaration order, or the list will not
 * compile. Text columns share kText and wrap. Number columns use kNumberAlignment and never wrap.
 * INDIRIMYAZI is the only centred column that wraps. StatusIcon and Custom entries leave the
 * drawing of the cell to their kind rather than to a plain field value.
 */
#include "catalogue/stocklistcolumns.h"

namespace velkor {
namespace {

// Texts wrap inside their cells and stand in the middle of the row's height.
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Each call builds a new list from the initializer below. An objectName does not always follow
// from its field. The TEKCEKIMFIYAT and NAKITFIYAT entries end in TekCekim and Nakit. The price
// summary takes its name from kFiyatBilgisiKolonu in the header, so that any other code using the
// constant names the same column. Code that finds a column by name must use these strings exactly
// as written, not derive them from the field.
GridColumns StokListesiKolonlari()
{
    // Eight entries set offered = false, and each of them is also hidden; six of those have no
    // caption. DPKOD is the only entry that sets a minWidth (404) and turns resizing off.
    // LISTEFIYAT1 and FIYAT share the caption Liste Fiyatı, with FIYAT hidden, so the caption
    // alone cannot tell them apart. Each of the four StatusIcon entries is centred and names its
    // own StatusIconSet. The Custom price summary has no field and cannot be sorted. Entries that
    // set no weight keep the type's default weight.
    return {
        {.objectName = "cxGrid1DBTableView1DURUM", .field = "DURUM", .caption = "Durum", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::StockStatus},
        {.objectName = "cxGrid1DBTableView1OEM1", .field = "OEM1", .caption = "Oem1", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1OEM2", .field = "OEM2", .caption = "Oem2", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1OEM3", .field = "OEM3", .caption = "Oem3", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1BARKOD", .field = "BARKOD", .caption = "Barkod", .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1FINISHKOD", .field = "FINISHKOD", .caption = "Parça Kod", .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1DPKOD", .field = "DPKOD", .caption = "Parça Kod2", .weight = 2,
         .alignment = kText, .wrap = true, .minWidth = 404, .resizable = false},
        {.objectName = "cxGrid1DBTableView1ADI", .field = "ADI", .caption = "Açıklama", .weight = 3, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGrid1DBTableView1OEM4", .field = "OEM4", .caption = "Oem4", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1STOK_STOKNO", .field = "STOK_STOKNO", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1URETICIKODU", .field = "URETICIKODU", .caption = "Üretici Kod",
         .shown = false, .weight = 2, .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1MARKA", .field = "MARKA", .caption = "Marka", .weight = 2, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGrid1DBTableView1RESIM", .field = "RESIM", .caption = "Resim", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Picture},
        {.objectName = "cxGrid1DBTableView1BARKOD_BARKODNO", .field = "BARKOD_BARKODNO", .shown = false,
         .offered = false, .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1DIGERADI", .field = "DIGERADI", .caption = "Diğer Adı", .shown = false,
         .weight = 3, .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1OEMNO", .field = "OEMNO", .caption = "Oem No", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1BIRIM", .field = "BIRIM", .caption = "Birim", .shown = false,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1MODEL", .field = "MODEL", .caption = "Model", .shown = false, .weight = 2,
         .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1ANAGRUP", .field = "ANAGRUP", .caption = "Ana Grup", .shown = false,
         .weight = 2, .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1OZELKOD", .field = "OZELKOD", .caption = "Özel Kod", .shown = false,
         .weight = 2, .alignment = kText, .wrap = true},
        {.objectName = "cxGrid1DBTableView1KALAN", .field = "KALAN", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1PKOD", .field = "PKOD", .shown = false, .offered = false, .alignment = kText,
         .wrap = true},
        {.objectName = "cxGrid1DBTableView1KDV", .field = "KDV", .shown = false, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1ALINANSIPARIS", .field = "ALINANSIPARIS", .shown = false, .offered = false,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1VERILENSIPARIS", .field = "VERILENSIPARIS", .shown = false,
         .offered = false, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1LISTEFIYAT1", .field = "LISTEFIYAT1", .caption = "Liste Fiyatı",
         .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1KAMPFIYAT", .field = "KAMPFIYAT", .caption = "Kampanyalı Fiyat", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1FIYAT", .field = "FIYAT", .caption = "Liste Fiyatı", .shown = false,
         .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1Y", .field = "Y", .caption = "Yeni", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::New},
        {.objectName = "cxGrid1DBTableView1K", .field = "K", .caption = "Kampanyalı", .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon, .iconSet = StatusIconSet::Campaign},
        {.objectName = "cxGrid1DBTableView1INDIRIMYAZI", .field = "INDIRIMYAZI", .caption = "İndirim Oran",
         .weight = 2, .alignment = Qt::AlignCenter, .wrap = true},
        {.objectName = "cxGrid1DBTableView1NETFIYAT", .field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1KDVDAHIL", .field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 3,
         .alignment = kNumberAlignment},
        {.objectName = kFiyatBilgisiKolonu, .caption = "Fiyat Bilgisi", .shown = false, .weight = 2,
         .kind = ColumnKind::Custom, .sortable = false},
        {.objectName = "cxGrid1DBTableView1TekCekim", .field = "TEKCEKIMFIYAT", .caption = "Tek Çekim", .shown = false,
         .offered = false, .weight = 2, .alignment = kNumberAlignment},
        {.objectName = "cxGrid1DBTableView1Nakit", .field = "NAKITFIYAT", .caption = "Nakit", .shown = false,
         .offered = false, .weight = 2, .alignment = kNumberAlignment},
    };
}

} // namespace velkor
