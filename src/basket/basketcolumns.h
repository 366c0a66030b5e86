#pragma once
// The columns of the basket grid `cxGridDBTableView1`.

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns SepetKolonlari();

} // namespace velkor
