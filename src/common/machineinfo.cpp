/*
 * Turns raw MachineFacts answers into the client's session values. Each helper except DiskSeriNoAl
 * catches what the facts throw and gives its fallback. BilgisayarIdAl chains DiskSeriNoAl and
 * MacAdresiAl, then strips blanks and applies the alias table.
 */
#include "common/machineinfo.h"

#include <exception>

namespace velkor {
namespace {

// The system calls behind these names get a buffer of 16 characters including the terminator:
// a longer name does not fit and counts as a failure.
constexpr qsizetype kMaxNameLength = 15;

QString limitedName(const QString &name)
{
    // A 16-character name gives an empty string, not a truncated one.
    return name.size() > kMaxNameLength ? QString() : name;
}

QString hexAddress(const QByteArray &address)
{
    QStringList pairs;
    // At most six bytes are formatted, so bytes 0x0A,0xFF become "0A-FF".
    for (int i = 0; i < 6 && i < address.size(); ++i)
        pairs.append(QStringLiteral("%1").arg(static_cast<uchar>(address.at(i)), 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(u'-');
}

} // namespace

QString BilgisayarAdiAl(const MachineFacts &facts)
{
    try {
        return limitedName(facts.hostName());
    } catch (...) {
        return {};
    }
}

QString KullaniciAdiAl(const MachineFacts &facts)
{
    try {
        return limitedName(facts.processUser());
    } catch (...) {
        return {};
    }
}

QString YerelIpAl(const MachineFacts &facts)
{
    try {
        const QString host = facts.networkHostName();
        // An empty name, or one over 256 characters, skips resolution and falls through to the
        // loopback address.
        if (!host.isEmpty() && host.size() <= 256) {
            const QStringList addresses = facts.resolveIPv4(host);
            if (!addresses.isEmpty() && !addresses.first().isEmpty())
                return addresses.first();
        }
    } catch (...) {}
    return QStringLiteral("127.0.0.1");
}

QString MacAdresiAl(const MachineFacts &facts)
{
    QList<QByteArray> addresses;
    try {
        addresses = facts.adapterAddresses();
    } catch (...) {
        return {};
    }
    QString result;
    for (const QByteArray &address : addresses) {
        if (address.size() < 6)
            continue;
        result = hexAddress(address);
        // An all-zero address stays the result only when no later adapter gives a nonzero one.
        if (result != QLatin1String("00-00-00-00-00-00"))
            break;
    }
    return result;
}

QString DiskSeriNoAl(const MachineFacts &facts)
{
    return facts.firstDiskSerial().toUpper();
}

QString BilgisayarIdAl(const MachineFacts &facts, const QList<MachineIdAlias> &aliases)
{
    QString id;
    try {
        id = DiskSeriNoAl(facts).trimmed();
    } catch (...) {
        id.clear();
    }
    // A blank-only serial is empty after trimming, so it also falls back to the adapter address.
    if (id.isEmpty())
        id = MacAdresiAl(facts).trimmed();
    id.remove(u' ');
    // Aliases apply in table order, each compared against the current id, so one alias's machine
    // id can match a later alias's serial.
    for (const MachineIdAlias &alias : aliases)
        if (id == alias.diskSerial)
            id = alias.machineId;
    return id;
}

} // namespace velkor
