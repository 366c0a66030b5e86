#pragma once
// The computer's and the process user's names as Windows reports them.

#include <string>

namespace velkor::win32 {

// The NetBIOS name of the computer (at most 15 characters); empty when the system cannot tell.
std::wstring computerName();

// The computer's DNS host name (at most 256 characters), of which the NetBIOS name above is the
// first 15 characters in upper case unless set apart; empty when the system cannot tell.
std::wstring dnsHostName();

// The name of the user the process runs as, whatever its length; empty when the system cannot tell.
std::wstring userName();

} // namespace velkor::win32
