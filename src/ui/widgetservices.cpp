/*
 * Implements the Services interface with Qt widgets. Each dialog or desktop open runs on the UI
 * thread through runOnUiThread and is parented to the open modal dialog or the active window. The
 * lambdas write their answer into locals captured by reference, relying on the call returning only
 * after they ran. Program starts use the Windows shell helpers on Windows and QProcess elsewhere.
 */
#include "ui/widgetservices.h"

#include "common/systemopen.h"
#include "common/uithread.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "common/windowsshell.h"
#endif

namespace velkor {
namespace {

// Null when the application has no active window; the dialogs are then shown without a parent.
QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

int WidgetServices::message(const QString &text, int type, int buttons, int focused)
{
    int result = Msg::ResultNone;
    runOnUiThread([&] { result = showMessageDialog(text, type, buttons, focused, dialogParent()); });
    return result;
}

QString WidgetServices::saveFileName(const QString &caption, const QString &directory, const QString &filter)
{
    QString result;
    runOnUiThread([&] {
        result =
            QFileDialog::getSaveFileName(dialogParent(), caption, dialogDirectory(directory), dialogFilter(filter));
    });
    return result;
}

QString WidgetServices::openFileName(const QString &caption, const QString &directory, const QString &filter)
{
    QString result;
    runOnUiThread([&] {
        result =
            QFileDialog::getOpenFileName(dialogParent(), caption, dialogDirectory(directory), dialogFilter(filter));
    });
    return result;
}

QString dialogFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Names and patterns alternate, so pairs are taken from index 0: "Excel|*.xlsx;*.xls|All|*.*"
    // becomes "Excel (*.xlsx *.xls);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(parts.at(i).trimmed() + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')'));
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        out.append(parts.last().trimmed()); // a name without its pattern: shown as it came
    return out.join(QStringLiteral(";;"));
}

QString dialogDirectory(const QString &directory)
{
    if (!directory.isEmpty())
        return directory;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents path that the platform reports but that does not exist falls back to the home
    // folder.
    return documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents;
}

bool WidgetServices::openWithSystem(const QString &fileOrUrl)
{
    // Blank text is refused before anything is started.
    if (fileOrUrl.trimmed().isEmpty())
        return false;
    const QUrl url = urlForSystemOpen(fileOrUrl);
#ifdef Q_OS_WIN
    if (url.isLocalFile())
        return shellOpenDocument(url.toLocalFile());
#elif !defined(Q_OS_MACOS)
    // The desktop's opener tells by its exit status whether a program took the file; the toolkit's
    // open only tells that the opener started.
    if (url.isLocalFile()) {
        bool ok = false;
        runOnUiThread([&] { ok = openWithOpener(QStringLiteral("xdg-open"), url.toLocalFile()); });
        return ok;
    }
#endif
    bool ok = false;
    // Reached for addresses with a scheme on every platform, and for local files on macOS.
    runOnUiThread([&] { ok = QDesktopServices::openUrl(url); });
    return ok;
}

bool WidgetServices::startProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return shellStartProgram(program, arguments, false);
#else
    return QProcess::startDetached(program, arguments);
#endif
}

bool WidgetServices::startProgramMaximised(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return shellStartProgram(program, arguments, true);
#else
    // Same as startProgram on this platform: nothing asks for a maximised window.
    return QProcess::startDetached(program, arguments);
#endif
}

QString WidgetServices::startSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer)
{
#ifdef Q_OS_WIN
    return shellStartSetup(program, arguments, signer);
#else
    Q_UNUSED(program);
    Q_UNUSED(arguments);
    Q_UNUSED(signer);
    // The returned text states why the setup was not started.
    return QStringLiteral("Kurulum programı yalnızca Windows'ta başlatılır");
#endif
}

void WidgetServices::exitProcess(int code)
{
    // std::_Exit runs no atexit handlers and no destructors of static objects, and whether open C
    // streams are flushed is left to the implementation.
    std::_Exit(code);
}

void installWidgetServices()
{
    // A function-local static lives until the process ends, so the pointer handed to setServices
    // stays valid; a second call hands over the same object.
    static WidgetServices services;
    setServices(&services);
}

} // namespace velkor
