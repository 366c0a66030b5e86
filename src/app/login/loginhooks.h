#pragma once
// The windows the login hands over to: the update window when the server wants another client
// version, the registration request form for a machine the server does not know, and the customer
// choice of a representative. The login dialog takes them from varsayilanGirisKancalari() when it
// is created, so the windows plug themselves in there and tests put recorders in their place.

#include "link/session.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velkor {

struct GirisKancalari
{
    // The update window for client version `surum` (owner: the login dialog), shown modally with
    // the shared connection. It ends the process; the login does not go on after it.
    std::function<void(QWidget *owner, DataSnapConnection &bagc, int surum)> YeniSurumIndir;
    // The registration request form for this machine at the service's web address, shown modally;
    // returns when it is closed (the login then ends the process).
    std::function<void(QWidget *owner, const QString &webAdresi, const TSonucBilgisi &bilgi)> IstekFormuAc;
    // The customer choice "Cari Seçimi" with the shared connection and a copy of the session
    // record, shown modally; the chosen customer, or nothing when none was chosen.
    std::function<std::optional<SecilenCari>(QWidget *owner, const DataSnapConnection &bagc,
                                             const TSonucBilgisi &bilgi)>
        CariSecimiAc;
};

// The hooks new login dialogs start with: the update window (Tdosyaindir), the request form
// (Tformistekyeni) and the customer choice (Tseccari). A hook left empty ends the process with
// code 0 where its window would have been shown.
GirisKancalari &varsayilanGirisKancalari();
// The application's own windows for the hooks.
GirisKancalari gercekPencereler();

} // namespace velkor
