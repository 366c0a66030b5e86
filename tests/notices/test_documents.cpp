// The documents tab against the reference server's demo documents, and its file rules.
#include "common/documentfiles.h"
#include "common/localtable.h"
#include "common/recordingservices.h"
#include "notices/documents.h"
#include "link/connection.h"

#include "dbx/servererror.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"
#include "tests/support/scriptedserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(DocumentFiles, KindsFromTheExtension)
{
    // "klasor.v2/dosya" checks that a dot inside a folder name is not read as the file's
    // extension.
    const struct
    {
        const char *path;
        int kind;
    } cases[] = {{"belgeler/fiyat.pdf", 4},
                 {"a.Xlsx", 6},
                 {"a.XLS", 6},
                 {"resim.jpeg", 0},
                 {"resim.JPG", 2},
                 {"a.png", 2},
                 {"a.bmp", 2},
                 {"a.docx", 3},
                 {"a.doc", 3},
                 {"a.pptx", 5},
                 {"a.ppt", 5},
                 {"a.mdb", 1},
                 {"uzantisiz", 0},
                 {"klasor.v2/dosya", 0},
                 {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(belgeTuru(QString::fromLatin1(c.path)), c.kind) << c.path;
}

// guvenliDosyaAdi keeps only the last part of a name, whether it is split by / or by \. A name
// that leaves nothing ("..", "", "a/") becomes "belge". Characters Windows forbids in names are
// removed, and so are invisible format and control characters. Trailing dots and spaces are
// trimmed, while Turkish letters and inner spaces stay.
TEST(DocumentFiles, ServerNamesStayPlainFileNames)
{
    // Windows device names get a leading underscore even with an extension, with a space before
    // the dot, with more than one extension or with a superscript digit. CONSOLE and COM10 are not
    // devices and stay as they are. The colon in "C:a.exe" is dropped as a forbidden character and
    // is not taken as a drive.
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
                 {"C:a.exe", "Ca.exe"},
                 // Bidirectional overrides and other invisible characters that disguise a name.
                 {"fiyat\u202Efdp.exe", "fiyatfdp.exe"},
                 {"\u200Ffiyat\u2066.pdf\u2069\u200B", "fiyat.pdf"},
                 {"liste\u00AD\u200D.pdf\u2028", "liste.pdf"},
                 {"\U000E0041tag.pdf", "tag.pdf"},
                 {"a\u0085b\u009F.pdf", "ab.pdf"},
                 // Device names Windows knows besides the plain ones.
                 {"CONIN$", "_CONIN$"},
                 {"conout$.txt", "_conout$.txt"},
                 {"COM\u00B9", "_COM\u00B9"},
                 {"lpt\u00B2.pdf", "_lpt\u00B2.pdf"},
                 {"LPT\u00B3", "_LPT\u00B3"},
                 {"COM0.pdf", "_COM0.pdf"},
                 {"nul .txt", "_nul .txt"},
                 {"aux.tar.gz", "_aux.tar.gz"},
                 {"CONSOLE.pdf", "CONSOLE.pdf"},
                 {"COM10.pdf", "COM10.pdf"},
                 {"türkçe ğüşiöç.pdf", "türkçe ğüşiöç.pdf"}};
    for (const auto &c : cases)
        EXPECT_EQ(guvenliDosyaAdi(QString::fromUtf8(c.name)), QString::fromUtf8(c.plain)) << c.name;
}

// belgeAcilabilir expects the saved name's own kind to equal the listed kind. For listed kind 0
// only .txt opens among these cases, while a name with no extension, .lnk, .js and .exe do not. A
// second extension after .pdf, or a trailing space, blocks opening. The underscore added to a
// device name does not.
TEST(DocumentFiles, OnlyADocumentOfTheListedKindOpens)
{
    const struct
    {
        const char *saved;
        int listed;
        bool opens;
    } cases[] = {{"fiyat.pdf", 4, true},      {"FIYAT.PDF", 4, true},   {"fiyat.pdf.exe", 4, false},
                 {"fiyat.exe", 0, false},     {"fiyat.pdf", 6, false},  {"liste.xls", 6, true},
                 {"resim.png", 2, true},      {"resim.jpeg", 2, false}, {"notlar.txt", 0, true},
                 {"notlar.txt", 4, false},    {"uzantisiz", 0, false},  {"kisayol.lnk", 0, false},
                 {"betik.js", 0, false},      {"veri.mdb", 1, true},    {"sunum.pptx", 5, true},
                 {"fiyat.pdf.scr", 4, false}, {"fiyat.pdf ", 4, false}, {"_CON.pdf", 4, true}};
    for (const auto &c : cases)
        EXPECT_EQ(belgeAcilabilir(QString::fromLatin1(c.saved), c.listed), c.opens) << c.saved << " " << c.listed;
}

// indirmeYolu returns the plain path when no file has that name. Otherwise it tries "name
// (2).ext", "name (3).ext" and so on, and takes the first name that is free or that the predicate
// lets it replace.
TEST(DocumentFiles, AFileOfTheSameNameStaysUnlessItMayBeReplaced)
{
    QTemporaryDir dir;
    // touch writes one byte so that a regular file of that name exists. It returns false if
    // creating or writing fails, which the ASSERT_TRUE calls catch.
    const auto touch = [&](const QString &name) {
        QFile f(QDir(dir.path()).filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // never refuses every replacement, so only free names can be chosen.
    const auto never = [](const QString &) { return false; };
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("notlar.txt"), never), dir.filePath(QStringLiteral("notlar.txt")));
    ASSERT_TRUE(touch(QStringLiteral("notlar.txt")));
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("notlar.txt"), never),
              dir.filePath(QStringLiteral("notlar (2).txt")));
    ASSERT_TRUE(touch(QStringLiteral("notlar (2).txt")));
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("notlar.txt"), never),
              dir.filePath(QStringLiteral("notlar (3).txt")));
    const QString second = dir.filePath(QStringLiteral("notlar (2).txt"));
    // notlar.txt still exists and is refused, but "notlar (2).txt" is accepted by the predicate,
    // so the search stops there even though that file exists.
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("notlar.txt"), [&](const QString &p) { return p == second; }),
              second);
    ASSERT_TRUE(touch(QStringLiteral("belge")));
    // A name without an extension gets the counter at its end: "belge (2)".
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("belge"), never), dir.filePath(QStringLiteral("belge (2)")));
    // A folder of that name is never a file to replace.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("rapor.pdf")));
    // The predicate accepts everything, yet the folder named rapor.pdf is passed over for "rapor
    // (2).pdf".
    EXPECT_EQ(indirmeYolu(dir.path(), QStringLiteral("rapor.pdf"), [](const QString &) { return true; }),
              dir.filePath(QStringLiteral("rapor (2).pdf")));
}

// The expected lists fit 1024-byte chunks, each percent rounded down and capped at 100. For 2500
// bytes: 1024*100/2500 = 40.96 gives 40, 2048*100/2500 = 81.92 gives 81, then 100. An exact 2048
// still yields a third, trailing 100. A 10-byte file gives one chunk, and zero bytes give no
// progress at all.
TEST(DocumentFiles, ProgressPerChunk)
{
    EXPECT_EQ(indirmeIlerlemesi(2500), (QList<int>{40, 81, 100}));
    EXPECT_EQ(indirmeIlerlemesi(2048), (QList<int>{50, 100, 100}));
    EXPECT_EQ(indirmeIlerlemesi(10), QList<int>{100});
    EXPECT_TRUE(indirmeIlerlemesi(0).isEmpty());
}

// The fixture shares one reference server whose demo list holds four documents.
class DocumentsTab : public test::SharedReferenceServer
{};

TEST_F(DocumentsTab, LoadsOnceDownloadsWithProgressAndOpensTheFile)
{
    RecordingServices services;
    DataSnapConnection bagc(settings());
    QTemporaryDir desktop;
    DocumentsScreen screen(bagc);
    // klasor chooses the download folder, here a temporary one, so that nothing is written outside
    // the test.
    screen.klasor = [&] { return desktop.path(); };
    QStringList captions;
    QObject::connect(&screen, &TableScreen::captionChanged, [&](const QString &c) { captions << c; });
    screen.tabdosyaShow();
    // The list loads without blocking; spinUntil runs the event loop until the screen is no longer
    // busy.
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
    ASSERT_EQ(screen.table().rowCount(), 4);
    // The caption carries the row count, and the one loading emitted exactly one caption.
    EXPECT_EQ(captions, QStringList{"4=Dosyalar"});
    const LocalTable &t = screen.table();
    // The TUR values of rows 0, 1 and 3 are 4, 6 and 2, the pdf, spreadsheet and picture kinds
    // from the mapping tested above.
    EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("TUR"))), 4);
    EXPECT_EQ(t.intValue(1, t.fieldIndex(QStringLiteral("TUR"))), 6);
    EXPECT_EQ(t.intValue(3, t.fieldIndex(QStringLiteral("TUR"))), 2);

    // Each load emits one caption, so an unchanged count after a second show and 50 ms of events
    // means the list was not fetched again.
    const int executesBefore = int(captions.size());
    screen.tabdosyaShow(); // loaded: not asked again
    test::spinFor(50);
    EXPECT_EQ(int(captions.size()), executesBefore);

    // "Hayır": nothing happens.
    services.answers = {Msg::ResultNo};
    // The row button asks before anything is fetched; the question names the document's
    // description.
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(0);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text,
              QStringLiteral("Belge: 2026 Fiyat Listesi\r\nİndirmek İstiyor musunuz ?"));
    // After "Hayır" no download is running.
    EXPECT_FALSE(screen.indirmeYapiliyor());

    // "Evet": downloaded, saved, opened; a second click meanwhile asks nothing.
    services.answers = {Msg::ResultYes};
    bool ended = false;
    QObject::connect(&screen, &DocumentsScreen::indirmeBitti, [&] { ended = true; });
    // "Evet" starts the download at once. The click on row 1 while it runs adds no second
    // question, so the count stays 2.
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(0);
    EXPECT_TRUE(screen.indirmeYapiliyor());
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(1);
    EXPECT_EQ(services.messages.size(), 2);
    // indirmeBitti marks the end of the download, after saving and opening.
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    // The file keeps the plain name fiyat_listesi_2026.pdf inside the chosen folder.
    const QString saved = QDir(desktop.path()).filePath(QStringLiteral("fiyat_listesi_2026.pdf"));
    EXPECT_EQ(screen.sonKaydedilen(), saved);
    EXPECT_EQ(services.opened, QStringList{saved});
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content starts with the PDF signature, so the served bytes were written and not only the
    // name.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // Row 0's progress column ends full at 100.
    EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("ILERI"))), 100);
    // Still two messages: a successful download adds no warning or error.
    EXPECT_EQ(services.messages.size(), 2);
}

// A fresh account may have no desktop folder yet: the download makes it rather than failing.
TEST_F(DocumentsTab, ADesktopFolderThatIsMissingIsMade)
{
    RecordingServices services;
    // The single prepared answer covers the one question this test expects.
    services.answers = {Msg::ResultYes};
    DataSnapConnection bagc(settings());
    QTemporaryDir home;
    // Only the parent folder exists; the desktop folder itself is not created by the test.
    const QString desktop = QDir(home.path()).filePath(QStringLiteral("Masaüstü"));
    DocumentsScreen screen(bagc);
    screen.klasor = [&] { return desktop; };
    screen.tabdosyaShow();
    ASSERT_TRUE(test::spinUntil([&] { return !screen.isBusy(); }));
    bool ended = false;
    QObject::connect(&screen, &DocumentsScreen::indirmeBitti, [&] { ended = true; });
    screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(2);
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    // One message means the question alone. If an error came instead, its text is printed.
    ASSERT_EQ(services.messages.size(), 1) << services.messages.last().text.toStdString();
    // The file lies directly in the folder that the download made.
    EXPECT_EQ(QFileInfo(screen.sonKaydedilen()).absolutePath(), desktop);
    EXPECT_TRUE(QFileInfo::exists(screen.sonKaydedilen()));
    EXPECT_EQ(services.opened, QStringList{screen.sonKaydedilen()});
}

// What the server names and sends decides where the file goes, whether it opens, and what the
// person is told; a server that answers with one document, as each case scripts it.
class DocumentDownloads : public ::testing::Test
{
protected:
    // Served is what the scripted server returns for a case. size is the declared length, sent
    // apart from bytes so that a case can make the two disagree. fails makes BelgeIndir throw
    // instead.
    struct Served
    {
        QString listedPath; // DOSYAYOL in the list
        QString adi;        // the name the download gives
        QByteArray bytes;
        qint64 size = 0;
        bool fails = false;
    };

    void SetUp() override
    {
        // Settings are taken from the server only after it has started, so bagc points at a live
        // port.
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        server.serve(QStringLiteral("DosyaListesi2"), [this](dbx::CallContext &ctx) {
            // The handlers read served while the test writes it through serve(), both under the
            // same mutex.
            QMutexLocker lock(&mutex);
            const auto col = [](const char *name, int type) {
                dbx::ColumnDesc d;
                d.name = QString::fromLatin1(name);
                d.type = type;
                return d;
            };
            // One row, with TUR sent as 0. The cases below still open only by the kind of
            // DOSYAYOL, as belgeTuru maps it, so the listed kind follows from that path.
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{col("SIRANO", dbx::Type::Int32), col("ACIKLAMA", dbx::Type::WideString),
                                       col("DOSYAYOL", dbx::Type::WideString), col("TUR", dbx::Type::Int32),
                                       col("ILERI", dbx::Type::Int32)},
                QList<QVariantList>{{7, QStringLiteral("2026 Fiyat Listesi"), served.listedPath, 0, 0}}));
        });
        server.serve(QStringLiteral("BelgeIndir"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            // A failing call throws before any output is set. The cases expect its text to reach
            // the person.
            if (served.fails)
                throw dbx::ServerError(QStringLiteral("Belge okunamadı"));
            // Out parameter 1 carries the declared size and out parameter 2 the name; the return
            // value carries the bytes.
            ctx.set(1, served.size);
            ctx.set(2, served.adi);
            ctx.setReturn(served.bytes);
        });
    }

    // serve replaces the whole reply under the mutex between cases.
    void serve(const Served &s)
    {
        QMutexLocker lock(&mutex);
        served = s;
    }

    // Lists the document and downloads it with "Evet"; the progress values the row showed.
    QList<int> download(DocumentsScreen &screen)
    {
        // The list is loaded only once per screen, so a second download on the same screen reuses
        // it.
        if (!screen.isLoaded()) {
            screen.tabdosyaShow();
            EXPECT_TRUE(test::spinUntil([&] { return screen.isLoaded() && !screen.isBusy(); }));
        }
        // Progress records, in order, every ILERI value written into the table during the
        // download.
        struct Progress : LocalTable::Listener
        {
            LocalTable *t = nullptr;
            QList<int> seen;
            void tableReset() override {}
            void valueChanged(int row, int column) override
            {
                if (column == t->fieldIndex(QStringLiteral("ILERI")))
                    seen << int(t->intValue(row, column));
            }
        } progress;
        progress.t = &screen.table();
        screen.table().addListener(&progress);
        bool ended = false;
        // The connection handle is kept so that it can be removed; otherwise a later download
        // would write to this call's dead ended flag.
        const auto c = QObject::connect(&screen, &DocumentsScreen::indirmeBitti, [&] { ended = true; });
        services.answers = {Msg::ResultYes};
        screen.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(0);
        EXPECT_TRUE(test::spinUntil([&] { return ended; }));
        QObject::disconnect(c);
        // The listener is removed before progress leaves scope; otherwise the table would keep a
        // pointer to a dead object.
        screen.table().removeListener(&progress);
        return progress.seen;
    }

    QString desktopFile(const QString &name) const { return QDir(desktop.path()).filePath(name); }
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        // A file that is missing or unreadable reads as empty bytes, so it never equals non-empty
        // content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    QTemporaryDir desktop;
    QMutex mutex;
    Served served;
};

// Each case uses a fresh folder and screen. The name is made plain as guvenliDosyaAdi does, the
// bytes are always saved, and the file opens only when its saved kind matches the listed one.
TEST_F(DocumentDownloads, HostileNamesAreSavedButOnlyListedKindsOpen)
{
    // The content is 3009 bytes, more than one chunk, and starts with the PDF signature.
    const QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray(3000, 'p');
    const struct
    {
        const char *listed;
        const char *adi;
        const char *savedAs;
        bool opens;
    } cases[] = {
        {"belgeler/fiyat.pdf", "fiyat.pdf", "fiyat.pdf", true},
        {"belgeler/fiyat.pdf", "fiyat.pdf.exe", "fiyat.pdf.exe", false},
        {"belgeler/fiyat.pdf", "fiyat\u202Efdp.exe", "fiyatfdp.exe", false},
        {"belgeler/fiyat.pdf", "fiyat.xlsx", "fiyat.xlsx", false},
        {"belgeler/fiyat.pdf", "..\\..\\Başlangıç\\fiyat.pdf.lnk", "fiyat.pdf.lnk", false},
        {"liste.xlsx", "LISTE.XLSX", "LISTE.XLSX", true},
        {"notlar.txt", "notlar.txt", "notlar.txt", true},
        {"kurulum", "kurulum.bat", "kurulum.bat", false},
        {"belgeler/fiyat.pdf", "CONIN$", "_CONIN$", false},
        {"belgeler/fiyat.pdf", "COM\u00B9.pdf", "_COM\u00B9.pdf", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.adi);
        services.messages.clear();
        services.opened.clear();
        // The declared size equals the real size, so the download itself succeeds in every case.
        serve({QString::fromUtf8(c.listed), QString::fromUtf8(c.adi), pdf, pdf.size()});
        QTemporaryDir folder;
        DocumentsScreen screen(bagc);
        screen.setLinkPause(test::noPause);
        screen.klasor = [&] { return folder.path(); };
        download(screen);
        const QString saved = QDir(folder.path()).filePath(QString::fromUtf8(c.savedAs));
        EXPECT_EQ(screen.sonKaydedilen(), saved);
        EXPECT_EQ(contentOf(saved), pdf);
        // Exactly one file, hidden ones included: no leftover partial file or second copy remains.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // One message is only the question; two are the question and then the warning.
        ASSERT_EQ(services.messages.size(), c.opens ? 1 : 2); // the question, then the warning
        if (c.opens) {
            EXPECT_EQ(services.opened, QStringList{saved});
        } else {
            // Saved, not started: the person is told where it is and sees its folder.
            EXPECT_EQ(services.opened, QStringList{folder.path()});
            EXPECT_EQ(services.messages.last().type, Msg::Warning);
            // The warning gives the saved path in the platform's native separators.
            EXPECT_TRUE(services.messages.last().text.contains(QDir::toNativeSeparators(saved)));
            EXPECT_TRUE(services.messages.last().text.contains(QStringLiteral("açılmadı")));
        }
    }
}

// A file of the same name that this client did not write stays as it was: the download goes
// beside it. A second download of the same document replaces the client's own copy.
TEST_F(DocumentDownloads, AFileThisClientDidNotWriteIsNeverReplaced)
{
    // This file is written before any download, so the client did not write it.
    const QString own = desktopFile(QStringLiteral("notlar.txt"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kendi notlarım");
    }
    DocumentsScreen screen(bagc);
    screen.setLinkPause(test::noPause);
    screen.klasor = [&] { return desktop.path(); };
    // 11 is the length of "fiyatlar v1", so the declared and real sizes agree.
    serve({QStringLiteral("notlar.txt"), QStringLiteral("notlar.txt"), "fiyatlar v1", 11});
    download(screen);
    const QString second = desktopFile(QStringLiteral("notlar (2).txt"));
    EXPECT_EQ(screen.sonKaydedilen(), second);
    EXPECT_EQ(contentOf(own), QByteArray("kendi notlarım"));
    EXPECT_EQ(contentOf(second), QByteArray("fiyatlar v1"));

    serve({QStringLiteral("notlar.txt"), QStringLiteral("notlar.txt"), "fiyatlar v2", 11});
    // A second download on the same screen replaces "notlar (2).txt", which this screen wrote,
    // while the user's own file stays untouched.
    download(screen);
    EXPECT_EQ(screen.sonKaydedilen(), second);
    EXPECT_EQ(contentOf(second), QByteArray("fiyatlar v2"));
    EXPECT_EQ(contentOf(own), QByteArray("kendi notlarım"));
    // Both downloads opened the same copy.
    EXPECT_EQ(services.opened, (QStringList{second, second}));

    // Another run of the client: a file that already holds the same bytes is the same document.
    DocumentsScreen later(bagc);
    later.setLinkPause(test::noPause);
    later.klasor = [&] { return desktop.path(); };
    download(later);
    EXPECT_EQ(later.sonKaydedilen(), second);
    EXPECT_EQ(QDir(desktop.path()).entryList(QDir::Files).size(), 2);
}

// A failed download says so, saves nothing, and its progress bar does not stay part-filled or go
// past the whole.
TEST_F(DocumentDownloads, AFailedDownloadSaysSoAndSavesNothing)
{
    // Every case sends 2000 bytes. Only the declared size or the failure flag changes.
    const QByteArray bytes(2000, 'b');
    const struct
    {
        const char *what;
        Served served;
        const char *message;
    } cases[] = {
        {"short stream", {"a.pdf", "a.pdf", bytes, 2500}, "2500 bayt bildirdi, 2000 bayt geldi"},
        {"long stream", {"a.pdf", "a.pdf", bytes, 1500}, "1500 bayt bildirdi, 2000 bayt geldi"},
        {"a length of 0", {"a.pdf", "a.pdf", bytes, 0}, "alınamadı"},
        {"server error", {"a.pdf", "a.pdf", bytes, 2000, true}, "Belge okunamadı"},
    };
    // The messages expected are: declared against received byte counts for a length mismatch,
    // "alınamadı" for a declared length of 0, and the server's own text for a thrown error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        services.messages.clear();
        services.opened.clear();
        serve(c.served);
        DocumentsScreen screen(bagc);
        screen.setLinkPause(test::noPause);
        screen.klasor = [&] { return desktop.path(); };
        const QList<int> progress = download(screen);
        EXPECT_TRUE(screen.sonKaydedilen().isEmpty());
        // Hidden files are listed too, so a partial file left behind would be caught.
        EXPECT_TRUE(QDir(desktop.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(services.opened.isEmpty());
        ASSERT_EQ(services.messages.size(), 2);
        EXPECT_EQ(services.messages.last().type, Msg::Error);
        EXPECT_TRUE(services.messages.last().text.contains(QString::fromUtf8(c.message)))
            << services.messages.last().text.toStdString();
        // In the long-stream case, 2000 bytes against a declared 1500 must not push the bar above
        // 100.
        for (int p : progress)
            EXPECT_LE(p, 100);
        const LocalTable &t = screen.table();
        // After a failure the bar falls back to 0 instead of staying part-filled.
        EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("ILERI"))), 0);
        // No download is marked as running, so the next click can ask again.
        EXPECT_FALSE(screen.indirmeYapiliyor());
    }
}

} // namespace
} // namespace velkor
