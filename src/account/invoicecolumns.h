#pragma once
// The columns of the invoice lines grid `cxGridDBTableView1` of the invoice window, in display
// order.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView1" + the field.
GridColumns FaturaKolonlari();

} // namespace velkor
