/*
 * Builds the request form's address and runs the form as a separate program, waiting for it in a
 * local event loop while the owner window is disabled. IstekFormuAdresi normalises the web address
 * and appends the query. IstekFormuAc starts the program from istekFormuProgrami unless another is
 * given, and exposes the running process through acikIstekFormu only while it waits.
 */
#include "app/login/requestform.h"

#include "common/machineinfo.h"
#include "common/messages.h"
#include "common/urlcoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace velkor {
namespace {

// Points at IstekFormuAc's local QProcess only while that call waits; null at every other time.
QProcess *g_acikForm = nullptr;

} // namespace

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

QString istekFormuProgrami()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("velkor-requestform.exe");
#else
    const QString name = QStringLiteral("velkor-requestform");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QProcess *acikIstekFormu()
{
    return g_acikForm;
}

void IstekFormuAc(const QString &webAdresi, QWidget *owner, const QString &program)
{
    const QUrl adres = IstekFormuAdresi(webAdresi, BilgisayarIdAl());
    QProcess form;
    form.setProgram(program.isEmpty() ? istekFormuProgrami() : program);
    form.setArguments({adres.toString(QUrl::FullyEncoded)});
    form.setProcessChannelMode(QProcess::ForwardedChannels);

    // The loop quits when the program finishes or fails to start.
    QEventLoop bekle;
    QString hata;
    QObject::connect(&form, &QProcess::finished, &bekle, &QEventLoop::quit);
    // Only FailedToStart ends the wait here; QProcess follows a crash with finished, which already
    // quits the loop.
    QObject::connect(&form, &QProcess::errorOccurred, &bekle, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            hata = form.errorString();
            bekle.quit();
        }
    });
    // The login takes no input while the form is open, as under a modal window of its own.
    QPointer<QWidget> sahip = owner;
    // QPointer becomes null if the owner is destroyed while the loop runs, so the widget is never
    // re-enabled after it has been deleted.
    if (sahip)
        sahip->setEnabled(false);
    g_acikForm = &form;
    form.start();
    // A start that failed before this point has already set hata and quit; entering the loop then
    // would wait for a signal that never comes, so the loop is skipped.
    if (form.state() != QProcess::NotRunning || hata.isEmpty())
        bekle.exec();
    // Cleared before the local QProcess goes out of scope, so acikIstekFormu never returns a
    // destroyed process.
    g_acikForm = nullptr;
    if (sahip)
        sahip->setEnabled(true);
    if (!hata.isEmpty())
        HataMesaji(QStringLiteral("İstek formu açılamadı: ") + hata);
}

} // namespace velkor
