/*
 * Checks the folder helpers against a fake machine whose user folders are plain map entries. The
 * data folder is made under the roaming application folder. It is created with its parents on
 * first use and left as it is on later calls. The other folders are passed through from the
 * machine facts in native separators.
 */
#include "common/folders.h"
#include "fakemachinefacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velkor {
namespace {

TEST(Folders, DataFolderIsCreatedOnceAndKeptAfterwards)
{
    QTemporaryDir home;
    test::FakeMachineFacts facts;
    facts.folders[UserFolder::RoamingAppData] = home.path();
    const QString expected = QDir::toNativeSeparators(home.path() + QStringLiteral("/velkoroto"));

    ASSERT_FALSE(QDir(expected).exists());
    // The first call both returns the path and creates it, as the assertions on either side show.
    EXPECT_EQ(VeriKlasoru(facts), expected);
    ASSERT_TRUE(QDir(expected).exists());

    QFile ini(expected + QStringLiteral("/ayar.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[kullanici]\n");
    ini.close();
    EXPECT_EQ(VeriKlasoru(facts), expected);
    EXPECT_TRUE(QFile::exists(expected + QStringLiteral("/ayar.ini"))); // nothing is recreated
}

#ifndef Q_OS_WIN
TEST(Folders, TheDataFolderIsCreatedForItsOwnerAlone)
{
    QTemporaryDir home;
    test::FakeMachineFacts facts;
    facts.folders[UserFolder::RoamingAppData] = home.path();
    const QString folder = VeriKlasoru(facts);
    // Masks out everything except the owner, group and other permission bits; of those, only the
    // owner's read, write and execute may be set.
    EXPECT_EQ(QFile::permissions(folder) & QFileDevice::Permissions(0x7000 | 0x0070 | 0x0007),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
#endif

TEST(Folders, MissingConfigHomeIsCreatedWithTheDataFolder)
{
    QTemporaryDir home;
    test::FakeMachineFacts facts;
    // The .config folder does not exist inside the fresh temporary folder, so the call has to
    // create this parent as well.
    facts.folders[UserFolder::RoamingAppData] = home.path() + QStringLiteral("/.config");
    EXPECT_TRUE(QDir(VeriKlasoru(facts)).exists());
}

TEST(Folders, OtherFoldersAreTheSystemsOwn)
{
    test::FakeMachineFacts facts;
    facts.folders[UserFolder::Documents] = QStringLiteral("/home/ahmet/Belgeler");
    facts.folders[UserFolder::Desktop] = QStringLiteral("/home/ahmet/Masaüstü");
    facts.folders[UserFolder::LocalAppData] = QStringLiteral("/home/ahmet/.local/share");
    EXPECT_EQ(BelgelerKlasoru(facts), QDir::toNativeSeparators(QStringLiteral("/home/ahmet/Belgeler")));
    EXPECT_EQ(MasaustuKlasoru(facts), QDir::toNativeSeparators(QStringLiteral("/home/ahmet/Masaüstü")));
    EXPECT_EQ(YerelVeriKlasoru(facts), QDir::toNativeSeparators(QStringLiteral("/home/ahmet/.local/share")));
    // A fake with no folders set gives a null string for the documents folder, not a made-up path.
    EXPECT_EQ(BelgelerKlasoru(test::FakeMachineFacts{}), QString());
}

} // namespace
} // namespace velkor
