/*
 * Gives TMobilSepet its wire class name for marshalling.
 */
#include "link/records/tmobilsepet.h"

namespace velkor {

QString TMobilSepet::marshalType()
{
    return QStringLiteral("mobilstokunit.TMobilSepet");
}

} // namespace velkor
