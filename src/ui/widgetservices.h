#pragma once
// The services seam on the desktop: message dialogs, file dialogs, the system's "open", detached
// programs and the immediate process exit. The application installs one at start.

#include "common/services.h"

#include <QUrl>

namespace velkor {

class WidgetServices : public Services
{
public:
    // Shown on the UI thread; a caller on another thread waits for the answer.
    int message(const QString &text, int type, int buttons, int focused) override;
    QString saveFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override;
    // A web or mail address (with a scheme) opens in its handler; anything else is a local file,
    // opened on Windows by the shell's "open" for its type, on Linux by xdg-open, whose exit
    // status tells whether a program took it (openWithOpener).
    bool openWithSystem(const QString &fileOrUrl) override;
    // On Windows programs start through the shell's "open", so that a setup program asking for
    // elevation gets the prompt; elsewhere as a detached process.
    bool startProgram(const QString &program, const QStringList &arguments) override;
    // Maximised through the shell on Windows; elsewhere the window manager decides.
    bool startProgramMaximised(const QString &program, const QStringList &arguments) override;
    // On Windows: a valid Authenticode signature by the pinned certificate, the file held from
    // the check to the start; elsewhere always refused.
    QString startSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer) override;
    // Ends the process at once: no event loop, no destructors, nothing written.
    [[noreturn]] void exitProcess(int code) override;
};

// Installs a process-wide WidgetServices as the seam.
void installWidgetServices();

// File dialog filters may come in the "Name|pattern|Name|pattern" form the screens inherited; the
// dialog wants "Name (pattern);;Name (pattern)". Filters already in that form pass unchanged.
QString dialogFilter(const QString &filter);

// Where a file dialog opens when the caller names no folder: the user's documents, not the
// program's working folder.
QString dialogDirectory(const QString &directory);

} // namespace velkor
