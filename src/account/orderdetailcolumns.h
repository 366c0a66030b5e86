#pragma once
// The columns of the order detail grid `cxGridDBTableView1` of the order detail window, in display
// order, with the weights that share the grid's width.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGridDBTableView1" + the field.
GridColumns SiparisAyrintiKolonlari();

} // namespace velkor
