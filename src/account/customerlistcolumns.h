#pragma once
// The columns of the customer list in the customer choice window, in display order.

#include "ui/gridcolumn.h"

namespace velkor {

// Object names are "cxGrid1DBTableView1" + the field. No column has a caption of its own, so the
// headers show the field names. Hidden columns stay offered in the column chooser.
GridColumns CariListesiKolonlari();

} // namespace velkor
