/*
 * Checks the machine-identity helpers against a FakeMachineFacts whose public fields supply the
 * host and user names, a resolver map, the adapter byte arrays, a disk serial and a disk-failure
 * flag. Each helper takes the facts object explicitly. The machine id is taken from the disk
 * serial, falls back to the first usable adapter address, and then passes through an ordered alias
 * table. The last test shows the parameterless forms reading whichever facts setMachineFacts has
 * installed.
 */
#include "common/machineinfo.h"
#include "fakemachinefacts.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::FakeMachineFacts;
using test::mac;

// An all-zero adapter address, which the address lookup passes over whenever a non-zero one
// follows.
const QByteArray kZeros = mac({0, 0, 0, 0, 0, 0});
// A non-zero six-byte address; formatted, it reads 00-1A-2B-3C-4D-5E, as the cases below expect.
const QByteArray kNic = mac({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});

// Names longer than 15 characters come back empty from both the computer-name and user-name
// helpers, and the length is counted in QString characters. ŞÜKRÜ-ÇAĞLAYAN has 14 characters and
// passes, while the same name with -Ö added has 16 and is refused.
TEST(MachineInfo, NamesNeedRoomForFifteenCharacters)
{
    struct Case
    {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("BAYI-PC"), QStringLiteral("BAYI-PC")},
        {QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("ABCDEFGHIJKLMNO")}, // 15: fits
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QString()},                        // 16: does not
        {QStringLiteral("ŞÜKRÜ-ÇAĞLAYAN-Ö"), QString()},                        // counted in characters
        {QStringLiteral("ŞÜKRÜ-ÇAĞLAYAN"), QStringLiteral("ŞÜKRÜ-ÇAĞLAYAN")},
        {QString(), QString()},
    };
    // The same name goes into both host and user, so one table covers both helpers. The streamed
    // name identifies a failing case.
    for (const Case &c : cases) {
        FakeMachineFacts facts;
        facts.host = c.name;
        facts.user = c.name;
        EXPECT_EQ(BilgisayarAdiAl(facts), c.expected) << c.name.toStdString();
        EXPECT_EQ(KullaniciAdiAl(facts), c.expected) << c.name.toStdString();
    }
}

// The local IP is the first address the resolver gives for the machine's own name. An unresolvable
// or empty name gives 127.0.0.1.
TEST(MachineInfo, LocalIpIsTheFirstAddressOfTheOwnHostName)
{
    FakeMachineFacts facts;
    // The facts' default host is BAYI-PC, which the installed-facts test relies on as well, so
    // only this entry is consulted; the OTHER entry shows that the rest of the map is ignored.
    facts.resolver[QStringLiteral("BAYI-PC")] = {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")};
    facts.resolver[QStringLiteral("OTHER")] = {QStringLiteral("10.9.9.9")};
    EXPECT_EQ(YerelIpAl(facts), QStringLiteral("192.168.1.20"));

    facts.host = QStringLiteral("UNRESOLVED");
    EXPECT_EQ(YerelIpAl(facts), QStringLiteral("127.0.0.1"));
    facts.host.clear();
    EXPECT_EQ(YerelIpAl(facts), QStringLiteral("127.0.0.1"));
}

// Resolution goes through networkHostName() rather than host. The subclass overrides it with the
// full name, while host keeps the 15-character form that BilgisayarAdiAl still reports.
TEST(MachineInfo, LocalIpIsResolvedFromTheNameTheNetworkKnows)
{
    // Windows cuts the computer's name to 15 characters; the resolver knows only the whole name.
    struct LongNamedMachine : FakeMachineFacts
    {
        QString networkHostName() const override { return QStringLiteral("muhasebe-bilgisayari-01"); }
    } facts;
    facts.host = QStringLiteral("MUHASEBE-BILGIS");
    facts.resolver[QStringLiteral("muhasebe-bilgisayari-01")] = {QStringLiteral("192.168.1.31")};
    EXPECT_EQ(YerelIpAl(facts), QStringLiteral("192.168.1.31"));
    EXPECT_EQ(BilgisayarAdiAl(facts), QStringLiteral("MUHASEBE-BILGIS"));
}

// Adapters are scanned in order for the first six-byte, non-zero address, formatted as upper-case
// hex pairs joined by dashes. A two-byte entry is skipped, all-zero adapters alone still give the
// zeros, and no adapters give an empty string.
TEST(MachineInfo, AdapterAddressIsTheFirstThatIsNotAllZeros)
{
    struct Case
    {
        QList<QByteArray> adapters;
        QString expected;
    } cases[] = {
        {{kNic}, QStringLiteral("00-1A-2B-3C-4D-5E")},
        {{kZeros, kNic, mac({0xff, 1, 2, 3, 4, 5})}, QStringLiteral("00-1A-2B-3C-4D-5E")},
        {{kZeros, kZeros}, QStringLiteral("00-00-00-00-00-00")},
        {{mac({1, 2}), kNic}, QStringLiteral("00-1A-2B-3C-4D-5E")}, // a short answer is no address
        {{}, QString()},
    };
    for (const Case &c : cases) {
        FakeMachineFacts facts;
        facts.adapters = c.adapters;
        EXPECT_EQ(MacAdresiAl(facts), c.expected);
    }
}

// DiskSeriNoAl only upper-cases, so the surrounding blanks survive. A failing disk query is not
// caught here and reaches the caller as an exception.
TEST(MachineInfo, DiskSerialIsUpperCaseAndItsErrorsReachTheCaller)
{
    FakeMachineFacts facts;
    facts.diskSerial = QStringLiteral("  wd-wcc4e1234567 ");
    EXPECT_EQ(DiskSeriNoAl(facts), QStringLiteral("  WD-WCC4E1234567 "));
    facts.diskFails = true;
    EXPECT_THROW(DiskSeriNoAl(facts), std::exception);
}

// BilgisayarIdAl removes every blank, inner ones included, then upper-cases. An empty or all-blank
// serial, or a throwing disk query, falls back to the adapter address; with neither source the id
// is empty.
TEST(MachineInfo, MachineIdFallsBackFromDiskToAdapterAndDropsBlanks)
{
    struct Case
    {
        const char *what;
        QString serial;
        bool diskFails;
        QList<QByteArray> adapters;
        QString expected;
    } cases[] = {
        {"disk serial", QStringLiteral("s3z9nb0k123456x"), false, {kNic}, QStringLiteral("S3Z9NB0K123456X")},
        {"inner blanks", QStringLiteral("  WD  WCC4E 12345 "), false, {kNic}, QStringLiteral("WDWCC4E12345")},
        {"no serial", QString(), false, {kZeros, kNic}, QStringLiteral("00-1A-2B-3C-4D-5E")},
        {"blank serial", QStringLiteral("   "), false, {kNic}, QStringLiteral("00-1A-2B-3C-4D-5E")},
        {"disk query fails", QStringLiteral("IGNORED"), true, {kNic}, QStringLiteral("00-1A-2B-3C-4D-5E")},
        {"nothing at all", QString(), true, {}, QString()},
    };
    for (const Case &c : cases) {
        FakeMachineFacts facts;
        facts.diskSerial = c.serial;
        facts.diskFails = c.diskFails;
        facts.adapters = c.adapters;
        // An empty alias list leaves the derived id as it is.
        EXPECT_EQ(BilgisayarIdAl(facts, {}), c.expected) << c.what;
    }
}

// Entries are tried in list order against the current result, so a chain resolves in one call.
// Here "a a a a" loses its blanks and case to become AAAA, the first entry turns it into BBBB, and
// the second entry then turns BBBB into 123456789012. An id that matches no entry passes
// unchanged.
TEST(MachineInfo, AliasTableIsAppliedInOrderToTheRunningResult)
{
    const QList<MachineIdAlias> aliases = {
        {QStringLiteral("AAAA"), QStringLiteral("BBBB")},
        {QStringLiteral("BBBB"), QStringLiteral("123456789012")},
    };
    struct Case
    {
        QString serial;
        QString expected;
    } cases[] = {
        {QStringLiteral("a a a a"),
         QStringLiteral("123456789012")}, // blanks go before the lookup; second entry sees the first's output
        {QStringLiteral("BBBB"), QStringLiteral("123456789012")},
        {QStringLiteral("CCCC"), QStringLiteral("CCCC")},
    };
    for (const Case &c : cases) {
        FakeMachineFacts facts;
        facts.diskSerial = c.serial;
        EXPECT_EQ(BilgisayarIdAl(facts, aliases), c.expected) << c.serial.toStdString();
    }
    EXPECT_TRUE(machineIdAliases().isEmpty());
}

TEST(MachineInfo, InstalledFactsAreTheDefault)
{
    FakeMachineFacts facts;
    facts.diskSerial = QStringLiteral("INSTALLED");
    // setMachineFacts returns the facts pointer installed before it. Restoring that pointer
    // matters: otherwise later tests would reach this local object after it is destroyed.
    MachineFacts *previous = setMachineFacts(&facts);
    EXPECT_EQ(BilgisayarIdAl(), QStringLiteral("INSTALLED"));
    EXPECT_EQ(BilgisayarAdiAl(), QStringLiteral("BAYI-PC"));
    setMachineFacts(previous);
    // Once restored, the installed facts are the system ones, which shows that they are the
    // process default.
    EXPECT_EQ(&machineFacts(), &systemMachineFacts());
}

} // namespace
} // namespace velkor
