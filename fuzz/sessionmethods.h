#pragma once
// The remote methods the session engine is fuzzed with (and its seed connections were recorded
// against): one of each shape a real server has, so the bytes of one connection can reach every
// request kind, long values in both directions, readers that page, failures and a callback.

#include "dbx/servercallcontext.h"
#include "dbx/servererror.h"
#include "dbx/servermethod.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <memory>

namespace velkor::fuzz {

// Every kind of parameter, echoed to an out value of the same kind.
inline const int kEchoTypes[] = {
    dbx::Type::Int8,     dbx::Type::Int16,      dbx::Type::Int32,      dbx::Type::Int64,      dbx::Type::UInt8,
    dbx::Type::UInt16,   dbx::Type::UInt32,     dbx::Type::UInt64,     dbx::Type::Boolean,    dbx::Type::Double,
    dbx::Type::Single,   dbx::Type::Bcd,        dbx::Type::Currency,   dbx::Type::Date,       dbx::Type::Time,
    dbx::Type::DateTime, dbx::Type::TimeStamp,  dbx::Type::AnsiString, dbx::Type::WideString, dbx::Type::Bytes,
    dbx::Type::VarBytes, dbx::Type::BinaryBlob, dbx::Type::JsonValue,  dbx::Type::Variant};

// Sizes are capped so one call stays cheap whatever number arrives, yet a stream still takes two
// more_blob replies and a reader more than one block.
constexpr qint64 kMaxBlob = 34 * 1024;
constexpr qint64 kMaxRows = 60;

inline void registerSessionMethods(dbx::MethodRegistry &r)
{
    using namespace dbx;
    r.add({QStringLiteral("TServerMethods1.Yankila"),
           {inParam(QStringLiteral("metin"), Type::WideString), returnParam(Type::WideString)},
           [](CallContext &c) { c.setReturn(c.toString(0)); }});

    r.add({QStringLiteral("TServerMethods1.Topla"),
           {inParam(QStringLiteral("a"), Type::Int32), inParam(QStringLiteral("b"), Type::Int32),
            outParam(QStringLiteral("toplam"), Type::Int64), returnParam(Type::Double)},
           [](CallContext &c) {
               const qint64 sum = c.toInt(0) + c.toInt(1);
               c.set(2, sum);
               c.setReturn(double(sum) / 2);
           }});

    QList<ParamDesc> echo;
    for (int type : kEchoTypes)
        echo << inOutParam(QStringLiteral("p%1").arg(echo.size()), type);
    r.add({QStringLiteral("TServerMethods1.HepsiniYankila"), echo, [](CallContext &c) {
               for (int i = 0; i < c.method().params.size(); ++i)
                   c.set(i, c.value(i));
           }});

    // A long stream out: taken with more_blob.
    r.add({QStringLiteral("TServerMethods1.BelgeIndir"),
           {inParam(QStringLiteral("boy"), Type::Int32), outParam(QStringLiteral("adi"), Type::WideString),
            returnParam(Type::BinaryBlob)},
           [](CallContext &c) {
               const qint64 n = std::clamp<qint64>(c.toInt(0), 0, kMaxBlob);
               c.set(1, QStringLiteral("belge-%1.pdf").arg(n));
               c.setReturn(QByteArray(n, 'b'));
           }});

    // A long stream in: asked for with more_blob by the server.
    r.add({QStringLiteral("TServerMethods1.BelgeYukle"),
           {inParam(QStringLiteral("belge"), Type::BinaryBlob), inParam(QStringLiteral("adi"), Type::WideString),
            returnParam(Type::Int64)},
           [](CallContext &c) { c.setReturn(qint64(c.toBytes(0).size())); }});

    // A reader with a long text column: a row whose text goes on by more_blob ends its block, so a
    // long text in the middle row and the last one makes the reader page.
    r.add({QStringLiteral("TServerMethods1.StokVer"),
           {inParam(QStringLiteral("satir"), Type::Int32), inParam(QStringLiteral("uzun"), Type::Int32),
            returnParam(Type::Table)},
           [](CallContext &c) {
               const qint64 rows = std::clamp<qint64>(c.toInt(0), 0, kMaxRows);
               const qint64 longText = std::clamp<qint64>(c.toInt(1), 0, kMaxBlob / 2);
               const auto text = [&](qint64 i) { return i == rows / 2 || i == rows - 1 ? longText : 8; };
               const QList<ColumnDesc> columns = {{QStringLiteral("STOKNO"), Type::Int32},
                                                  {QStringLiteral("ADI"), Type::WideString, 0, 0, 0, 60},
                                                  {QStringLiteral("FIYAT"), Type::Double},
                                                  {QStringLiteral("TARIH"), Type::DateTime},
                                                  {QStringLiteral("ACIKLAMA"), Type::WideString, SubType::WideMemo}};
               QList<QVariantList> list;
               for (qint64 i = 0; i < rows; ++i)
                   list.append({i + 1, QStringLiteral("Fren balatası %1").arg(i), 12.5 * double(i),
                                QDateTime(QDate(2024, 1, 1).addDays(i), QTime(10, 30), Qt::UTC),
                                i % 3 == 1 ? QVariant() : QVariant(QString(text(i), QChar(u'ş')))});
               c.setReturnReader(std::make_shared<ListReader>(columns, list));
           }});

    r.add({QStringLiteral("TServerMethods1.Hata"),
           {inParam(QStringLiteral("mesaj"), Type::WideString)},
           [](CallContext &c) { throw ServerError(c.toString(0), QStringLiteral("EVelkorHata")); }});

    // A push: the client answers a callback frame while the call waits.
    r.add({QStringLiteral("DSAdmin.ConnectClientChannel"),
           {inParam(QStringLiteral("kanal"), Type::WideString), returnParam(Type::JsonValue)},
           [](CallContext &c) {
               c.setReturn(c.tunnel().exchange("{\"kanal\":\"" + c.toString(0).toUtf8().toHex() + "\"}"));
           }});
}

} // namespace velkor::fuzz
