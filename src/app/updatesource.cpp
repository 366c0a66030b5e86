/*
 * Picks the update host from the environment or the build, then turns a host into the setup
 * program's address and a folder into its saved path, adding http when no scheme is given and a
 * slash only when one is missing.
 */
#include "app/updatesource.h"

#include <QDir>

#ifndef VELKOR_UPDATE_HOST
// The fallback when the build defines no host.
#define VELKOR_UPDATE_HOST "127.0.0.1:8080"
#endif

namespace velkor {

QString guncellemeSunucusu(const QProcessEnvironment &env)
{
    const QString fromEnv = env.value(QStringLiteral("VELKOR_UPDATE_HOST")).trimmed();
    // A variable holding only blanks counts as unset.
    return fromEnv.isEmpty() ? QStringLiteral(VELKOR_UPDATE_HOST) : fromEnv;
}

QUrl kurulumAdresi(const QString &host)
{
    QString base = host.trimmed();
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    return QUrl(base + QLatin1String(kKurulumYolu));
}

QString kurulumDosyasi(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir(folder).filePath(QLatin1String(kKurulumDosyaAdi)));
}

} // namespace velkor
