#include "common/win32/netbios.h"

// clang-format off
#include <windows.h>
#include <nb30.h>
// clang-format on

#include <cstring>

namespace velkor::win32 {

std::vector<AdapterAddress> netbiosAdapterAddresses()
{
    std::vector<AdapterAddress> out;
    LANA_ENUM lanas{};
    NCB ncb{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&lanas);
    ncb.ncb_length = 4; // the count and up to three adapter numbers
    if (Netbios(&ncb) != NRC_GOODRET)
        return out;
    const int count = lanas.length < 3 ? lanas.length : 3;
    for (int i = 0; i < count; ++i) {
        ncb = NCB{};
        ncb.ncb_command = NCBRESET;
        ncb.ncb_lana_num = lanas.lana[i];
        Netbios(&ncb);

        UCHAR status[60] = {}; // the adapter status; its first six bytes are the address
        ncb = NCB{};
        ncb.ncb_command = NCBASTAT;
        ncb.ncb_lana_num = lanas.lana[i];
        std::memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ); // "*" and fifteen blanks
        ncb.ncb_buffer = status;
        ncb.ncb_length = sizeof status;
        const UCHAR rc = Netbios(&ncb);
        if (rc == NRC_GOODRET || rc == NRC_BUFLEN) {
            AdapterAddress address{};
            std::memcpy(address.data(), status, address.size());
            out.push_back(address);
            if (address != AdapterAddress{})
                break;
        } else if (out.empty()) {
            break;
        }
    }
    return out;
}

} // namespace velkor::win32
