#pragma once
// Starting programs and opening files with the Windows shell's "open" verb: a program starts (with
// the elevation prompt when its manifest asks for one, as setup programs do), a document opens in
// the program associated with its type.

#include <string>
#include <vector>

namespace velkor::win32 {

enum class WindowShow { Normal, Maximised };

// One argument written so that the started program's start-up code (CommandLineToArgvW, the C
// runtime) reads it back unchanged: as it is when it has no blank, tab or quote, else quoted
// with its quotes and the backslashes before them escaped.
std::wstring quoteArgument(const std::wstring &argument);

// The arguments quoted and joined with single blanks.
std::wstring joinArguments(const std::vector<std::wstring> &arguments);

// Asks the shell to open `file` with `parameters` (a ready command line, may be empty), its first
// window shown as `show`. Returns once the shell has started it (so the caller may end its own
// process right after), true when it did.
bool shellOpen(const std::wstring &file, const std::wstring &parameters, WindowShow show);

// Starts `program` with `arguments` through the shell.
bool startProgram(const std::wstring &program, const std::vector<std::wstring> &arguments,
                  WindowShow show = WindowShow::Normal);

// Opens `path` with the program Windows associates with its type, in a normal window.
bool openFile(const std::wstring &path);

// Marks the file `path` as downloaded from the internet, as browsers do: its "Zone.Identifier"
// stream says zone 3, so the shell warns before running it and Office opens it in Protected View.
// False when the file system keeps no such streams (FAT) or the file cannot be written.
bool markFromInternet(const std::wstring &path);

} // namespace velkor::win32
