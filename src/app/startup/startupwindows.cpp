// The windows the start-up hands over to: the login dialog, and what the login itself opens
// (update window, request form, customer choice).

#include "app/startup/startup.h"

#include "app/login/login.h"
#include "app/login/loginhooks.h"

namespace velkor {

void installStartupWindows()
{
    setLoginDialogRunner([](QWidget *, DataSnapConnection &bagc, TSonucBilgisi &sbilgi) {
        // No owner: the login is shown before the main window.
        Tgirisform dialog(bagc, sbilgi);
        return dialog.exec() == QDialog::Accepted;
    });
    varsayilanGirisKancalari() = gercekPencereler();
}

} // namespace velkor
