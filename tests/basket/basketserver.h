/*
 * Provides the basket's column layout, a row builder whose values line up with it, and
 * SepetSunucusu, which registers four handlers on a ScriptedServer. The handlers share the
 * struct's fields under one mutex. SepetVer2 encodes the current satirlar as a data packet inside
 * an OleVariant. SepetSecimGuncelle records each tick or throws once at a chosen index,
 * SepetSatirSil records what it is asked to delete without touching satirlar, and SepetHepsiniSil
 * empties satirlar. Tests set the fields before a call and read them afterwards.
 */
#pragma once
// A scripted server holding one small basket: it answers the basket's load, tick and delete calls
// and records what it was sent.

#include "common/localtable.h"
#include "dbx/datapacket.h"
#include "dbx/olevariant.h"
#include "dbx/servererror.h"
#include "tests/support/scriptedserver.h"

#include <QMutex>

namespace velkor::test {

// Builds a column description with only name and type set; every other member keeps its default.
inline dbx::ColumnDesc sutun(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    return d;
}

inline QList<dbx::ColumnDesc> sepetSutunlari()
{
    namespace T = dbx::Type;
    // The 21 columns are in the order sepetSatiri fills its values, so value n of a row belongs to
    // column n.
    return {sutun("SIRANO", T::Int32),
            sutun("SEC", T::Int32),
            sutun("STOKNO", T::Int32),
            sutun("BARKOD", T::WideString),
            sutun("STOKADI", T::WideString),
            sutun("FINISHKOD", T::WideString),
            sutun("MARKA", T::WideString),
            sutun("MODEL", T::WideString),
            sutun("MIKTAR", T::Double),
            sutun("BIRIMFIYAT", T::Double),
            sutun("KDV", T::Int32),
            sutun("TUTAR", T::Double),
            sutun("INDIRIMTUTAR", T::Double),
            sutun("VERGITUTARI", T::Double),
            sutun("NETTUTAR", T::Double),
            sutun("INDIRIMORANI1", T::Double),
            sutun("INDIRIMORANI2", T::Double),
            sutun("INDIRIMORANI3", T::Double),
            sutun("INDIRIMORANI4", T::Double),
            sutun("INDIRIMYAZI", T::WideString),
            sutun("VERILISTARIHI", T::WideString)};
}

// One basket line: number, tick, product, quantity, unit price, amounts.
inline QVariantList sepetSatiri(int sirano, int sec, int stokno, double miktar, double fiyat, double tutar,
                                double indirim, double vergi)
{
    // The text fields derive from stokno, so 501 gives "BRK501" and "PARCA 501". NETTUTAR is
    // computed as tutar - indirim + vergi, for example 300 - 43.5 + 51.3 = 307.8. KDV, the four
    // discount rates and their text are fixed.
    return {sirano,
            sec,
            stokno,
            QStringLiteral("BRK%1").arg(stokno),
            QStringLiteral("PARCA %1").arg(stokno),
            QStringLiteral("FK-%1").arg(stokno),
            QStringLiteral("MARKA"),
            QStringLiteral("MODEL"),
            miktar,
            fiyat,
            20,
            tutar,
            indirim,
            vergi,
            tutar - indirim + vergi,
            10.0,
            5.0,
            0.0,
            0.0,
            QStringLiteral("10+5"),
            QStringLiteral("01.02.2024")};
}

struct SepetSunucusu
{
    ScriptedServer server;
    QMutex mutex;
    // The rows SepetVer2 returns. Only SepetHepsiniSil changes them, so single deleted lines stay
    // in the list.
    QList<QVariantList> satirlar;
    QList<std::pair<int, int>> secimler; // (sirano, secim) as received
    QList<int> silinen;                  // line numbers of SepetSatirSil
    QStringList silmeAciklamalari;
    int hepsiniSil = 0;
    int yuklemeler = 0;         // SepetVer2 calls
    // Compared with the count of recorded ticks before each append. With two ticks recorded and
    // the value 3, the next call is recorded as the third and the one after it fails; the value
    // then resets to -1, so only one call fails.
    int secimHatasiSirasi = -1; // the tick call with this index (from 0) fails

    SepetSunucusu()
    {
        server.serve(QStringLiteral("SepetVer2"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ++yuklemeler;
            ctx.setReturn(
                dbx::encodeOleVariant(dbx::OleVariant::fromPacket(dbx::encodeDataPacket(sepetSutunlari(), satirlar))));
        });
        server.serve(QStringLiteral("SepetSecimGuncelle"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            if (secimHatasiSirasi == secimler.size()) {
                secimHatasiSirasi = -1;
                // QMutexLocker releases the mutex as the exception leaves the handler.
                throw dbx::ServerError(QStringLiteral("Seçim yazılamadı"));
            }
            secimler.append({int(ctx.toInt(0)), int(ctx.toInt(1))});
        });
        server.serve(QStringLiteral("SepetSatirSil"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            // Slot 1 is read as the line number and slot 2 as the description; slot 0 is not read.
            silinen.append(int(ctx.toInt(1)));
            silmeAciklamalari.append(ctx.toString(2));
            ctx.setReturn(1);
        });
        server.serve(QStringLiteral("SepetHepsiniSil"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ++hepsiniSil;
            satirlar.clear();
            ctx.setReturn(1);
        });
    }
};

} // namespace velkor::test
