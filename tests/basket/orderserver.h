/*
 * Extends the basket's scripted server with the order's calls. TeslimVer, KargoVer and KargolarVer
 * answer with list readers built from the struct's lists. SiparisKaydetTolvek parses its nine
 * arguments into a Kayit, appends it to kayitlar and returns kaydetCevabi. All handlers take the
 * mutex inherited from SepetSunucusu. Tests steer failures through firmaHatasi and kaydetHatasi,
 * and can hold a save in progress with kaydetBeklesin; the save polls that flag before taking the
 * mutex, so other calls are still served in the meantime.
 */
#pragma once
// The basket's scripted server with the order's calls: delivery and cargo types, the firms of
// each cargo type, and the save, which records the arguments it receives.

#include "basketserver.h"

#include "dbx/serverreader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>

namespace velkor::test {

struct SiparisSunucusu : SepetSunucusu
{
    // One entry per save that passed the error check, with its fields in the argument order of
    // SiparisKaydetTolvek.
    struct Kayit
    {
        QJsonObject bb; // the session record's fields as sent
        int carino = 0, teslim = 0, kargo = 0;
        QString aciklama;
        int verenid = 0, kargoyeni = 0;
        double ekindirim = -1;
        QString ebilgi;
        // Kept apart from ebilgi so that a null argument can be told apart from a text one.
        bool ebilgiNull = false;
    };

    QList<QVariantList> teslimler = {
        {1, QStringLiteral("Gel Al")}, {2, QStringLiteral("Kargo ile")}, {3, QStringLiteral("Servis")}};
    QList<QVariantList> kargoTurleri = {{10, QStringLiteral("Alıcı Ödemeli")},
                                        {20, QStringLiteral("Gönderici Ödemeli")}};
    // Firms by cargo type: ADI, SIRANO, UYARI.
    QMap<int, QList<QVariantList>> firmalar = {
        {10, {{QStringLiteral("TEK KARGO"), 7, QStringLiteral("Pazar dağıtım yok.")}}},
        {20,
         {{QStringLiteral("HIZLI"), 8, QStringLiteral("")},
          {QStringLiteral("YAVAŞ"), 9, QStringLiteral("Geç gelir.")}}},
    };
    QList<Kayit> kayitlar;
    bool kaydetCevabi = true;
    QString kaydetHatasi;                    // not empty: the save raises this
    QString firmaHatasi;                     // not empty: KargolarVer raises this
    // Atomic because the save reads it without holding the mutex.
    std::atomic<bool> kaydetBeklesin{false}; // true: the save waits until it turns false

    SiparisSunucusu()
    {
        namespace T = dbx::Type;
        server.serve(QStringLiteral("TeslimVer"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{sutun("ID", T::Int32), sutun("ADI", T::WideString)}, teslimler));
        });
        server.serve(QStringLiteral("KargoVer"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(
                QList<dbx::ColumnDesc>{sutun("ID", T::Int32), sutun("ADI", T::WideString)}, kargoTurleri));
        });
        server.serve(QStringLiteral("KargolarVer"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            if (!firmaHatasi.isEmpty())
                throw dbx::ServerError(firmaHatasi);
            ctx.setReturnReader(std::make_shared<dbx::ListReader>(QList<dbx::ColumnDesc>{sutun("ADI", T::WideString),
                                                                                         sutun("SIRANO", T::Int32),
                                                                                         sutun("UYARI", T::WideString)},
                                                                  firmalar.value(int(ctx.toInt(0)))));
        });
        server.serve(QStringLiteral("SiparisKaydetTolvek"), [this](dbx::CallContext &ctx) {
            // Polls every 5 ms without the mutex, so a held save blocks no other handler.
            while (kaydetBeklesin)
                QThread::msleep(5);
            QMutexLocker lock(&mutex);
            if (!kaydetHatasi.isEmpty())
                throw dbx::ServerError(kaydetHatasi);
            Kayit k;
            const QVariant bb = ctx.value(0);
            // The record may arrive as bytes or as text, and both become UTF-8 JSON. Only its
            // "fields" object is kept, and that object is empty when the JSON does not parse.
            const QByteArray json = bb.typeId() == QMetaType::QByteArray ? bb.toByteArray() : bb.toString().toUtf8();
            k.bb = QJsonDocument::fromJson(json).object().value(QStringLiteral("fields")).toObject();
            k.carino = int(ctx.toInt(1));
            k.teslim = int(ctx.toInt(2));
            k.kargo = int(ctx.toInt(3));
            k.aciklama = ctx.toString(4);
            k.verenid = int(ctx.toInt(5));
            k.kargoyeni = int(ctx.toInt(6));
            k.ekindirim = ctx.toDouble(7);
            k.ebilgi = ctx.toString(8);
            k.ebilgiNull = ctx.isNull(8);
            kayitlar.append(k);
            // The answer is set after recording, so a false answer still leaves a Kayit behind.
            ctx.setReturn(kaydetCevabi);
        });
    }
};

} // namespace velkor::test
