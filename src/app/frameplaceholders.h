#pragma once
// Temporary stand-ins the frame uses until the shared pieces land: the session record (server
// records), the machine-fact helpers (common). Each goes away when the real one is merged.

#include <QHostInfo>
#include <QSysInfo>
#include <QString>

namespace velkor {

// Session record of who is logged in on which machine; defaults as the server expects them.
struct TSonucBilgisi
{
    QString BILGISAYARID;
    QString SaticiMail;
    int Sirano = 0;
    QString CariAdi;
    QString SIFRE;
    int SaticiNo = 0;
    int CARINO = 0;
    int AKTIF = 0;
    QString Kullanicimail;
    QString ADI;
    QString SaticiTelefon;
    QString carikod;
    bool Varmi = false;
    QString SaticiAdi;
    QString BilgiSayarAdi;
    QString Disip;
    QString Icip;
    QString BilgisayarKullanici;
    int MusteriTipi = 1;
    int Version = 1;
};

inline QString BilgisayarAdiAl() { return QSysInfo::machineHostName().left(15); }
inline QString KullaniciAdiAl() { return qEnvironmentVariable("USER").left(15); }
inline QString YerelIpAl() { return QStringLiteral("127.0.0.1"); }
inline QString BilgisayarIdAl() { return QString::fromLatin1(QSysInfo::machineUniqueId()); }

} // namespace velkor
