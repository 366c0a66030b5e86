/*
 * Gives TMobilCariBilgisi its wire class name for marshalling.
 */
#include "link/records/tmobilcaribilgisi.h"

namespace velkor {

QString TMobilCariBilgisi::marshalType()
{
    return QStringLiteral("mobilstokunit.TMobilCariBilgisi");
}

} // namespace velkor
