/*
 * Builds the setup program's address from a host and its saved path inside a folder; a missing
 * scheme becomes http and a missing trailing slash is added.
 */
#include "app/update/updatesource.h"

#include <QDir>

namespace velkor {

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
