// The general menu's items that reach the distributor outside ordering.
#include "app/mainwindow/mainwindow.h"

#include "app/startup/serviceconfig.h"
#include "common/services.h"
#include "common/systemopen.h"
#include "notices/mailform.h"
#include "notices/passwordrequest.h"

#include <QLineEdit>
#include <QUrl>

namespace velkor {

void TForm1::M1Click()
{
    Tmailform form(this);
    form.Ac(bagc, m_session.copy());
    form.exec();
}

void TForm1::N4Click()
{
    Tkullanicikayit form(this);
    form.Ac(bagc, m_session.copy());
    form.exec();
}

void TForm1::websiteMenuItemClick()
{
    // The site's root over plain http; a host that makes no address opens nothing.
    QUrl site;
    site.setScheme(QStringLiteral("http"));
    site.setHost(serviceConfig().webAddress.trimmed(), QUrl::StrictMode);
    site.setPath(QStringLiteral("/"));
    if (site.isValid() && !site.host().isEmpty())
        SistemdeAc(site.toString());
    araedit->selectAll();
    araedit->setFocus();
}

} // namespace velkor
