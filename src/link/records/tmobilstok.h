#pragma once
// A product record (only methods the client never calls use it).
// Travels as "mobilstokunit.TMobilStok"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TMOBILSTOK_FIELDS(X) \
    X(qint32, StokNo, 0) \
    X(qint32, ResimVar, 0) \
    X(QString, Resim, {}) \
    X(qint32, Yeni, 0) \
    X(QString, Departman, {}) \
    X(double, VerilenSiparis, 0.0) \
    X(QString, AltGrup, {}) \
    X(qint32, Durum, 0) \
    X(QString, Renk, {}) \
    X(QString, Birim, QStringLiteral("ADET")) \
    X(double, KDV, 20.0) \
    X(double, AlinanSiparis, 0.0) \
    X(double, Isk2, 0.0) \
    X(QString, AnaGrup, {}) \
    X(QString, Kod, {}) \
    X(double, Isk3, 0.0) \
    X(double, ListeFiyati, 0.0) \
    X(QString, Beden, {}) \
    X(double, NetFiyat, 0.0) \
    X(double, Isk1, 0.0) \
    X(double, KDVliFiyat, 0.0) \
    X(double, Isk4, 0.0) \
    X(QString, OzelKod, {}) \
    X(qint32, Kampnayali, 0) \
    X(QString, Barkod, {}) \
    X(double, IndirimOran, 0.0) \
    X(double, Kalan, 0.0) \
    X(QString, UreticiKod, {}) \
    X(double, KampanyaliFiyat, 0.0) \
    X(QString, OemNo, {}) \
    X(qint32, BarkodNo, 0) \
    X(QString, PKod, {}) \
    X(QString, DpKod, {}) \
    X(QString, Adi, {}) \
    X(double, Fiyat, 0.0)
// clang-format on

namespace velkor {

class TMobilStok
{
    VELKOR_RECORD_BODY(TMobilStok, VELKOR_TMOBILSTOK_FIELDS)
};

// A list that owns its products.
using TMobilStoklar = QList<TMobilStok>;

} // namespace velkor
