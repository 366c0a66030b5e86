/*
 * Lists the fixed places where chrome.exe may be installed, with the per-user one built from the
 * given user name, and returns the first that exists as a file.
 */
#include "common/win32/chrome.h"

#include <windows.h>

namespace velkor::win32 {

std::vector<std::wstring> chromeCandidates(const std::wstring &userName)
{
    return {
        L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe",
        L"C:\\Program Files (x86)\\Google\\Application\\chrome.exe",
        L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
        L"C:\\Program Files\\Google\\Chrome\\chrome.exe",
        L"C:\\Users\\" + userName + L"\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe",
    };
}

bool isExistingFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The attributes come back invalid for a missing or unreadable path, and a folder named
    // chrome.exe is refused as well.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring findChrome(const std::wstring &userName)
{
    for (const std::wstring &path : chromeCandidates(userName))
        if (isExistingFile(path))
            return path;
    return {};
}

} // namespace velkor::win32
