/*
 * Gives TTusSonuclari its wire class name for marshalling.
 */
#include "link/records/ttussonuclari.h"

namespace velkor {

QString TTusSonuclari::marshalType()
{
    return QStringLiteral("baglantiu.TTusSonuclari");
}

} // namespace velkor
