/*
 * Gives TSonucBilgisi its wire class name for marshalling.
 */
#include "link/records/tsonucbilgisi.h"

namespace velkor {

QString TSonucBilgisi::marshalType()
{
    return QStringLiteral("baglantiu.TSonucBilgisi");
}

} // namespace velkor
