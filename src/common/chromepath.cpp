/*
 * Finds the Chrome executable. The platform supplies an ordered list of candidates: the Windows
 * helper's list for the given user, or a fixed set of Unix paths elsewhere. The first candidate
 * that exists as a regular file is chosen.
 */
#include "common/chromepath.h"

#include "common/machineinfo.h"

#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include "common/win32/chrome.h"
#endif

namespace velkor {

QStringList chromeCandidates(const QString &userName)
{
#ifdef Q_OS_WIN
    QStringList out;
    for (const std::wstring &path : win32::chromeCandidates(userName.toStdWString()))
        out.append(QString::fromStdWString(path));
    return out;
#else
    Q_UNUSED(userName);
    return {
        QStringLiteral("/usr/bin/google-chrome"),    QStringLiteral("/usr/bin/google-chrome-stable"),
        QStringLiteral("/opt/google/chrome/chrome"), QStringLiteral("/usr/bin/chromium"),
        QStringLiteral("/usr/bin/chromium-browser"), QStringLiteral("/snap/bin/chromium"),
    };
#endif
}

QString firstExistingFile(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        // A directory at a candidate path is skipped; an empty result means no candidate matched.
        if (info.exists() && info.isFile())
            return path;
    }
    return {};
}

QString ChromeYolu()
{
    return firstExistingFile(chromeCandidates(KullaniciAdiAl()));
}

} // namespace velkor
