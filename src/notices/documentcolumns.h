#pragma once
// The columns of the documents grid `cxgriddosyalar` (view `cxGridDBTableViewdosyalar`).

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns DosyaKolonlari();

} // namespace velkor
