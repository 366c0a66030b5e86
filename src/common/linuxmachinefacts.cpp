/*
 * Answers the MachineFacts questions on non-Windows systems. It reads files under configurable
 * /sys and udev data roots, the password database, the resolver and Qt's standard locations. The
 * disk serial comes from the first real block device, trying sysfs files before udev's record.
 * Adapter addresses come from class/net, with hardware adapters ordered first. One
 * LinuxMachineFacts with the default roots serves the process through systemMachineFacts.
 */
#include "common/linuxmachinefacts.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace velkor {
namespace {

QString readTrimmed(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 4096 bytes. A missing or unreadable file gives an empty string, which the
    // callers treat as no value.
    return QString::fromUtf8(f.read(4096)).trimmed();
}

bool isVirtualBlockDevice(const QString &name)
{
    // Matched by name prefix, so "md" covers md0 and "dm-" covers every device-mapper node.
    static const char *const prefixes[] = {"loop", "ram", "zram", "dm-", "md", "sr", "nbd", "fd"};
    for (const char *p : prefixes)
        if (name.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// "aa:bb:cc:dd:ee:ff" → six bytes; anything else → empty.
QByteArray parseHardwareAddress(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 6)
        return {};
    QByteArray bytes;
    for (const QString &part : parts) {
        bool ok = false;
        const uint v = part.toUInt(&ok, 16);
        // Each part must be exactly two hex digits. "0a:1b:2c:3d:4e:5f" gives six bytes, while
        // "a:1b:2c:3d:4e:5f" or a seventh part gives nothing.
        if (!ok || part.size() != 2 || v > 0xff)
            return {};
        bytes.append(static_cast<char>(v));
    }
    return bytes;
}

} // namespace

LinuxMachineFacts::LinuxMachineFacts(QString sysRoot, QString udevDataRoot)
    : m_sysRoot(std::move(sysRoot))
    , m_udevDataRoot(std::move(udevDataRoot))
{}

QString LinuxMachineFacts::hostName() const
{
    return QSysInfo::machineHostName();
}

QString LinuxMachineFacts::processUser() const
{
    // sysconf returns -1 when it names no limit, and 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // getpwuid_r can return 0 with found left null when the uid has no entry. A failure and a
    // missing entry both give an empty name.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}

QStringList LinuxMachineFacts::resolveIPv4(const QString &host) const
{
    QStringList out;
    if (host.isEmpty())
        return out;
    const QHostInfo info = QHostInfo::fromName(host);
    // A failed lookup yields an empty list rather than an error, and IPv6 results are left out.
    if (info.error() != QHostInfo::NoError)
        return out;
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out.append(a.toString());
    return out;
}

QString LinuxMachineFacts::firstDiskSerial() const
{
    const QDir block(m_sysRoot + QStringLiteral("/block"));
    if (!block.exists())
        throw std::runtime_error("block devices cannot be listed");
    // Sorted by name, so nvme0n1 is checked before sda, and sda before sdb.
    QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString dir = block.filePath(name);
        if (isVirtualBlockDevice(name) || !QFileInfo::exists(dir + QStringLiteral("/device")))
            continue;
        QString serial = readTrimmed(dir + QStringLiteral("/device/serial"));
        if (serial.isEmpty())
            serial = readTrimmed(dir + QStringLiteral("/serial"));
        if (serial.isEmpty()) {
            const QString dev = readTrimmed(dir + QStringLiteral("/dev"));
            // The dev file holds "major:minor", and udev's record for a block device is named "b"
            // followed by it, e.g. b8:0.
            QFile udev(m_udevDataRoot + QStringLiteral("/b") + dev);
            if (!dev.isEmpty() && udev.open(QIODevice::ReadOnly)) {
                const QByteArray key = "E:ID_SERIAL_SHORT=";
                for (const QByteArray &line : udev.readAll().split('\n'))
                    if (line.startsWith(key))
                        serial = QString::fromUtf8(line.mid(key.size())).trimmed();
            }
        }
        return serial; // the first disk decides, even without a serial
    }
    return {};
}

QList<QByteArray> LinuxMachineFacts::adapterAddresses() const
{
    struct Adapter
    {
        bool isVirtual;
        int index;
        QByteArray address;
    };
    std::vector<Adapter> adapters;
    const QDir net(m_sysRoot + QStringLiteral("/class/net"));
    for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QByteArray address = parseHardwareAddress(readTrimmed(net.filePath(name) + QStringLiteral("/address")));
        if (address.isEmpty())
            continue;
        bool ok = false;
        int index = readTrimmed(net.filePath(name) + QStringLiteral("/ifindex")).toInt(&ok);
        // An adapter without a device link, such as lo or a bridge, is virtual.
        const bool isVirtual = !QFileInfo::exists(net.filePath(name) + QStringLiteral("/device"));
        // An unreadable index becomes INT_MAX, so that adapter sorts after every readable one in
        // its group.
        adapters.push_back({isVirtual, ok ? index : INT_MAX, address});
    }
    // Sorts by (isVirtual, index): false comes before true, so hardware comes first. stable_sort
    // keeps the name order among equal keys.
    std::stable_sort(adapters.begin(), adapters.end(), [](const Adapter &a, const Adapter &b) {
        return std::tie(a.isVirtual, a.index) < std::tie(b.isVirtual, b.index);
    });
    QList<QByteArray> out;
    for (const Adapter &a : adapters)
        out.append(a.address);
    return out;
}

QString LinuxMachineFacts::folder(UserFolder which) const
{
    switch (which) {
    case UserFolder::RoamingAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case UserFolder::LocalAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case UserFolder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case UserFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    return {};
}

MachineFacts &systemMachineFacts()
{
    // A function-local static, built once on the first call with the default /sys and
    // /run/udev/data roots.
    static LinuxMachineFacts facts;
    return facts;
}

} // namespace velkor

#endif
