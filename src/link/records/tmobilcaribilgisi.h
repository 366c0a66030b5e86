/*
 * Declares the customer contact record by passing its field list to VELKOR_RECORD_BODY. The list
 * order is the marshalling order, so moving an entry reorders the fields on the wire. All fields
 * default to empty or zero. The three TL amounts are doubles and CARINO is a 32-bit integer.
 */
#pragma once
// A customer's contact record.
// Travels as "mobilstokunit.TMobilCariBilgisi"; the fields below are in declaration (and wire) order.

#include "link/records/recordfields.h"

#include <QList>

// clang-format off
#define VELKOR_TMOBILCARIBILGISI_FIELDS(X) \
    X(QString, BILGISAYARID, {}) \
    X(QString, SEHIR, {}) \
    X(QString, FAX1, {}) \
    X(QString, SATICIMAIL, {}) \
    X(QString, SATICIADI, {}) \
    X(QString, CARIADI, {}) \
    X(QString, EMAIL, {}) \
    X(QString, VERGIDAIRESI, {}) \
    X(QString, YETKILI, {}) \
    X(QString, AltGrup, {}) \
    X(QString, TEL2, {}) \
    X(QString, SIFRE, {}) \
    X(QString, GSM, {}) \
    X(QString, TEL1, {}) \
    X(QString, ADRES2, {}) \
    X(double, TLBORC, 0.0) \
    X(double, TLALACAK, 0.0) \
    X(QString, ADRES1, {}) \
    X(QString, ULKE, {}) \
    X(QString, AnaGrup, {}) \
    X(qint32, CARINO, 0) \
    X(double, TLBAKIYE, 0.0) \
    X(QString, VERGINO, {}) \
    X(QString, MAIL, {}) \
    X(QString, OzelKod, {}) \
    X(QString, KULLANICIADI, {}) \
    X(QString, SATICITELEFON, {}) \
    X(QString, CARIKOD, {}) \
    X(QString, FAX2, {}) \
    X(QString, ILCE, {})
// clang-format on

namespace velkor {

class TMobilCariBilgisi
{
    // Expands to the public accessors, Create, Kopyala, marshalling and equality, then closes with
    // a private section holding the F-prefixed members.
    VELKOR_RECORD_BODY(TMobilCariBilgisi, VELKOR_TMOBILCARIBILGISI_FIELDS)
};

} // namespace velkor
