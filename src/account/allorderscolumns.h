#pragma once
// The columns of the all-orders grid `cxGridDBTableView1`, in display order.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView1" + the field (the second IDNO column "cxGridDBTableView1IDNO2").
// `ELDEKI` starts hidden and not offered; the opener shows it for representatives.
GridColumns TumSiparisKolonlari();

} // namespace velkor
