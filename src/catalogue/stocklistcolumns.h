#pragma once
// The columns of the stock list grid `cxGrid1DBTableView1`.

#include "ui/gridcolumn.h"

namespace velkor {

// The drawn price summary column (no field behind it).
inline constexpr const char *kFiyatBilgisiKolonu = "cxGrid1DBTableView1FiyatBilgisi";

// The 36 columns in display order. The four price columns and the price summary are shown by
// the width of the window (StockListScreen::StokGridDuzenle); here they stand as on a wide one.
GridColumns StokListesiKolonlari();

} // namespace velkor
