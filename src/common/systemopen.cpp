#include "common/systemopen.h"

#include "common/messages.h"
#include "common/services.h"

#include <QDir>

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
    if (services().openWithSystem(fileOrUrl))
        return true;
    const QUrl url = urlForSystemOpen(fileOrUrl);
    if (url.isLocalFile())
        UyariMesaji(QStringLiteral("Dosya kaydedildi ancak açılamadı:\n%1")
                        .arg(QDir::toNativeSeparators(url.toLocalFile())));
    else
        UyariMesaji(QStringLiteral("Adres açılamadı:\n%1").arg(url.toDisplayString()));
    return false;
}

} // namespace velkor
