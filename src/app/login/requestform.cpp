#include "app/login/requestform.h"

#include "common/machineinfo.h"
#include "common/messages.h"
#include "common/urlcoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace velkor {

QUrl IstekFormuAdresi(const QString &webAdresi, const QString &makineId)
{
    QString base = webAdresi.trimmed();
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    // kullanici is one blank, which goes on the wire as %20.
    return QUrl(base + QStringLiteral("formmailgonder.aspx?carino=0&kullanici=%20&id=") + UrlKodla(makineId),
                QUrl::StrictMode);
}

QString istekFormuKutuphanesi()
{
    return QStringLiteral("velkor-requestform");
}

void IstekFormuAc(const QString &webAdresi, QWidget *owner)
{
    using Goster = void (*)(const QUrl *, QWidget *);
    // Loaded once and never unloaded: the web engine does not survive being taken out of a process.
    static QLibrary kutuphane;
    if (!kutuphane.isLoaded()) {
        kutuphane.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(istekFormuKutuphanesi()));
        if (!kutuphane.load()) {
            const QString besideProgram = kutuphane.errorString();
            // Not beside the program: the system's library path (or a copy this process already holds).
            kutuphane.setFileName(istekFormuKutuphanesi());
            if (!kutuphane.load()) {
                HataMesaji(QStringLiteral("İstek formu açılamadı: ") + besideProgram);
                return;
            }
        }
    }
    auto goster = reinterpret_cast<Goster>(kutuphane.resolve("velkor_istek_formu_goster"));
    if (!goster) {
        HataMesaji(QStringLiteral("İstek formu açılamadı: ") + kutuphane.errorString());
        return;
    }
    const QUrl adres = IstekFormuAdresi(webAdresi, BilgisayarIdAl());
    goster(&adres, owner);
}

} // namespace velkor
