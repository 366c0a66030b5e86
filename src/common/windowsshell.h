#pragma once
// Starting programs and opening documents through the Windows shell (common/win32/shell.h), for
// the desktop side of the services seam. Built only on Windows.

#include <QString>
#include <QStringList>

namespace velkor {

// Starts `program` with `arguments` through the shell's "open", in a normal or a maximised
// window; true when it started.
bool shellStartProgram(const QString &program, const QStringList &arguments, bool maximised);

// Opens the local file `path` with the program associated with its type; true when it opened.
bool shellOpenDocument(const QString &path);

// Empty when the setup program `program` carries a valid signature by `publisher`, else the
// reason it may not be started (common/win32/signature.h).
QString setupSignatureRefusal(const QString &program, const QString &publisher);

} // namespace velkor
