/*
 * Registers a runner that shows the login dialog modally; it ignores the main form argument.
 */
#include "app/loginrunner.h"

#include "app/login.h"
#include "app/startup.h"

namespace velkor {

void installLoginDialog()
{
    setLoginDialogRunner([](TForm1 &, DataSnapConnection &bagc, TSonucBilgisi &sbilgi) {
        Tgirisform dialog(bagc, sbilgi);
        return dialog.exec() == QDialog::Accepted;
    });
}

} // namespace velkor
