#include "app/login/settingsfile.h"
#include "app/login/settingsfileformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace velkor;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// "[kullanici]" with ŞÜKRÜ / ÇİĞDEM and hatırla=0, the way the earlier client left it.
const QString kOldClientText = QStringLiteral("[kullanici]\r\nisim=ŞÜKRÜ\r\nsifre=ÇİĞDEM\r\nhatırla=0\r\n");

QByteArray windows1254(const QString &text)
{
    return QByteArray(QStringEncoder("windows-1254").encode(text));
}

} // namespace

TEST(SettingsFile, ReadsTheFileInEveryEncodingTheEarlierClientLeft)
{
    // The Turkish letters and the key "hatırla" are single bytes in Windows-1254 (ı is FD).
    const QByteArray ansi = windows1254(kOldClientText);
    ASSERT_TRUE(ansi.contains("hat\xFDrla=0"));
    ASSERT_TRUE(ansi.contains("isim=\xDE\xDCKR\xDC"));

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"windows-1254", ansi},
        {"utf-16 le",
         QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(kOldClientText))},
        {"utf-16 be",
         QByteArray("\xFE\xFF", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(kOldClientText))},
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + kOldClientText.toUtf8()},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        writeAll(path, c.bytes);
        const std::optional<GirisAyarlari> a = AyarOku(path);
        ASSERT_TRUE(a.has_value()) << c.name;
        EXPECT_EQ(a->isim, QStringLiteral("ŞÜKRÜ")) << c.name;
        EXPECT_EQ(a->sifre, QStringLiteral("ÇİĞDEM")) << c.name;
        EXPECT_FALSE(a->hatirla) << c.name;
    }
}

TEST(SettingsFile, ReadsValuesTheWayTheProfileFunctionsDo)
{
    const struct
    {
        const char *text;
        QString isim;
        QString sifre;
        bool hatirla;
    } cases[] = {
        // missing keys: empty names, remembered
        {"[kullanici]\n", {}, {}, true},
        {"; nothing here\n", {}, {}, true},
        // names of sections and keys in any case, blanks around names and values, quotes
        {"[ KULLANICI ]\r\n ISIM = AHMET \r\nSifre=\"12 34\"\r\nhatırla = 1\r\n", "AHMET", "12 34", true},
        // the first of two keys wins; a key of another section does not count
        {"[diger]\nisim=X\n[kullanici]\nisim=A\nisim=B\n", "A", {}, true},
        // a boolean is a whole number: 0 false, any other true, text keeps the default
        {"[kullanici]\nhatırla=0\n", {}, {}, false},
        {"[kullanici]\nhatırla=2\n", {}, {}, true},
        {"[kullanici]\nhatırla=evet\n", {}, {}, true},
        // a ';' line is a comment, an '=' inside a value stays
        {"[kullanici]\n;isim=YOK\nsifre=A=B\n", {}, "A=B", true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    for (const auto &c : cases) {
        writeAll(path, windows1254(QString::fromUtf8(c.text)));
        const std::optional<GirisAyarlari> a = AyarOku(path);
        ASSERT_TRUE(a.has_value()) << c.text;
        EXPECT_EQ(a->isim, c.isim) << c.text;
        EXPECT_EQ(a->sifre, c.sifre) << c.text;
        EXPECT_EQ(a->hatirla, c.hatirla) << c.text;
    }
    EXPECT_FALSE(AyarOku(dir.filePath(QStringLiteral("yok.ini"))).has_value());
}

TEST(SettingsFile, ANewFileIsWrittenInWindows1254)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    ASSERT_TRUE(AyarKaydet(path, {QStringLiteral("ŞÜKRÜ"), QStringLiteral("ÇİĞDEM"), false}));
    EXPECT_EQ(readAll(path), windows1254(kOldClientText));

    // Saving again replaces the values in place.
    ASSERT_TRUE(AyarKaydet(path, {QStringLiteral("AHMET"), QStringLiteral("1234"), true}));
    EXPECT_EQ(readAll(path), QByteArray("[kullanici]\r\nisim=AHMET\r\nsifre=1234\r\nhat\xFDrla=1\r\n"));
}

TEST(SettingsFile, SavingKeepsTheFilesEncodingAndItsOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    const QString before =
        QStringLiteral("; eski istemci\r\n[pencere]\r\nsol=10\r\n\r\n[KULLANICI]\r\nISIM=ESKI\r\n\r\n[son]\r\nx=1\r\n");
    writeAll(path, QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(before)));

    ASSERT_TRUE(AyarKaydet(path, {QStringLiteral("YENİ"), QStringLiteral("ŞİFRE"), true}));
    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    const IniText ini = IniText::decode(bytes);
    EXPECT_EQ(ini.encoding(), IniText::Encoding::Utf16LE);
    EXPECT_EQ(ini.lines(),
              (QStringList{"; eski istemci", "[pencere]", "sol=10", "", "[KULLANICI]", "isim=YENİ", "sifre=ŞİFRE",
                           "hatırla=1", "", "[son]", "x=1"}));
}

TEST(SettingsFile, TextWindows1254CannotHoldIsWrittenAsUtf16)
{
    // A Windows-1254 file would turn these into '?': the file switches to UTF-16 with its mark,
    // which the profile functions read as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    const QString name = QStringLiteral("ΑΛΦΑ");
    ASSERT_FALSE(fitsWindows1254(name));
    ASSERT_TRUE(AyarKaydet(path, {name, QStringLiteral("€1"), true}));
    EXPECT_TRUE(readAll(path).startsWith(QByteArray("\xFF\xFE", 2)));
    const std::optional<GirisAyarlari> a = AyarOku(path);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->isim, name);
    EXPECT_EQ(a->sifre, QStringLiteral("€1"));
}

#ifndef Q_OS_WIN
// Only a regular file is read: a pipe would block the start until somebody writes into it.
TEST(SettingsFile, AnythingButARegularFileIsIgnoredAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo/ayar.ini"));
    const QString folder = dir.filePath(QStringLiteral("klasor/ayar.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fifo).path()));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {fifo, folder, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        auto read = std::async(std::launch::async, [path] { return AyarOku(path); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked reader go before failing.
            const int w = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            FAIL() << "reading hung";
        }
        EXPECT_FALSE(read.get().has_value());
    }
}
#endif

TEST(SettingsFile, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klasor-yok/ayar.ini"));
    QString error;
    EXPECT_FALSE(AyarKaydet(path, {QStringLiteral("A"), QStringLiteral("B"), true}, &error));
    EXPECT_FALSE(error.isEmpty());
}

#ifndef Q_OS_WIN
TEST(SettingsFile, TheRememberedPasswordIsTheUsersAlone)
{
    QTemporaryDir dir;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The owner's, the group's and everybody's bits (not the bits Qt adds for the current user).
    const QFileDevice::Permissions kAnyone(0x7000 | 0x0070 | 0x0007);
    // A new file, and an old one left readable by everybody, are both the owner's alone once written.
    const QString fresh = dir.filePath(QStringLiteral("ayar.ini"));
    ASSERT_TRUE(AyarKaydet(fresh, {QStringLiteral("A"), QStringLiteral("gizli"), true}));
    EXPECT_EQ(QFile::permissions(fresh) & kAnyone, ownerOnly);

    const QString old = dir.filePath(QStringLiteral("eski.ini"));
    writeAll(old, windows1254(kOldClientText));
    QFile::setPermissions(old, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser);
    ASSERT_TRUE(AyarKaydet(old, {QStringLiteral("A"), QStringLiteral("gizli"), true}));
    EXPECT_EQ(QFile::permissions(old) & kAnyone, ownerOnly);
}
#endif
