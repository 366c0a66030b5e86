#pragma once
// The columns of the collection lines grid `cxGridDBTableView1` of the collection window. The
// server names these fields in Turkish words and the headers show the names.

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns TahsilatKolonlari();

} // namespace velkor
