/*
 * Fills the login hooks with the application's windows, built once on first use into a single
 * process-wide instance that callers may replace.
 */
#include "app/loginhooks.h"

#include "account/customerchoice.h"
#include "app/requestform.h"
#include "app/update.h"

namespace velkor {
namespace {

GirisKancalari realWindows()
{
    GirisKancalari k;
    k.YeniSurumIndir = [](QWidget *owner, DataSnapConnection &, int surum) { velkor::YeniSurumIndir(owner, surum); };
    k.IstekFormuAc = [](QWidget *owner, const QString &webAdresi, const TSonucBilgisi &) {
        velkor::IstekFormuAc(webAdresi, owner);
    };
    k.CariSecimiAc = [](QWidget *owner, DataSnapConnection &bagc, TSonucBilgisi &bilgi) {
        // Sets the customer choice dialog's basket count and button states before showing it; the
        // hook reports only whether the dialog was accepted.
        Tseccari w(bagc, bilgi, owner);
        w.SepetSayisiYaz();
        w.TusSonuclari();
        return w.exec() == QDialog::Accepted;
    };
    return k;
}

} // namespace

GirisKancalari &varsayilanGirisKancalari()
{
    static GirisKancalari hooks = realWindows();
    return hooks;
}

} // namespace velkor
