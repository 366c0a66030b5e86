// The update window: its texts, the download on a thread of its own that runs once, the request
// on the wire, progress, and every ending (setup started, or a message), each ending the process.

#include "app/startup/serviceconfig.h"
#include "app/update/update.h"
#include "app/update/updatedownload.h"
#include "app/update/updatesource.h"
#include "common/recordingservices.h"
#include "test_update_support.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcessEnvironment>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace velkor;
using velkor::test::httpAnswer;
using velkor::test::LoopbackHttp;
using velkor::test::waitUntil;

namespace {

// Every error message starts with this prefix; the failure cases check both the prefix and that
// some text follows it.
const QString kHataBasi = QStringLiteral("Hata Oluştu !\r\nHata: ");
const QString kPublisher = QStringLiteral("Velkor Otomotiv");
// These are handed to each window as the expected signer, and the recording services give them
// back, so the tests can check what the signature check was asked for.
const QString kThumbprint =
    QStringLiteral("3F:2A:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD");

// The fixed seed makes the same size yield the same bytes on every call, so a second call can be
// compared with the first; random bytes also compress poorly.
QByteArray setupBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// zlib-compresses `data`: windowBits 15 + 16 gzip, 15 zlib, -15 bare deflate.
QByteArray compressed(const QByteArray &data, int windowBits)
{
    // Zero-initialising leaves zalloc, zfree and opaque null, which makes zlib use its default
    // allocator.
    z_stream z{};
    // Level 6 and memLevel 8 are zlib's usual settings; only windowBits picks the wrapper.
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst-case size for the whole input deflated in one call, with 64 spare
    // bytes added, so the single Z_FINISH call below has room to finish the stream.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out counts the bytes actually written, so the oversized buffer is cut down to the
    // stream's real length.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Each test gets a fresh temporary folder for the setup file, new recording services and its own
// loopback server. Members are built in declaration order, so the application exists before the
// server listens.
class UpdateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QStringLiteral("VelkorB2BSetup.exe"));
    }

    // Builds a window for version 12 with the given address, the fixture's target path and the
    // expected signer. The timeout defaults to a minute and the size limit to the download's own
    // limit.
    std::unique_ptr<Tdosyaindir> window(const QUrl &url, int timeoutMs = 60000,
                                        qint64 maxBytes = SetupDownload::kMaxBytes)
    {
        return std::make_unique<Tdosyaindir>(
            nullptr, 12, Tdosyaindir::Kaynak{url, target, timeoutMs, maxBytes, {kPublisher, {kThumbprint}}});
    }
    // Reaches the window through the event path, as a platform activation would, instead of
    // calling FormActivate directly.
    static void activate(Tdosyaindir &w)
    {
        QEvent e(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &e);
    }
    // Every ending of the process is recorded as an exit code, so the first code marks the end;
    // waitUntil gives up after its default ten seconds.
    bool ended()
    {
        return waitUntil([this] { return !rec.exitCodes.isEmpty(); });
    }

    struct Application
    {
        Application() { velkor::test::ensureApplication(); } // before the server's sockets
    } application;
    // Holds the recorded messages, started programs, exit codes and setup checks that the tests
    // read back.
    RecordingServices rec;
    QTemporaryDir dir;
    QString target;
    LoopbackHttp http;
};

TEST_F(UpdateWindow, ShowsTheVersionMessageInAFixedToolWindow)
{
    // An empty source is enough to build the window and read its texts; nothing is fetched because
    // FormActivate is never called.
    Tdosyaindir w(nullptr, 12, {});
    // Mesaj keeps CR LF line ends, while the label shows the same text with bare LF, as the next
    // expectation shows.
    EXPECT_EQ(Tdosyaindir::Mesaj(12),
              QStringLiteral("Velkor Otomotiv B2B Programı Programının\r\nYeni versiyonu "
                             "indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: 12-11"));
    EXPECT_EQ(w.sLabel1->text(),
              QStringLiteral("Velkor Otomotiv B2B Programı Programının\nYeni versiyonu "
                             "indirilecektir\nLütfen Bekleyiniz...!\nVersion: 12-11"));
    EXPECT_EQ(w.sLabel1->font().pixelSize(), 27);
    EXPECT_TRUE(w.sLabel1->wordWrap());
    EXPECT_EQ(w.bilgi->text(), QStringLiteral("Lütfen Bekleyin...."));
    EXPECT_TRUE(w.bilgi->font().bold());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dosya İndir"));
    EXPECT_EQ(w.size(), QSize(543, 309));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
    // basladi() is false on a window that was never activated.
    EXPECT_FALSE(w.basladi());
}

TEST(UpdateProgressText, PercentAndMegabytesWithTwoDecimalsInTheUsersFormat)
{
    const qint64 mb = 1024 * 1024;
    // For 3 Mb with half read, the Turkish locale gives 50,00 percent and 1,50/3,00, and the C
    // locale gives the same figures with a decimal point. One byte of 3 Mb rounds to 0,00 on both
    // counts, and 2048 Mb is shown without a group separator.
    const struct
    {
        qint64 length, read;
        QLocale locale;
        const char *text;
    } cases[] = {
        {3 * mb, 3 * mb / 2, QLocale(QLocale::Turkish, QLocale::Turkey), "Bilgi: %50,00  İndirilen: 1,50/3,00 Mb"},
        {3 * mb, 3 * mb / 2, QLocale::c(), "Bilgi: %50.00  İndirilen: 1.50/3.00 Mb"},
        {3 * mb, 1, QLocale(QLocale::Turkish, QLocale::Turkey), "Bilgi: %0,00  İndirilen: 0,00/3,00 Mb"},
        // no thousands grouping, however large
        {2048 * mb, 2048 * mb, QLocale(QLocale::Turkish, QLocale::Turkey),
         "Bilgi: %100,00  İndirilen: 2048,00/2048,00 Mb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tdosyaindir::IlerlemeMetni(c.length, c.read, c.locale), QString::fromUtf8(c.text));
}

TEST_F(UpdateWindow, DownloadsOnceDeletesTheOldSetupAndStartsTheNewOneSilently)
{
    // 300 KiB sent in 16 KiB pieces takes about 19 writes, so progress is reported more than once
    // before the end.
    const QByteArray body = setupBytes(300 * 1024);
    {
        // An old setup file is placed at the target first, so the answer handler can see whether
        // it was deleted.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski kurulum");
    }
    bool oldThereAtRequest = true;
    // Runs when the request head arrives, so it records whether the old file was already gone
    // before the request went out.
    http.answer = [&](const QByteArray &) {
        oldThereAtRequest = QFile::exists(target);
        return httpAnswer(200, "OK", body, {{"Content-Type", "application/octet-stream"}});
    };
    http.pieceSize = 16 * 1024;
    auto w = window(http.url(QStringLiteral("exe/VelkorB2BSetup.exe")));
    activate(*w);
    activate(*w); // switching away and back
    ASSERT_TRUE(ended());
    w->FormActivate(); // one more activation after the end changes nothing
    // Runs the event loop for 200 ms with a condition that never holds, giving any second download
    // time to show up in the checks below.
    waitUntil([] { return false; }, 200);

    // There is a single request head despite three activations.
    EXPECT_EQ(http.heads.size(), 1);
    EXPECT_FALSE(oldThereAtRequest);
    EXPECT_TRUE(rec.messages.isEmpty());
    // The new file is started with its path and /silent, and the process then ends with code 0.
    EXPECT_EQ(rec.started, (QList<QStringList>{{target, QStringLiteral("/silent")}}));
    EXPECT_EQ(rec.exitCodes, QList<int>{0});
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    // the last progress report: everything read
    EXPECT_EQ(w->bilgi->text(), Tdosyaindir::IlerlemeMetni(body.size(), body.size()));
    // With a Content-Length, the bar's maximum is the body size, and its value reaches it on the
    // last report.
    EXPECT_EQ(w->ProgressBar1->maximum(), body.size());
    EXPECT_EQ(w->ProgressBar1->value(), body.size());
}

// The setup program starts only once the system has found it signed by the expected publisher;
// a refusal is the download's error and nothing is started.
TEST_F(UpdateWindow, ASetupNotSignedByThePublisherIsNotStarted)
{
    // Any body will do: the refusal comes from the recording services, and its text must then
    // appear in the error.
    http.answer = [](const QByteArray &) { return httpAnswer(200, "OK", setupBytes(20 * 1024)); };
    rec.setupRefusalText = QStringLiteral("Dosya imzalı değil");
    auto w = window(http.url(QStringLiteral("exe/VelkorB2BSetup.exe")));
    w->FormActivate();
    ASSERT_TRUE(ended());
    // The check gets the saved path and the expected publisher, and the signer it sees carries the
    // pinned thumbprint.
    EXPECT_EQ(rec.setupChecks, (QList<QStringList>{{target, kPublisher}}));
    EXPECT_EQ(rec.lastSetupSigner.sha256, QStringList{kThumbprint});
    EXPECT_TRUE(rec.started.isEmpty());
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].text, kHataBasi + QStringLiteral("Kurulum programı başlatılmadı: Dosya imzalı değil"));
    // A refusal still ends the process with code 0.
    EXPECT_EQ(rec.exitCodes, QList<int>{0});
}

TEST_F(UpdateWindow, RequestCarriesTheHeadersFollowsRedirectsAndSendsNoCookies)
{
    // The first request, to /eski/kurulum, gets a redirect that sets a cookie; any other request
    // gets a two-byte body that also sets one. If cookies were kept, the second head would carry
    // one.
    http.answer = [&](const QByteArray &head) {
        if (head.startsWith("GET /eski/kurulum "))
            return httpAnswer(302, "Found", "",
                              {{"Location", "/exe/VelkorB2BSetup.exe"}, {"Set-Cookie", "oturum=1; Path=/"}});
        return httpAnswer(200, "OK", "MZ", {{"Set-Cookie", "oturum=2; Path=/"}});
    };
    auto w = window(http.url(QStringLiteral("eski/kurulum")));
    w->FormActivate();
    ASSERT_TRUE(ended());
    // There are two heads: the original request and the redirected one.
    ASSERT_EQ(http.heads.size(), 2);
    EXPECT_TRUE(http.heads[1].startsWith("GET /exe/VelkorB2BSetup.exe HTTP/1.1\r\n")) << http.heads[1].constData();
    for (const QByteArray &head : http.heads) {
        // Both heads must carry the same fixed header set, so the redirect does not drop any of
        // them.
        EXPECT_EQ(LoopbackHttp::header(head, "Accept"),
                  "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
        EXPECT_EQ(LoopbackHttp::header(head, "Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(LoopbackHttp::header(head, "Accept-Language"), "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
        EXPECT_EQ(LoopbackHttp::header(head, "User-Agent"),
                  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/60.0.3112.32 Safari/537.36");
        EXPECT_TRUE(LoopbackHttp::header(head, "Cookie").isEmpty()) << head.constData();
    }
    EXPECT_EQ(rec.started.size(), 1);
}

TEST_F(UpdateWindow, CodedBodiesAreSavedDecoded)
{
    // 50 KiB of random bytes followed by 200 KiB of one byte compresses well yet still spans
    // several 4 KiB reads on the wire.
    const QByteArray body = setupBytes(50 * 1024) + QByteArray(200 * 1024, 'A'); // compresses, spans reads
    // gzip and x-gzip use the gzip wrapper, and deflate is sent both with the zlib wrapper and
    // bare. GZIP checks that the coding name is compared without case and that two concatenated
    // gzip members both decode. identity passes the bytes through unchanged.
    const struct
    {
        const char *coding;
        QByteArray wire;
    } cases[] = {
        {"gzip", compressed(body, 15 + 16)},
        {"x-gzip", compressed(body, 15 + 16)},
        {"deflate", compressed(body, 15)},
        {"deflate", compressed(body, -15)}, // bare deflate, as some servers send it
        {"GZIP", compressed(body.left(1000), 15 + 16) + compressed(body.mid(1000), 15 + 16)}, // two members
        {"identity", body},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.coding);
        // The fixture's records are shared by all cases, and ended() waits for the first exit
        // code, so each round starts with empty lists.
        rec.exitCodes.clear();
        rec.started.clear();
        // Captures c by reference; it is only called while this round's window is downloading.
        http.answer = [&](const QByteArray &) {
            return httpAnswer(200, "OK", c.wire, {{"Content-Encoding", c.coding}});
        };
        http.pieceSize = 4096;
        auto w = window(http.url(QStringLiteral("exe/VelkorB2BSetup.exe")));
        w->FormActivate();
        ASSERT_TRUE(ended());
        // On failure, prints the first message, if there is one.
        EXPECT_TRUE(rec.messages.isEmpty()) << (rec.messages.isEmpty() ? "" : qPrintable(rec.messages[0].text));
        EXPECT_EQ(rec.started.size(), 1);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), body);
    }
}

TEST_F(UpdateWindow, WithoutAContentLengthNothingMovesUntilTheEnd)
{
    // Without a length there is no total to compute a percentage from, so the label keeps its
    // first text and the bar is never moved.
    const QByteArray body = setupBytes(200 * 1024);
    http.answer = [&](const QByteArray &) { return httpAnswer(200, "OK", body, {}, /*withLength=*/false); };
    http.pieceSize = 8 * 1024;
    auto w = window(http.url(QStringLiteral("exe/VelkorB2BSetup.exe")));
    QStringList shown;
    // Records every value set on the bar; an empty list at the end shows it was never set.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { shown << QString::number(v); });
    w->FormActivate();
    ASSERT_TRUE(ended());
    EXPECT_EQ(w->bilgi->text(), QStringLiteral("Lütfen Bekleyin...."));
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(','));
    EXPECT_EQ(rec.started.size(), 1);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
}

// Every failure: the error box, the end of the process, nothing started and no setup file left.
TEST_F(UpdateWindow, FailuresShowTheErrorAndEndWithoutStartingAnything)
{
    // The probe listens on a free local port and closes when it goes out of scope, leaving a port
    // where the connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const QByteArray gz = compressed(setupBytes(10000), 15 + 16);
    // 400 KiB of zeros makes a small gzip stream, so in the last case only the decoded size passes
    // the 100 KiB limit.
    const QByteArray bomb = compressed(QByteArray(400 * 1024, '\0'), 15 + 16); // small on the wire
    // saying is a fragment the error must contain. maxBytes lowers the limit for the three size
    // cases. Only the silent-server case uses a short timeout, so it ends quickly.
    const struct
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> answer;
        int timeoutMs;
        bool refused;
        const char *saying = "";
        qint64 maxBytes = SetupDownload::kMaxBytes;
    } cases[] = {
        {"404 page", [](const QByteArray &) { return httpAnswer(404, "Not Found", "<html>Sayfa yok</html>"); }, 60000,
         false, "Sunucu hata bildirdi (HTTP 404: dosya bulunamadı)."},
        {"500 page", [](const QByteArray &) { return httpAnswer(500, "Internal Server Error", "hata"); }, 60000, false,
         "HTTP 500"},
        {"cut short",
         [](const QByteArray &) {
             // Promises 100000 bytes but sends a few and then closes, so the body ends short of
             // its length.
             return QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nMZ-yarim");
         },
         60000, false},
        {"gzip cut short",
         [gz](const QByteArray &) {
             // Half a gzip stream ends before its trailer.
             return QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n") +
                 gz.left(gz.size() / 2);
         },
         60000, false},
        {"gzip damaged",
         [](const QByteArray &) {
             // The body starts like a gzip stream but cannot be decoded.
             return httpAnswer(200, "OK", "\x1f\x8b\x08\x00garbage-garbage-garbage", {{"Content-Encoding", "gzip"}});
         },
         60000, false},
        {"unknown coding",
         [](const QByteArray &) {
             // br is not among the codings the request accepts, and the message must name it.
             return httpAnswer(200, "OK", "xx", {{"Content-Encoding", "br"}});
         },
         60000, false, "br"},
        {"no answer", [](const QByteArray &) { return QByteArray(); }, 300, false, "Zaman aşımı"},
        {"connection refused", {}, 60000, true, "bağlantı reddedildi"},
        {"says it is larger than the limit",
         [](const QByteArray &) { return httpAnswer(200, "OK", setupBytes(120 * 1024)); }, 60000, false, "çok büyük",
         100 * 1024},
        {"larger than the limit without saying so",
         [](const QByteArray &) { return httpAnswer(200, "OK", setupBytes(120 * 1024), {}, /*withLength=*/false); },
         60000, false, "çok büyük", 100 * 1024},
        {"expands beyond the limit",
         [bomb](const QByteArray &) {
             return httpAnswer(200, "OK", bomb, {{"Content-Encoding", "gzip"}});
         },
         60000, false, "çok büyük", 100 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Records are cleared each round because ended() waits for the first exit code.
        rec.messages.clear();
        rec.exitCodes.clear();
        {
            // The old file is written again in every round, so the final check also covers its
            // deletion.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("eski kurulum");
        }
        http.answer = c.answer;
        // The refused case points at the probe's closed port instead of the server.
        const QUrl url = c.refused ? QUrl(QStringLiteral("http://127.0.0.1:%1/exe/VelkorB2BSetup.exe").arg(closedPort))
                                   : http.url(QStringLiteral("exe/VelkorB2BSetup.exe"));
        auto w = window(url, c.timeoutMs, c.maxBytes);
        w->FormActivate();
        ASSERT_TRUE(ended());
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_TRUE(rec.messages[0].text.startsWith(kHataBasi)) << qPrintable(rec.messages[0].text);
        // The prefix alone is not enough: some error text must follow it.
        EXPECT_GT(rec.messages[0].text.size(), kHataBasi.size()) << "the error text is missing";
        EXPECT_TRUE(rec.messages[0].text.contains(QString::fromUtf8(c.saying))) << qPrintable(rec.messages[0].text);
        // Said in Turkish: none of the network layer's own English.
        for (const char *english : {"Error", "error", "server replied", "Connection", "Host ", "timed out"})
            EXPECT_FALSE(rec.messages[0].text.contains(QLatin1String(english))) << qPrintable(rec.messages[0].text);
        EXPECT_EQ(rec.messages[0].type, Msg::Error);
        EXPECT_EQ(rec.exitCodes, QList<int>{0});
        EXPECT_TRUE(rec.started.isEmpty());
        // Neither the target nor any other file, such as a partial download, may remain in the
        // folder.
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "a partial file was left behind";
    }
}

// Where the setup program cannot run, the user learns where it is and what to do; the next start
// with the same server version does not fetch it again, another version does.
TEST_F(UpdateWindow, WhereTheSetupCannotRunItIsKeptAndExplained)
{
    // 3000 random bytes are enough to tell the kept file apart from anything else.
    const QByteArray body = setupBytes(3000);
    http.answer = [&](const QByteArray &) { return httpAnswer(200, "OK", body); };
    // Starts the process once with the given version and waits for it to end.
    auto start = [&](int surum) {
        rec.messages.clear();
        rec.exitCodes.clear();
        Tdosyaindir::Kaynak k{http.url(QStringLiteral("exe/VelkorB2BSetup.exe")),
                              target,
                              60000,
                              SetupDownload::kMaxBytes,
                              {kPublisher, {kThumbprint}}};
        // With kurulumCalisir false, the window takes the path where the setup cannot run: the
        // file is kept and an information message is shown instead of starting it.
        k.kurulumCalisir = false;
        auto w = std::make_unique<Tdosyaindir>(nullptr, surum, k);
        w->FormActivate();
        EXPECT_TRUE(ended());
    };
    // The cases run in order and share the kept file. Version 12 fetches it, a second start with
    // 12 finds it ready and sends no request, and 13 fetches it again.
    struct Case
    {
        const char *what;
        int version;
        int fetches; // requests the update host sees
    } cases[] = {
        {"the first start fetches it", 12, 1},
        {"the next start with the same version does not", 12, 0},
        {"another version is fetched again", 13, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = http.heads.size();
        start(c.version);
        // The number of new request heads gives the fetches this start made.
        EXPECT_EQ(http.heads.size() - before, c.fetches);
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_EQ(rec.messages[0].type, Msg::Information);
        EXPECT_EQ(rec.messages[0].text, Tdosyaindir::KurulumBekliyorMesaji(target));
        EXPECT_TRUE(rec.messages[0].text.contains(QDir::toNativeSeparators(target)));
        EXPECT_TRUE(rec.messages[0].text.contains(QStringLiteral("Windows")));
        EXPECT_TRUE(rec.messages[0].text.contains(QStringLiteral("Velkor Otomotiv ile iletişime geçiniz")));
        EXPECT_EQ(rec.exitCodes, QList<int>{0});
        EXPECT_TRUE(rec.started.isEmpty());
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), body);
    }
    // A kept file that was changed since is not taken for the current one.
    {
        // Appending one byte changes the kept file, so KurulumHazir refuses it for version 13,
        // even though 13 was the version just fetched.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    EXPECT_FALSE(Tdosyaindir::KurulumHazir(target, 13));
}

TEST_F(UpdateWindow, WithoutALocalDataFolderNothingIsFetched)
{
    http.answer = [](const QByteArray &) { return httpAnswer(200, "OK", "MZ"); };
    // The target path is empty, as kurulumDosyasi gives for an empty folder, so the window must
    // report an error without sending any request.
    Tdosyaindir w(nullptr, 12, {http.url(QStringLiteral("exe/VelkorB2BSetup.exe")), QString(), 60000});
    w.FormActivate();
    ASSERT_TRUE(ended());
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].text.startsWith(kHataBasi));
    EXPECT_TRUE(http.heads.isEmpty());
    EXPECT_TRUE(rec.started.isEmpty());
}

TEST_F(UpdateWindow, ClosingTheWindowEndsTheProcess)
{
    // The same window is closed twice, once with close() and once with Escape, and each way
    // records its own exit code 0.
    Tdosyaindir w(nullptr, 12, {});
    w.show();
    w.close();
    EXPECT_EQ(rec.exitCodes, QList<int>{0});
    w.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    EXPECT_EQ(rec.exitCodes, (QList<int>{0, 0}));
}

TEST_F(UpdateWindow, WindowDestroyedDuringTheDownloadStopsIt)
{
    http.answer = [](const QByteArray &) { return QByteArray(); }; // never answers
    auto w = window(http.url(QStringLiteral("exe/VelkorB2BSetup.exe")));
    w->FormActivate();
    // Waits until the request head has arrived, so the download is in flight when the window is
    // destroyed.
    ASSERT_TRUE(waitUntil([&] { return !http.heads.isEmpty(); }));
    w.reset(); // waits for the download thread
    // Gives any late signal 100 ms to arrive before the checks run.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(rec.exitCodes.isEmpty());
    EXPECT_TRUE(rec.started.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

// The signer a setup program must carry is the build's: its name and its certificate's thumbprints.
TEST(UpdateSource, TheSignerIsPinnedByTheBuildsThumbprints)
{
    // The global configuration is changed only around the window's construction and then restored,
    // so other tests see it unchanged.
    const ServiceConfig saved = serviceConfig();
    ServiceConfig c = saved;
    c.setupPublisher = kPublisher;
    c.setupSignerSha256 = {kThumbprint, QStringLiteral("AB12")};
    setServiceConfig(c);
    // Yeni reads the signer when the window is built: the checks below pass after the
    // configuration was already restored.
    std::unique_ptr<Tdosyaindir> w(Tdosyaindir::Yeni(nullptr, 12));
    setServiceConfig(saved);
    EXPECT_EQ(w->kaynak().imzaci.publisher, kPublisher);
    EXPECT_EQ(w->kaynak().imzaci.sha256, (QStringList{kThumbprint, QStringLiteral("AB12")}));
    // The build's default pins no certificate: a name alone starts nothing.
    EXPECT_TRUE(ServiceConfig::buildDefaults().setupSignerSha256.isEmpty());
}

TEST(UpdateSource, AddressBuiltFromTheUpdateHost)
{
    const struct
    {
        const char *host, *url;
    } cases[] = {
        {"127.0.0.1:8080", "http://127.0.0.1:8080/exe/VelkorB2BSetup.exe"},
        {"guncelle.example.com.tr/", "http://guncelle.example.com.tr/exe/VelkorB2BSetup.exe"},
        {"https://guncelle.example.com.tr/b2b", "https://guncelle.example.com.tr/b2b/exe/VelkorB2BSetup.exe"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kurulumAdresi(QString::fromLatin1(c.host)).toString(), QString::fromLatin1(c.url));

    // An empty folder gives an empty path; any other folder gives a path ending in the setup
    // file's name.
    EXPECT_EQ(kurulumDosyasi(QString()), QString());
    EXPECT_TRUE(kurulumDosyasi(QStringLiteral("/tmp/yerel")).endsWith(QStringLiteral("VelkorB2BSetup.exe")));
}

} // namespace
