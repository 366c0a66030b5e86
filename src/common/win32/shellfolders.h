#pragma once
// The current user's standard folders as the Windows shell names them.

#include <string>

namespace velkor::win32 {

enum class ShellFolder {
    RoamingAppData, // CSIDL_APPDATA: follows the user from machine to machine
    LocalAppData,   // CSIDL_LOCAL_APPDATA: this machine only
    Documents,      // CSIDL_PERSONAL
    Desktop,        // CSIDL_DESKTOPDIRECTORY: the folder behind the desktop
};

// The folder's path (at most 260 characters, without a trailing backslash); empty when the shell
// cannot name it.
std::wstring shellFolder(ShellFolder which);

} // namespace velkor::win32
