#pragma once
// The hardware addresses of the network adapters, read through the NetBIOS interface.

#include <array>
#include <vector>

namespace velkor::win32 {

using AdapterAddress = std::array<unsigned char, 6>;

// The addresses of up to three adapters in the order NetBIOS enumerates them. Each adapter is
// reset, then asked for its status with the call name "*"; an answer of success or of a buffer too
// small (the address is there all the same) gives its first six bytes. The walk stops after the
// first address that is not all zeros. An adapter whose status call fails is left out, and when
// the first one fails the list ends there, empty: the client only moves past an adapter that did
// give an address (of all zeros).
std::vector<AdapterAddress> netbiosAdapterAddresses();

} // namespace velkor::win32
