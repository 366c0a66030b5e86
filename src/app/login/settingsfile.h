#pragma once
// The login settings file `ayar.ini` in the program's data folder: the remembered user name and
// password and the state of "Beni hatırla", in section "kullanici" under the keys "isim", "sifre"
// and "hatırla" (1 or 0). The password is kept as typed, in plain text, as the earlier client did.
//
// The file is read as the earlier Windows client wrote it (Windows-1254 text, or UTF-16 with a
// byte-order mark; see app/settingsfileformat.h) and written in the encoding it already has, a new
// file in Windows-1254, so both clients can share it.

#include "common/machinefacts.h"

#include <QString>

#include <optional>

namespace velkor {

inline const QString kAyarBolumu = QStringLiteral("kullanici");
inline const QString kAyarIsim = QStringLiteral("isim");
inline const QString kAyarSifre = QStringLiteral("sifre");
inline const QString kAyarHatirla = QStringLiteral("hatırla");

struct GirisAyarlari
{
    QString isim;
    QString sifre;
    bool hatirla = true; // a file without the key counts as remembered
};

// VeriKlasoru() + "/ayar.ini".
QString AyarDosyasi(const MachineFacts &facts = machineFacts());

// The settings in `path`; nullopt when there is no such file or it cannot be read. Only a regular
// file is read: anything else there (a pipe, a device, a folder) is ignored with a line on
// standard error. Missing keys
// give empty texts; "hatırla" counts as true when missing or not a whole number, else it is true
// for any number but 0 (as the profile functions read a boolean).
std::optional<GirisAyarlari> AyarOku(const QString &path);

// Writes the three keys into `path`, keeping whatever else the file holds; the file is replaced
// in one step, so a failed write leaves the old one. False with a message when it cannot be written.
bool AyarKaydet(const QString &path, const GirisAyarlari &ayarlar, QString *error = nullptr);

// What the user is told when `path` cannot be written: the login will not be remembered.
QString AyarYazilamadiMetni(const QString &path);

} // namespace velkor
