#pragma once
// Opening the request form for this computer. The form (app/requestform/requestformwindow.h) runs as
// the program velkor-requestform beside the client, so that its web engine is never loaded into the
// client.

#include <QString>
#include <QUrl>

class QProcess;
class QWidget;

namespace velkor {

// The form's page for machine `makineId` at the service's web address `webAdresi` (plain HTTP; a
// missing "http://" or closing "/" is added): "formmailgonder.aspx" with carino 0, kullanici one
// blank and id the machine id.
QUrl IstekFormuAdresi(const QString &webAdresi, const QString &makineId);

// Shows the request form for this computer (machine id from BilgisayarIdAl) and returns when it is
// closed; `owner` takes no input meanwhile, as under a modal window. The caller ends the process.
// A form program that is missing or does not start is reported in an error box instead.
void IstekFormuAc(const QString &webAdresi, QWidget *owner = nullptr, const QString &program = QString());

// The form program: velkor-requestform beside this program (the default of IstekFormuAc).
QString istekFormuProgrami();

// The running form's process while IstekFormuAc waits for it, else null.
QProcess *acikIstekFormu();

} // namespace velkor
