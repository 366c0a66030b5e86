// Plugs the update window into the login (kept apart from the login's own header).

#include "app/startup.h"

#include "app/loginhooks.h"
#include "app/update.h"

namespace velkor {

void installUpdateWindow()
{
    varsayilanGirisKancalari().YeniSurumIndir = [](QWidget *owner, DataSnapConnection &, int surum) {
        YeniSurumIndir(owner, surum);
    };
}

} // namespace velkor
