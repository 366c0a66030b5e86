#pragma once
// Opening a file or a web address with the system's handler, through the services seam, so that
// a person is told when the system cannot.

#include <QString>
#include <QUrl>

namespace velkor {

// What the system is asked to open: an address with its scheme ("http://…", "mailto:…"), else a
// local file (a one-letter scheme is a Windows drive, "C:\…", so a file too).
QUrl urlForSystemOpen(const QString &fileOrUrl);

// Opens `fileOrUrl` with the system. When the system cannot (no program for the file's type, no
// web browser), a warning tells the person so with the file's place or the address: a file just
// saved is not lost to them. Answers whether it opened.
bool SistemdeAc(const QString &fileOrUrl);

// Opens `file` with the desktop's opener program (`opener`, e.g. "xdg-open") and judges by how it
// ends, not by its start: an exit status of 0 means a program has the file; any other status
// (xdg-open: 3 when no program is known for the type, 4 when it failed), a crash or an opener
// that cannot be started means the file was not opened. An opener still running after `waitMs`
// is running the viewer itself (some desktops' opener does): the file is open, and the opener is
// left to end on its own. Meanwhile the events of the UI thread other than user input go on.
bool openWithOpener(const QString &opener, const QString &file, int waitMs = 3000);

} // namespace velkor
