#include "common/win32/names.h"

#include <windows.h>

namespace velkor::win32 {

std::wstring computerName()
{
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1]; // 16: fifteen characters and the terminator
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buffer, &size))
        return {};
    return std::wstring(buffer, size); // on success the size leaves the terminator out
}

std::wstring dnsHostName()
{
    wchar_t buffer[256 + 1];
    DWORD size = sizeof buffer / sizeof buffer[0];
    if (!GetComputerNameExW(ComputerNameDnsHostname, buffer, &size))
        return {};
    return std::wstring(buffer, size);
}

std::wstring userName()
{
    wchar_t buffer[256 + 1]; // the longest user name Windows allows, and the terminator
    DWORD size = sizeof buffer / sizeof buffer[0];
    if (!GetUserNameW(buffer, &size) || size == 0)
        return {};
    return std::wstring(buffer, size - 1); // here the size counts the terminator
}

} // namespace velkor::win32
