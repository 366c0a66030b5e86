#pragma once
// The user's folders the client writes to. On Linux the roaming data folder is the XDG config
// home, so the program's data folder is ~/.config/velkoroto (see common/linuxmachinefacts.h).

#include "common/machinefacts.h"

#include <QString>

namespace velkor {

// The program's per-user data folder (where ayar.ini lives): the roaming application-data folder
// plus "velkoroto", created when missing. When the system names no roaming folder
// the result is the relative "velkoroto".
QString VeriKlasoru(const MachineFacts &facts = machineFacts());

// The user's documents folder; empty when the system has none.
QString BelgelerKlasoru(const MachineFacts &facts = machineFacts());

// The user's desktop folder; empty when the system has none.
QString MasaustuKlasoru(const MachineFacts &facts = machineFacts());

// The local (not roaming) application-data folder; empty when the system has none.
QString YerelVeriKlasoru(const MachineFacts &facts = machineFacts());

} // namespace velkor
