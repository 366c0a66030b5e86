/*
 * Gives TMobilStok its wire class name for marshalling.
 */
#include "link/records/tmobilstok.h"

namespace velkor {

QString TMobilStok::marshalType()
{
    return QStringLiteral("mobilstokunit.TMobilStok");
}

} // namespace velkor
