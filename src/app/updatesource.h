#pragma once
// Where the client's setup program is fetched from and where it is put: plain HTTP
// "exe/VelkorB2BSetup.exe" on the update host, saved as "VelkorB2BSetup.exe" in the user's local
// application-data folder. The update host is a value of the build (CMake cache variable
// VELKOR_UPDATE_HOST, "host" or "host:port"), which the environment variable of the same name
// overrides at run time.

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace velkor {

inline constexpr const char *kKurulumYolu = "exe/VelkorB2BSetup.exe";
inline constexpr const char *kKurulumDosyaAdi = "VelkorB2BSetup.exe";

// The update host: the environment's VELKOR_UPDATE_HOST when set, else the build's default.
QString guncellemeSunucusu(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// "http://" + host + "/exe/VelkorB2BSetup.exe". A host given with a scheme keeps it.
QUrl kurulumAdresi(const QString &host);

// The saved setup program inside `folder`; empty when there is no folder.
QString kurulumDosyasi(const QString &folder);

} // namespace velkor
