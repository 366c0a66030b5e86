// The windows the start-up hands over to: the login dialog, and what the login itself opens
// (customer choice, request form; the update window is plugged in by startupupdate.cpp).

#include "app/startup.h"

#include "account/customerchoice.h"
#include "app/login.h"
#include "app/loginhooks.h"
#include "app/requestform.h"
#include "app/serviceconfig.h"

namespace velkor {

void installStartupWindows()
{
    setLoginDialogRunner([](TForm1 &, DataSnapConnection &bagc, TSonucBilgisi &sbilgi) {
        // No owner: the login is shown before the main window.
        Tgirisform dialog(bagc, sbilgi);
        return dialog.exec() == QDialog::Accepted;
    });

    GirisKancalari &hooks = varsayilanGirisKancalari();
    hooks.CariSecimiAc = [](QWidget *owner, DataSnapConnection &bagc, TSonucBilgisi &bilgi) {
        Tseccari choice(bagc, bilgi, owner);
        choice.SepetSayisiYaz();
        choice.TusSonuclari();
        return choice.exec() == QDialog::Accepted;
    };
    // The request form lives on the service's web host.
    hooks.IstekFormuAc = [](QWidget *owner, const QString &, const TSonucBilgisi &) {
        IstekFormuAc(serviceConfig().webHost, owner);
    };
    installUpdateWindow();
}

} // namespace velkor
