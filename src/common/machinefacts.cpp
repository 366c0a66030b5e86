/*
 * One process-wide installed MachineFacts pointer; machineFacts() returns it, or the system's
 * facts while none is installed.
 */
#include "common/machinefacts.h"

#include <atomic>

namespace velkor {
namespace {
std::atomic<MachineFacts *> g_installed{nullptr};
} // namespace

MachineFacts &machineFacts()
{
    MachineFacts *f = g_installed.load();
    return f ? *f : systemMachineFacts();
}

MachineFacts *setMachineFacts(MachineFacts *facts)
{
    return g_installed.exchange(facts);
}

} // namespace velkor
