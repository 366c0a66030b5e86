#pragma once
// Adding to the basket lives in the basket's folder now; this name stays only until the main
// window includes basket/basketlines.h itself.
#include "basket/basketlines.h"
