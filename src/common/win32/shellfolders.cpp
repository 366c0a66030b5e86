/*
 * Maps a folder choice to its CSIDL and asks the shell for the current user's path to it.
 */
#include "common/win32/shellfolders.h"

// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace velkor::win32 {

std::wstring shellFolder(ShellFolder which)
{
    // Starts as the roaming folder so a value outside the enum still names a folder.
    int csidl = CSIDL_APPDATA;
    switch (which) {
    case ShellFolder::RoamingAppData:
        csidl = CSIDL_APPDATA;
        break;
    case ShellFolder::LocalAppData:
        csidl = CSIDL_LOCAL_APPDATA;
        break;
    case ShellFolder::Documents:
        csidl = CSIDL_PERSONAL;
        break;
    case ShellFolder::Desktop:
        csidl = CSIDL_DESKTOPDIRECTORY;
        break;
    }
    // Sized for the MAX_PATH characters the call may write; the result is read up to its
    // terminator.
    wchar_t path[MAX_PATH + 1] = {}; // 261
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

} // namespace velkor::win32
