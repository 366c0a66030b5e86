// The documents tab against the reference server's demo documents, and its file rules.
#include "common/documentfiles.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "notices/documents.h"
#include "server/connection.h"

#include "tests/support/eventloop.h"
#include "tests/support/referenceserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(DocumentFiles, KindsFromTheExtension)
{
    const struct
    {
        const char *path;
        int kind;
    } cases[] = {{"belgeler/fiyat.pdf", 4}, {"a.Xlsx", 6}, {"a.XLS", 6}, {"resim.jpeg", 0}, {"resim.JPG", 2},
                 {"a.png", 2},           {"a.bmp", 2},  {"a.docx", 3}, {"a.doc", 3},      {"a.pptx", 5},
                 {"a.ppt", 5},           {"a.mdb", 1},  {"uzantisiz", 0}, {"klasor.v2/dosya", 0}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(belgeTuru(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(DocumentFiles, ServerNamesStayPlainFileNames)
{
    const struct
    {
        const char *name;
        const char *plain;
    } cases[] = {{"fiyat_listesi_2026.pdf", "fiyat_listesi_2026.pdf"},
                 {"../../.bashrc", ".bashrc"},
                 {"..\\..\\Windows\\System32\\evil.dll", "evil.dll"},
                 {"/etc/passwd", "passwd"},
                 {"C:\\Users\\x\\Desktop\\a.pdf", "a.pdf"},
                 {"..", "belge"},
                 {"", "belge"},
                 {"a/", "belge"},
                 {"CON", "_CON"},
                 {"nul.txt", "_nul.txt"},
                 {"com1.pdf", "_com1.pdf"},
                 {"fatura?.pdf", "fatura.pdf"},
                 {"a<b>:c|d*.xlsx", "abcd.xlsx"},
                 {"rapor.pdf. . ", "rapor.pdf"},
                 {"C:a.exe", "Ca.exe"}};
    for (const auto &c : cases)
        EXPECT_EQ(guvenliDosyaAdi(QString::fromLatin1(c.name)), QString::fromLatin1(c.plain)) << c.name;
}

TEST(DocumentFiles, ProgressPerChunk)
{
    EXPECT_EQ(indirmeIlerlemesi(2500), (QList<int>{40, 81, 100}));
    EXPECT_EQ(indirmeIlerlemesi(2048), (QList<int>{50, 100, 100}));
    EXPECT_EQ(indirmeIlerlemesi(10), QList<int>{100});
    EXPECT_TRUE(indirmeIlerlemesi(0).isEmpty());
}

class DocumentsTab : public test::SharedReferenceServer
{
};

TEST_F(DocumentsTab, LoadsOnceDownloadsWithProgressAndOpensTheFile)
{
    RecordingServices services;
    DataSnapConnection bagc(settings());
    QTemporaryDir desktop;
    DocumentsScreen screen(bagc);
    screen.klasor = [&] { return desktop.path(); };
    QStringList captions;
    QObject::connect(&screen, &TableScreen::captionChanged, [&](const QString &c) { captions << c; });
    screen.tabdosyaShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isLoading(); }));
    ASSERT_EQ(screen.table().rowCount(), 4);
    EXPECT_EQ(captions, QStringList{"4=Dosyalar"});
    const LocalTable &t = screen.table();
    EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("TUR"))), 4);
    EXPECT_EQ(t.intValue(1, t.fieldIndex(QStringLiteral("TUR"))), 6);
    EXPECT_EQ(t.intValue(3, t.fieldIndex(QStringLiteral("TUR"))), 2);

    const int executesBefore = int(captions.size());
    screen.tabdosyaShow(); // loaded: not asked again
    test::spinFor(50);
    EXPECT_EQ(int(captions.size()), executesBefore);

    // "Hayır": nothing happens.
    services.answers = {Msg::ResultNo};
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(0);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text,
              QStringLiteral("Belge: 2026 Fiyat Listesi\r\nİndirmek İstiyor musunuz ?"));
    EXPECT_FALSE(screen.indirmeYapiliyor());

    // "Evet": downloaded, saved, opened; a second click meanwhile asks nothing.
    services.answers = {Msg::ResultYes};
    bool ended = false;
    QObject::connect(&screen, &DocumentsScreen::indirmeBitti, [&] { ended = true; });
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(0);
    EXPECT_TRUE(screen.indirmeYapiliyor());
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(1);
    EXPECT_EQ(services.messages.size(), 2);
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    const QString saved = QDir(desktop.path()).filePath(QStringLiteral("fiyat_listesi_2026.pdf"));
    EXPECT_EQ(screen.sonKaydedilen(), saved);
    EXPECT_EQ(services.opened, QStringList{saved});
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("ILERI"))), 100);
    EXPECT_EQ(services.messages.size(), 2);
}

// A fresh account may have no desktop folder yet: the download makes it rather than failing.
TEST_F(DocumentsTab, ADesktopFolderThatIsMissingIsMade)
{
    RecordingServices services;
    services.answers = {Msg::ResultYes};
    DataSnapConnection bagc(settings());
    QTemporaryDir home;
    const QString desktop = QDir(home.path()).filePath(QStringLiteral("Masaüstü"));
    DocumentsScreen screen(bagc);
    screen.klasor = [&] { return desktop; };
    screen.tabdosyaShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isLoading(); }));
    bool ended = false;
    QObject::connect(&screen, &DocumentsScreen::indirmeBitti, [&] { ended = true; });
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(2);
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    ASSERT_EQ(services.messages.size(), 1) << services.messages.last().text.toStdString();
    EXPECT_EQ(QFileInfo(screen.sonKaydedilen()).absolutePath(), desktop);
    EXPECT_TRUE(QFileInfo::exists(screen.sonKaydedilen()));
    EXPECT_EQ(services.opened, QStringList{screen.sonKaydedilen()});
}

} // namespace
} // namespace velkor
