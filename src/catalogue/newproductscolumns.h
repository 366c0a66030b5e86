#pragma once
// The columns of the new products grid `cxGridDBTableView5` (tab "Yeni Stoklar").

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns YeniStoklarKolonlari();

} // namespace velkor
