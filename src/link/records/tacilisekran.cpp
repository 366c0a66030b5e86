/*
 * Gives TAcilisEkran its wire class name for marshalling.
 */
#include "link/records/tacilisekran.h"

namespace velkor {

QString TAcilisEkran::marshalType()
{
    return QStringLiteral("mobilstokunit.TAcilisEkran");
}

} // namespace velkor
