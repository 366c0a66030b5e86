/*
 * Builds the URL a path or address is opened as, opens it through the installed services with a
 * warning on failure, and runs an opener program that is judged by how it ends within a time
 * limit.
 */
#include "common/systemopen.h"

#include "common/messages.h"
#include "common/services.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace velkor {

QUrl urlForSystemOpen(const QString &fileOrUrl)
{
    const QUrl url(fileOrUrl, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(fileOrUrl);
}

bool SistemdeAc(const QString &fileOrUrl)
{
    // Only on failure is the URL built, to show the file's place or the address in the warning.
    if (services().openWithSystem(fileOrUrl))
        return true;
    const QUrl url = urlForSystemOpen(fileOrUrl);
    if (url.isLocalFile())
        UyariMesaji(
            QStringLiteral("Dosya kaydedildi ancak açılamadı:\n%1").arg(QDir::toNativeSeparators(url.toLocalFile())));
    else
        UyariMesaji(QStringLiteral("Adres açılamadı:\n%1").arg(url.toDisplayString()));
    return false;
}

bool openWithOpener(const QString &opener, const QString &file, int waitMs)
{
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // An opener not started within waitMs counts as failure; the process is freed at once.
    if (!process->waitForStarted(waitMs)) {
        delete process;
        return false;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(waitMs);
    // An opener that has already ended skips the loop, so no time is spent waiting on it.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() == QProcess::NotRunning) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Destroying a running QProcess would end the viewer: it goes once the opener has ended.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // Still running once the limit passed: taken as opened, and the process lives until its
    // finished signal deletes it.
    return true;
}

} // namespace velkor
