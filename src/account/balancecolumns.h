#pragma once
// The columns of the open-order balances grid `cxGridDBTableView1`, in display order, with the
// weights that share the grid's width.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView1" + the field (the second IDNO column "cxGridDBTableView1IDNO2").
// `ILKFIYAT`, `ELDEKI`, `ALINANSIPARIS` and `VERILENSIPARIS` start hidden and not offered; the
// opener's rules (balancerules.h) show them.
GridColumns BakiyeKolonlari();

} // namespace velkor
