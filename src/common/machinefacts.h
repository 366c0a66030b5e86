#pragma once
// The facts of the local machine the client reports to the server (names, addresses, the disk
// serial behind the machine id) and the user's standard folders, behind one small interface so
// that the helpers built on them can be tested with made-up machines.
//
// A MachineFacts implementation reports what the system says, raw: no length limits, no trimming,
// no fallbacks. The rules of the client (the 15-character names, "127.0.0.1", the machine-id
// fallback chain) live in the helpers of common/machineinfo.h.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

enum class UserFolder {
    RoamingAppData, // settings that follow the user (ayar.ini lives below it)
    LocalAppData,   // data of this machine only (the downloaded setup program)
    Documents,      // receipts and reports
    Desktop,        // downloaded documents
};

class MachineFacts
{
public:
    virtual ~MachineFacts() = default;

    // The computer's name; empty when the system cannot tell.
    virtual QString hostName() const = 0;
    // The name the network knows the computer by, which its own addresses are resolved from.
    // Where the computer's name is a shortened form of it (Windows cuts it to 15 characters), the
    // two differ; by default they are the same.
    virtual QString networkHostName() const { return hostName(); }
    // The user the process runs as; empty when the system cannot tell.
    virtual QString processUser() const = 0;
    // The IPv4 addresses `host` resolves to, in the resolver's order, dotted decimal; empty when
    // it cannot be resolved.
    virtual QStringList resolveIPv4(const QString &host) const = 0;
    // The serial number of the first physical disk as the system reports it (may be empty).
    // Throws std::exception when the system cannot be asked.
    virtual QString firstDiskSerial() const = 0;
    // The hardware addresses (6 bytes each) of the network adapters in the system's enumeration
    // order; adapters whose address cannot be read are left out.
    virtual QList<QByteArray> adapterAddresses() const = 0;
    // The user's folder of that kind; empty when the system has none.
    virtual QString folder(UserFolder which) const = 0;
};

// The facts of this machine, from the operating system.
MachineFacts &systemMachineFacts();

// The facts the helpers use by default: the system's, unless a test installed others.
MachineFacts &machineFacts();
// Installs `facts` (not owned) and returns the previous one; nullptr restores the system's.
MachineFacts *setMachineFacts(MachineFacts *facts);

} // namespace velkor
