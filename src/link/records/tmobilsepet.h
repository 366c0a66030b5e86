#pragma once
// A basket line record (only methods the client never calls use it). TARIH and VERILISTARIHI are day numbers (days since 1899-12-30).
// Travels as "mobilstokunit.TMobilSepet"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TMOBILSEPET_FIELDS(X) \
    X(qint32, KARGOID, 0) \
    X(qint32, StokNo, 0) \
    X(double, TARIH, 0.0) \
    X(qint32, SIRANO, 0) \
    X(QString, CARIADI, {}) \
    X(double, VERILISTARIHI, 0.0) \
    X(qint32, Durum, 0) \
    X(double, MIKTAR, 0.0) \
    X(qint32, VERENIDNO, 0) \
    X(double, NETTUTAR, 0.0) \
    X(double, KDVLITUTAR, 0.0) \
    X(double, KDV, 0.0) \
    X(qint32, AKTAR, 0) \
    X(QString, SAAT, {}) \
    X(double, VERGITUTARI, 0.0) \
    X(QString, PKod, {}) \
    X(QString, MODEL, {}) \
    X(double, INDIRIMTUTAR, 0.0) \
    X(qint32, STOK_STOKNO, 0) \
    X(double, BIRIMFIYAT, 0.0) \
    X(qint32, SEC, 0) \
    X(QString, OEM2, {}) \
    X(QString, OEM3, {}) \
    X(QString, AnaGrup, {}) \
    X(QString, MARKA, {}) \
    X(QString, VEREN, {}) \
    X(QString, STOKADI, {}) \
    X(QString, OEM1, {}) \
    X(qint32, CARINO, 0) \
    X(qint32, VERENSIRANO, 0) \
    X(qint32, ACIKLAMA, 0) \
    X(double, INDIRIMORANI2, 0.0) \
    X(QString, OEM4, {}) \
    X(QString, KUR, {}) \
    X(double, INDIRIMORANI3, 0.0) \
    X(qint32, SIPARISNO, 0) \
    X(double, IDNO, 0.0) \
    X(QString, OzelKod, {}) \
    X(QString, DpKod, {}) \
    X(double, KURTL, 0.0) \
    X(double, INDIRIMORANI1, 0.0) \
    X(QString, DIGERADI, {}) \
    X(QString, Barkod, {}) \
    X(double, TUTAR, 0.0) \
    X(QString, URETICIKODU, {}) \
    X(double, Kalan, 0.0) \
    X(QString, FINISHKOD, {}) \
    X(QString, CARIKOD, {}) \
    X(double, NETBIRIMFIYAT, 0.0) \
    X(QString, OemNo, {}) \
    X(qint32, TESLIMID, 0) \
    X(qint32, ResimVar, 0) \
    X(QString, Resim, {})
// clang-format on

namespace velkor {

class TMobilSepet
{
    VELKOR_RECORD_BODY(TMobilSepet, VELKOR_TMOBILSEPET_FIELDS)
};

// A list that owns its basket lines.
using TMobilSepetler = QList<TMobilSepet>;

} // namespace velkor
