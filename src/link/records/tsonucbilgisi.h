#pragma once
// The session record: who is logged in, for which customer, on which machine.
// Travels as "baglantiu.TSonucBilgisi"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TSONUCBILGISI_FIELDS(X) \
    X(QString, BILGISAYARID, {}) \
    X(QString, SaticiMail, {}) \
    X(qint32, Sirano, 0) \
    X(QString, CariAdi, {}) \
    X(QString, SIFRE, {}) \
    X(qint32, SaticiNo, 0) \
    X(qint32, CARINO, 0) \
    X(qint32, AKTIF, 0) \
    X(QString, Kullanicimail, {}) \
    X(QString, ADI, {}) \
    X(QString, SaticiTelefon, {}) \
    X(QString, carikod, {}) \
    X(bool, Varmi, false) \
    X(QString, SaticiAdi, {}) \
    X(QString, BilgiSayarAdi, {}) \
    X(QString, Disip, {}) \
    X(QString, Icip, {}) \
    X(QString, BilgisayarKullanici, {}) \
    X(qint32, MusteriTipi, 1) \
    X(qint32, Version, 1)
// clang-format on

namespace velkor {

class TSonucBilgisi
{
    VELKOR_RECORD_BODY(TSonucBilgisi, VELKOR_TSONUCBILGISI_FIELDS)
};

} // namespace velkor
