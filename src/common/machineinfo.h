#pragma once
// The machine facts the client puts into the session record: computer and user name, local IP,
// adapter address, disk serial and the machine id the server knows this workstation by.
// None of them raises except DiskSeriNoAl; every failure gives its fallback.

#include "common/machinefacts.h"

#include <QList>
#include <QString>

namespace velkor {

// Computer name; empty when the system cannot tell or the name needs more than 15 characters.
QString BilgisayarAdiAl(const MachineFacts &facts = machineFacts());

// User name of the process; empty when the system cannot tell or the name needs more than 15
// characters.
QString KullaniciAdiAl(const MachineFacts &facts = machineFacts());

// First IPv4 address the computer's network host name (up to 256 characters) resolves to;
// "127.0.0.1" when there is none.
QString YerelIpAl(const MachineFacts &facts = machineFacts());

// First adapter address that is not all zeros, as six upper-case hexadecimal pairs joined with
// "-" (00-1A-2B-3C-4D-5E). When every adapter reports zeros the result is 00-00-00-00-00-00;
// with no readable adapter it is empty.
QString MacAdresiAl(const MachineFacts &facts = machineFacts());

// Serial number of the first physical disk, upper case. Throws std::exception when the system
// cannot be asked.
QString DiskSeriNoAl(const MachineFacts &facts = machineFacts());

// A known disk serial that stands for a machine id given out earlier (replacement hardware).
struct MachineIdAlias
{
    QString diskSerial;
    QString machineId;
};
// The deployment's alias table, in the order it is applied. Ships empty.
const QList<MachineIdAlias> &machineIdAliases();

// The machine id: the disk serial, or the adapter address when the disk reports none, with every
// blank removed, then passed through the alias table in its order.
QString BilgisayarIdAl(const MachineFacts &facts = machineFacts(),
                       const QList<MachineIdAlias> &aliases = machineIdAliases());

} // namespace velkor
