#pragma once
// Host-name resolution through the Windows socket library.

#include <string>
#include <vector>

namespace velkor::win32 {

// The IPv4 addresses `host` resolves to, in the resolver's order, dotted decimal. Empty when the
// socket library cannot be started or the name cannot be resolved. The library is started (asking
// for version 1.1) and shut down again for every call.
std::vector<std::wstring> resolveIPv4(const std::wstring &host);

} // namespace velkor::win32
