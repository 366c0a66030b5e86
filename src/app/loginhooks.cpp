#include "app/loginhooks.h"

namespace velkor {

GirisKancalari &varsayilanGirisKancalari()
{
    static GirisKancalari hooks;
    return hooks;
}

} // namespace velkor
