#pragma once
// The order of the main window's start loads (link/startloads.h runs them): the header
// (AnaBilgiAl, the window's own), the notices' steps (notices/noticestartloads.h: KayanYaziAl,
// BannerREsimAl, BannerREsimAlUst, BannerREsimAlAlt, AcilisReklamAdetAl, BalonYaz), then the stock
// list's department list (catalogue/stockliststartloads.h: DepartmanDoldur). A server push reruns
// the first seven (pushreload.h).

#include "catalogue/stockliststartloads.h"
#include "link/startloads.h"
#include "notices/noticestartloads.h"
#include "notices/searchkey.h"

namespace velkor {

// The main window's own step: the header labels from the session record.
inline constexpr const char *kAnaBilgiAl = "AnaBilgiAl";

} // namespace velkor
