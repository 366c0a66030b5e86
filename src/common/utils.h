#pragma once
// The client's local helpers in one include: machine facts and id, folders, message boxes, the
// link check, URL encoding, the browser path, order payment types, number display and the
// local-table chores.

#include "common/chromepath.h"
#include "common/folders.h"
#include "common/linkcheck.h"
#include "common/machineinfo.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/orderpayment.h"
#include "common/tablehelpers.h"
#include "common/urlcoding.h"
