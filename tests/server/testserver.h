#pragma once
// Kept for the tests that still include it from here; the server is tests/support/scriptedserver.h.
#include "tests/support/scriptedserver.h"

namespace velkor::test {
using TestServer = ScriptedServer;
} // namespace velkor::test
