#pragma once
// Kept for the tests that still include it from here; the helpers are tests/support/eventloop.h.
#include "tests/support/eventloop.h"
