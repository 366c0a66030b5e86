#include "app/login/settingsfile.h"

#include "app/login/settingsfileformat.h"
#include "common/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace velkor {
namespace {

// The largest settings file worth reading; anything bigger is not ours.
constexpr qint64 kMaxFileSize = 1 << 20;

bool profileBool(const std::optional<QString> &text, bool fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    const qlonglong n = text->trimmed().toLongLong(&ok);
    return ok ? n != 0 : fallback;
}

std::optional<IniText> readIni(const QString &path)
{
    // Only a regular file is read: a pipe or a device would block the start, a folder cannot be.
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile()) {
        QTextStream(stderr) << "velkor-b2b: " << QDir::toNativeSeparators(path)
                            << " is not a regular file; the remembered login is ignored\n";
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    return IniText::decode(file.readAll());
}

} // namespace

QString AyarDosyasi(const MachineFacts &facts)
{
    return QDir(VeriKlasoru(facts)).filePath(QStringLiteral("ayar.ini"));
}

std::optional<GirisAyarlari> AyarOku(const QString &path)
{
    const std::optional<IniText> ini = readIni(path);
    if (!ini)
        return std::nullopt;
    GirisAyarlari a;
    a.isim = ini->value(kAyarBolumu, kAyarIsim).value_or(QString());
    a.sifre = ini->value(kAyarBolumu, kAyarSifre).value_or(QString());
    a.hatirla = profileBool(ini->value(kAyarBolumu, kAyarHatirla), true);
    return a;
}

bool AyarKaydet(const QString &path, const GirisAyarlari &ayarlar, QString *error)
{
    IniText ini = readIni(path).value_or(IniText());
    ini.setValue(kAyarBolumu, kAyarIsim, ayarlar.isim);
    ini.setValue(kAyarBolumu, kAyarSifre, ayarlar.sifre);
    ini.setValue(kAyarBolumu, kAyarHatirla, ayarlar.hatirla ? QStringLiteral("1") : QStringLiteral("0"));

    // The file keeps the remembered password in plain text (its format is shared with the earlier
    // client): on systems with owner permissions it is the user's alone, and a copy readable by
    // others is narrowed when it is written.
    [[maybe_unused]] constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
#ifndef Q_OS_WIN
    file.setPermissions(kOwnerOnly);
#endif
    if (file.write(ini.encode()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
#ifndef Q_OS_WIN
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::permissions(path) & kOthers)
        QFile::setPermissions(path, kOwnerOnly);
#endif
    return true;
}

QString AyarYazilamadiMetni(const QString &path)
{
    return QStringLiteral("Giriş bilgileri kaydedilemedi (%1).\r\n"
                          "Kullanıcı adınız ve şifreniz bir sonraki açılışta hatırlanmayacak.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace velkor
