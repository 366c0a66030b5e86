/*
 * Gives TSiparisDipAyrinti its wire class name for marshalling.
 */
#include "link/records/tsiparisdipayrinti.h"

namespace velkor {

QString TSiparisDipAyrinti::marshalType()
{
    return QStringLiteral("baglantiu.TSiparisDipAyrinti");
}

} // namespace velkor
