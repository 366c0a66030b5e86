#pragma once
// The columns of the previous orders grid `cxGridDBTableView2`, in display order.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView2" + the field.
GridColumns OncekiSiparisKolonlari();

} // namespace velkor
