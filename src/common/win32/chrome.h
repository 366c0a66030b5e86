#pragma once
// Where an installed Chrome browser is looked for on Windows.

#include <string>
#include <vector>

namespace velkor::win32 {

// The places of chrome.exe, in the order they are tried: the machine-wide installations under
// "Program Files (x86)" and "Program Files", then the per-user one of `userName` (the process's
// user as the client knows it; empty when that name is unknown or too long).
std::vector<std::wstring> chromeCandidates(const std::wstring &userName);

// Whether `path` names an existing file (not a folder).
bool isExistingFile(const std::wstring &path);

// The first candidate that is an existing file; empty when there is none.
std::wstring findChrome(const std::wstring &userName);

} // namespace velkor::win32
