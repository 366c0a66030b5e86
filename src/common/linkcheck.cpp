/*
 * Reopens a link before a server call. It closes the link, tries to open it up to
 * kLinkCheckAttempts times with a pause after each failure, then asks the link whether it is open.
 * Every call on the link is wrapped, so an exception counts as a failure and never leaves the
 * function.
 */
#include "common/linkcheck.h"

#include "common/messages.h"

#include <QThread>

namespace velkor {

void defaultPause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

namespace {

void closeQuietly(Openable &link)
{
    try {
        link.close();
    } catch (...) {}
}

bool isOpenQuietly(const Openable &link)
{
    try {
        return link.isOpen();
    } catch (...) {
        return false;
    }
}

} // namespace

bool BaglantiKontrol(Openable &link, int showMessage, const Pause &pause)
{
    closeQuietly(link);
    // failed grows only in the catch. A successful open breaks out, and the final isOpen check
    // decides the result either way.
    for (int failed = 0; failed < kLinkCheckAttempts;) {
        try {
            link.open();
            break;
        } catch (...) {
            closeQuietly(link);
            ++failed;
            if (pause)
                pause(kLinkCheckPauseMs);
        }
    }
    const bool open = isOpenQuietly(link);
    if (!open && showMessage == 1)
        HataMesaji(kLinkFailedText);
    return open;
}

} // namespace velkor
