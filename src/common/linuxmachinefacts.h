#pragma once
// Machine facts on Linux and other Unix systems: the kernel's device information under /sys (and
// udev's database for disks that keep their serial there), the resolver, and the XDG folders.
//
// Folders: the roaming application data is the XDG config home (~/.config), the local one the
// XDG data home (~/.local/share); documents and desktop are the XDG user directories.
// The first physical disk is the first, by name, of the block devices backed by a device (loop,
// RAM, zram, device-mapper, md, optical and network block devices are not disks of this machine).
// Network adapters backed by hardware come first, in interface-index order, then the virtual ones
// (loopback, bridges, tunnels) whose addresses may change from boot to boot.

#include "common/machinefacts.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

namespace velkor {

class LinuxMachineFacts : public MachineFacts
{
public:
    // The roots are the places of /sys and of udev's data; tests point them at made-up trees.
    explicit LinuxMachineFacts(QString sysRoot = QStringLiteral("/sys"),
                               QString udevDataRoot = QStringLiteral("/run/udev/data"));

    QString hostName() const override;
    QString processUser() const override;
    QStringList resolveIPv4(const QString &host) const override;
    QString firstDiskSerial() const override;
    QList<QByteArray> adapterAddresses() const override;
    QString folder(UserFolder which) const override;

private:
    QString m_sysRoot;
    QString m_udevDataRoot;
};

} // namespace velkor

#endif
