#pragma once
// Opening the request form for this computer (the window itself: app/requestform/requestformwindow.h).
// The form's library holds the web engine and is loaded only here, when the form is wanted.

#include <QString>
#include <QUrl>

class QWidget;

namespace velkor {

// The form's page for machine `makineId` at the service's web address `webAdresi` (plain HTTP; a
// missing "http://" or closing "/" is added): "formmailgonder.aspx" with carino 0, kullanici one
// blank and id the machine id.
QUrl IstekFormuAdresi(const QString &webAdresi, const QString &makineId);

// Shows the request form for this computer (machine id from BilgisayarIdAl) modally and returns
// when it is closed. The caller ends the process. A form library that cannot be loaded is reported
// in an error box (with the loader's reason) instead of the form.
void IstekFormuAc(const QString &webAdresi, QWidget *owner = nullptr);

// The form library's base name ("velkor-requestform"), looked for beside the program first.
QString istekFormuKutuphanesi();

} // namespace velkor
