/*
 * Polls whether a given process still exists and emits gone once it does not. The POSIX check
 * probes with signal 0; the Windows check opens the process for synchronisation and tests whether
 * it has finished. On POSIX a parent noticed at construction also counts as gone when this process
 * is handed to another parent.
 */
#include "appserver/parentwatch.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace velkor::appserver {

bool processExists(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // it exists, it is only not ours to open
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Signal 0 probes without delivering anything. EPERM means the process exists but may not be
    // signalled by this one.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

ParentWatch::ParentWatch(qint64 pid, int intervalMs, QObject *parent)
    : QObject(parent)
    , m_pid(pid)
{
#ifndef Q_OS_WIN
    // Read once at construction. If the parent had already changed by then, only processExists
    // decides.
    m_wasParent = qint64(::getppid()) == pid;
#endif
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!isGone())
            return;
        // The timer stops before the signal is emitted, so gone is emitted at most once.
        m_timer.stop();
        emit gone();
    });
    m_timer.start();
}

bool ParentWatch::isGone() const
{
#ifndef Q_OS_WIN
    if (m_wasParent && qint64(::getppid()) != m_pid)
        return true;
#endif
    return !processExists(m_pid);
}

} // namespace velkor::appserver
