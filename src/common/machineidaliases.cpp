// Deployment configuration: workstations whose disk was replaced keep the machine id the server
// already knows. Each entry maps the new disk serial (as BilgisayarIdAl computes it, without
// blanks) to the old machine id. This build knows none.

#include "common/machineinfo.h"

namespace velkor {

const QList<MachineIdAlias> &machineIdAliases()
{
    static const QList<MachineIdAlias> aliases = {
        // {QStringLiteral("<disk serial>"), QStringLiteral("<machine id>")},
    };
    return aliases;
}

} // namespace velkor
