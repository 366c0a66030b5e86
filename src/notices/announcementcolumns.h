#pragma once
// The columns of the announcements grid `cxGridduyuru` (view `cxGridduyuruBandedDuyuru`): the
// picture, and the title and search key kept hidden (not offered in the column chooser).

#include "ui/gridcolumn.h"

namespace velkor {

GridColumns DuyuruKolonlari();

inline constexpr int kDuyuruPictureWidth = 605;
inline constexpr int kDuyuruRowHeight = 405;

} // namespace velkor
