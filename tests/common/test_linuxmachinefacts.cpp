/*
 * Builds fake sysfs and udev trees in temporary folders and points LinuxMachineFacts at them, so
 * the disk serial and network adapter rules can be checked without real hardware. The last test
 * asks the real machine and checks only the shape of its answers. The whole file is compiled out
 * on Windows.
 */
#include "common/linuxmachinefacts.h"
#include "common/machineinfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifndef Q_OS_WIN

namespace velkor {
namespace {

// Writes `text` to root/relative, creating the folders on the way.
void put(const QString &root, const QString &relative, const QByteArray &text)
{
    const QString path = root + u'/' + relative;
    // The parent folders are made first because QFile does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void mkdir(const QString &root, const QString &relative)
{
    ASSERT_TRUE(QDir().mkpath(root + u'/' + relative));
}

TEST(LinuxMachineFacts, FirstPhysicalDiskByNameGivesTheSerial)
{
    QTemporaryDir sys, udev;
    // Devices without hardware behind them come first by name but do not count.
    put(sys.path(), QStringLiteral("block/dm-0/dev"), "252:0\n");
    mkdir(sys.path(), QStringLiteral("block/loop0/device"));
    mkdir(sys.path(), QStringLiteral("block/zram0"));
    // nvme keeps its serial in udev's database only; it sorts before sda.
    mkdir(sys.path(), QStringLiteral("block/nvme0n1/device"));
    put(sys.path(), QStringLiteral("block/nvme0n1/dev"), "259:0\n");
    put(udev.path(), QStringLiteral("b259:0"), "S:disk/by-id/x\nE:ID_MODEL=Disk\nE:ID_SERIAL_SHORT=S4EVNX0M 123\n");
    put(sys.path(), QStringLiteral("block/sda/device/serial"), "SDA-SERIAL\n");
    // A disk without a device link (a RAM disk, say) is skipped.
    put(sys.path(), QStringLiteral("block/aaa/serial"), "NOT-A-DISK\n");

    // Here aaa has no device link and the virtual devices do not count, so nvme0n1 is the first
    // disk. It has no serial file, so its dev number 259:0 names the udev file b259:0, and
    // ID_SERIAL_SHORT is read from there, inner space included.
    LinuxMachineFacts facts(sys.path(), udev.path());
    EXPECT_EQ(facts.firstDiskSerial(), QStringLiteral("S4EVNX0M 123"));
    // The machine id is that serial with its space removed.
    EXPECT_EQ(BilgisayarIdAl(facts, {}), QStringLiteral("S4EVNX0M123"));

    // Serial files win over udev, device/serial over the block's own.
    put(sys.path(), QStringLiteral("block/nvme0n1/serial"), "  block-serial \n");
    // The block's own serial file is trimmed and now wins over the udev value.
    EXPECT_EQ(facts.firstDiskSerial(), QStringLiteral("block-serial"));
    put(sys.path(), QStringLiteral("block/nvme0n1/device/serial"), "dev-serial");
    // device/serial now wins over the block's own serial, even though it has no trailing newline.
    EXPECT_EQ(facts.firstDiskSerial(), QStringLiteral("dev-serial"));
}

TEST(LinuxMachineFacts, DiskWithoutSerialOrNoDiskGivesEmptyAndUnreadableSysThrows)
{
    QTemporaryDir sys, udev;
    mkdir(sys.path(), QStringLiteral("block/loop0/device"));
    LinuxMachineFacts facts(sys.path(), udev.path());
    // loop0 alone counts as no disk: the result is an empty string, not an exception.
    EXPECT_EQ(facts.firstDiskSerial(), QString());

    mkdir(sys.path(), QStringLiteral("block/vda/device"));
    // vda comes first by name and has no serial, so the result stays empty even though vdb has
    // one; later disks are not tried.
    put(sys.path(), QStringLiteral("block/vdb/serial"), "SECOND-DISK"); // the first disk decides
    mkdir(sys.path(), QStringLiteral("block/vdb/device"));
    EXPECT_EQ(facts.firstDiskSerial(), QString());

    LinuxMachineFacts nowhere(sys.path() + QStringLiteral("/missing"), udev.path());
    // A missing sys root throws, unlike a root that has no disks; BilgisayarIdAl catches this and
    // gives an empty id.
    EXPECT_THROW(nowhere.firstDiskSerial(), std::exception);
    EXPECT_EQ(BilgisayarIdAl(nowhere, {}), QString()); // no adapters there either
}

TEST(LinuxMachineFacts, HardwareAdaptersFirstInInterfaceIndexOrderWithSixByteAddressesOnly)
{
    QTemporaryDir sys;
    // A virtual adapter with a low index (its address is made up at boot) comes after the hardware.
    put(sys.path(), QStringLiteral("class/net/ifb0/address"), "5a:5a:5c:79:2b:a6\n");
    put(sys.path(), QStringLiteral("class/net/ifb0/ifindex"), "2\n");
    put(sys.path(), QStringLiteral("class/net/lo/address"), "00:00:00:00:00:00\n");
    put(sys.path(), QStringLiteral("class/net/lo/ifindex"), "1\n");
    put(sys.path(), QStringLiteral("class/net/wlan0/address"), "aa:bb:cc:dd:ee:0f\n");
    put(sys.path(), QStringLiteral("class/net/wlan0/ifindex"), "4\n");
    mkdir(sys.path(), QStringLiteral("class/net/wlan0/device"));
    put(sys.path(), QStringLiteral("class/net/enp3s0/address"), "00:1a:2b:3c:4d:5e\n");
    put(sys.path(), QStringLiteral("class/net/enp3s0/ifindex"), "3\n");
    mkdir(sys.path(), QStringLiteral("class/net/enp3s0/device"));
    // ib0's 20-byte address and bad0's non-hex address (bad0 also has no ifindex) are both
    // dropped, which leaves four of the six adapters.
    put(sys.path(), QStringLiteral("class/net/ib0/address"),
        "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0b:ad:c1\n");
    put(sys.path(), QStringLiteral("class/net/ib0/ifindex"), "0\n");
    put(sys.path(), QStringLiteral("class/net/bad0/address"), "zz:bb:cc:dd:ee:ff\n");

    LinuxMachineFacts facts(sys.path());
    const QList<QByteArray> addresses = facts.adapterAddresses();
    // Order traced: enp3s0 (index 3) and wlan0 (index 4) have device folders, so they come first,
    // by index. Then come lo (1) and ifb0 (2), which have none.
    ASSERT_EQ(addresses.size(), 4);
    EXPECT_EQ(addresses[0].toHex(), QByteArray("001a2b3c4d5e"));
    EXPECT_EQ(addresses[1].toHex(), QByteArray("aabbccddee0f"));
    EXPECT_EQ(addresses[2], QByteArray(6, '\0')); // lo, index 1
    EXPECT_EQ(addresses[3].toHex(), QByteArray("5a5a5c792ba6"));
    // MacAdresiAl takes the first address and writes it as upper-case hex pairs joined by dashes.
    EXPECT_EQ(MacAdresiAl(facts), QStringLiteral("00-1A-2B-3C-4D-5E"));
}

TEST(LinuxMachineFacts, ThisMachineAnswersInTheExpectedForms)
{
    // These are the real machine's facts, so only the forms are checked: a non-empty host and
    // user, an IPv4 local address, and a well-formed adapter address when there is one.
    MachineFacts &facts = systemMachineFacts();
    EXPECT_FALSE(facts.hostName().isEmpty());
    EXPECT_FALSE(facts.processUser().isEmpty());
    const QString ip = YerelIpAl(facts);
    EXPECT_EQ(QHostAddress(ip).protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
    const QString nic = MacAdresiAl(facts);
    if (!nic.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(nic).hasMatch());
    }
    EXPECT_FALSE(BilgisayarIdAl(facts).contains(u' '));
    EXPECT_FALSE(facts.folder(UserFolder::RoamingAppData).isEmpty());
}

} // namespace
} // namespace velkor

#endif
