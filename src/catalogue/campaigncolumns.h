#pragma once
// The columns of the campaign products grid (tab "Kampanyalı Stoklar").

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns KampanyaliStoklarKolonlari();

} // namespace velkor
