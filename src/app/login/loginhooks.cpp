/*
 * Builds the hook set from the application's real windows and keeps one process-wide instance of
 * it, made on first use, for login dialogs to start from.
 */
#include "app/login/loginhooks.h"

#include "account/customerchoice.h"
#include "app/login/requestform.h"
#include "app/startup/serviceconfig.h"
#include "app/update/update.h"

namespace velkor {

GirisKancalari gercekPencereler()
{
    GirisKancalari k;
    // The connection is not passed on; the update window gets only the owner and the version.
    k.YeniSurumIndir = [](QWidget *owner, DataSnapConnection &, int surum) { velkor::YeniSurumIndir(owner, surum); };
    // The request form lives on the service's web host.
    k.IstekFormuAc = [](QWidget *owner, const QString &, const TSonucBilgisi &) {
        velkor::IstekFormuAc(serviceConfig().webHost, owner);
    };
    k.CariSecimiAc = [](QWidget *owner, const DataSnapConnection &bagc, const TSonucBilgisi &bilgi) {
        return cariSec(bagc, bilgi, owner);
    };
    return k;
}

GirisKancalari &varsayilanGirisKancalari()
{
    static GirisKancalari hooks = gercekPencereler();
    return hooks;
}

} // namespace velkor
