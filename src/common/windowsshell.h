#pragma once
// Starting programs and opening documents through the Windows shell (common/win32/shell.h), for
// the desktop side of the services seam. Built only on Windows.

#include "common/services.h"

#include <QString>
#include <QStringList>

namespace velkor {

// Starts `program` with `arguments` through the shell's "open", in a normal or a maximised
// window; true when it started.
bool shellStartProgram(const QString &program, const QStringList &arguments, bool maximised);

// Opens the local file `path` with the program associated with its type; true when it opened.
bool shellOpenDocument(const QString &path);

// Marks the saved download `path` as coming from the internet (the zone stream); true when marked.
bool shellMarkFromInternet(const QString &path);

// Starts the setup program `program` when it carries a valid signature as `signer` says, held
// against changes from the check to the start; empty when it started, else the reason
// (common/win32/signature.h).
QString shellStartSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer);

} // namespace velkor
