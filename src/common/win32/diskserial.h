#pragma once
// The serial number of the first physical disk, asked of Windows Management Instrumentation.

#include <string>

namespace velkor::win32 {

// Binds "winmgmts:\\localhost\root\CIMV2" through its moniker and asks for the SerialNumber of
// the Win32_DiskDrive whose DeviceID is \\.\PHYSICALDRIVE0, as the service reports it (may be
// empty; the last answer row wins, the query has at most one). COM is initialised for the calling
// thread for the length of the call. Throws std::runtime_error when the service cannot be asked.
std::wstring firstDiskSerial();

} // namespace velkor::win32
