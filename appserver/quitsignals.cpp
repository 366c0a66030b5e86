/*
 * Routes SIGTERM, SIGINT and SIGHUP into the Qt event loop through a socket pair. The handler
 * writes one byte into one end, and a socket notifier on the other end drains it and quits the
 * application. On Windows nothing is installed.
 */
#include "appserver/quitsignals.h"

#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace velkor::appserver {

#ifndef Q_OS_WIN
namespace {

// The handler only writes a byte; the event loop reads it and quits.
int wakeFds[2] = {-1, -1};

void onSignal(int)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
    errno = saved;
}

} // namespace
#endif

bool quitOnTerminationSignals()
{
#ifdef Q_OS_WIN
    return true;
#else
    if (wakeFds[0] >= 0)
        return true;
    // The handler's end is made non-blocking next, so a full socket makes the write fail instead
    // of blocking inside the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return false;
    ::fcntl(wakeFds[0], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(wakeFds[1], buffer, sizeof buffer);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
#endif
}

} // namespace velkor::appserver
