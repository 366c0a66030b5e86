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

} // namespace velkor
