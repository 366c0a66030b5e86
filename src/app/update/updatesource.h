#pragma once
// Where the client's setup program is fetched from and where it is put:
// "exe/VelkorB2BSetup.exe" on the update host (plain HTTP, or HTTPS for an "https://" host),
// saved as "VelkorB2BSetup.exe" in the user's local application-data folder. The update host
// comes from the service configuration (app/serviceconfig.h).

#include <QString>
#include <QUrl>

namespace velkor {

inline constexpr const char *kKurulumYolu = "exe/VelkorB2BSetup.exe";
inline constexpr const char *kKurulumDosyaAdi = "VelkorB2BSetup.exe";

// "http://" + host + "/exe/VelkorB2BSetup.exe". A host given with a scheme keeps it.
QUrl kurulumAdresi(const QString &host);

// The saved setup program inside `folder`; empty when there is no folder.
QString kurulumDosyasi(const QString &folder);

} // namespace velkor
