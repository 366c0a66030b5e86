#pragma once
// Column declarations of the main window's product and basket grids, as far as the frame itself
// changes them (the user-type adjustments). The screens that fill these grids extend the lists.

#include "ui/gridcolumn.h"

namespace velkor {

// The grids of the main window whose columns depend on the user type.
enum class MainGrid { Stok, Sepet, Yeniler, Kampanyali };

QString mainGridObjectName(MainGrid grid);
GridColumns mainGridColumns(MainGrid grid);

} // namespace velkor
