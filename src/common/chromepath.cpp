#include "common/chromepath.h"

#include "common/machineinfo.h"

#include <QFileInfo>
#include <QtGlobal>

namespace velkor {

QStringList chromeCandidates(const QString &userName)
{
#ifdef Q_OS_WIN
    return {
        QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe"),
        QStringLiteral("C:\\Program Files (x86)\\Google\\Application\\chrome.exe"),
        QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"),
        QStringLiteral("C:\\Program Files\\Google\\Chrome\\chrome.exe"),
        QStringLiteral("C:\\Users\\") + userName + QStringLiteral("\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe"),
    };
#else
    Q_UNUSED(userName);
    return {
        QStringLiteral("/usr/bin/google-chrome"),
        QStringLiteral("/usr/bin/google-chrome-stable"),
        QStringLiteral("/opt/google/chrome/chrome"),
        QStringLiteral("/usr/bin/chromium"),
        QStringLiteral("/usr/bin/chromium-browser"),
        QStringLiteral("/snap/bin/chromium"),
    };
#endif
}

QString firstExistingFile(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        const QFileInfo info(path);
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
