#pragma once
// The columns of the stock list grid `cxGrid1DBTableView1`.

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns StokListesiKolonlari();

} // namespace velkor
