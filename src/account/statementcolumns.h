#pragma once
// The columns of the account statement grid `cxGridDBTableView4`, in display order.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView4" + the field. The grid keeps the server's order (the
// running balance depends on it), so no column sorts.
GridColumns EkstreKolonlari();

} // namespace velkor
