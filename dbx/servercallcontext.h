#pragma once
// What a handler sees while it runs: the method, the input values by ordinal, the slots for
// out, in/out and return values, the connection it runs on, and (for the push channel) the
// tunnel to the client that is waiting on this call.
//
// Values by kind (inputs as decoded, outputs as the handler sets them):
//   integers (Int8…Int64, UInt8…UInt64)  qint64 (any integral QVariant is accepted on output)
//   Double, Single, Currency, Bcd         double (Bcd/Currency also accept QString decimal text)
//   Boolean                              bool
//   WideString, AnsiString, memo          QString
//   Date, Time, DateTime, TimeStamp       QDate, QTime, QDateTime
//   JsonValue, Object                     QByteArray holding the JSON text (QString,
//                                        QJsonObject, QJsonArray and QJsonDocument accepted on output)
//   BinaryBlob (TStream), Bytes, VarBytes QByteArray
//   Variant (OleVariant)                  QByteArray: the complete variant wrapper (the
//                                        data-packet encoder writes it); null = null variant
//   Table (TDBXReader)                    setReader() with a ReaderSource
//   Callback                             no value
// A null QVariant is null on the wire.

#include "dbx/serverreader.h"
#include "dbx/servermethod.h"

#include <QByteArray>
#include <QHash>
#include <QVariantList>

namespace dbx {

// The push side of a connection: while a handler runs, the engine can carry callback frames
// to the client waiting on this call and bring back its answers. Implemented by the engine.
class CallbackTunnel
{
public:
    virtual ~CallbackTunnel() = default;
    // Sends {"callback":[n,<json>]} and waits for the client's {"data":[n,<json>]}; answers the
    // JSON text. Throws ServerError when the client is gone or answers nonsense.
    virtual QByteArray exchange(const QByteArray &json) = 0;
    // True while the client is still connected (checks without blocking for long).
    virtual bool peerAlive() = 0;
    // True once the server is shutting down: a waiting handler should return.
    virtual bool stopping() const = 0;
};

struct ConnectionInfo
{
    quint64 id = 0; // unique per accepted connection
    QString peerAddress;
    QHash<QString, QString> properties; // as sent in "connect"
};

class CallContext
{
public:
    CallContext(const ServerMethod &method, QVariantList values, const ConnectionInfo &connection,
                CallbackTunnel *tunnel);

    const ServerMethod &method() const { return m_method; }
    const ConnectionInfo &connection() const { return m_connection; }
    CallbackTunnel &tunnel() { return *m_tunnel; }

    // Inputs. Every accessor throws ServerError for an ordinal that is not an input or a value
    // that cannot be read as the asked kind; null reads as 0, false, "" or empty bytes.
    const QVariant &value(int ordinal) const;
    bool isNull(int ordinal) const;
    qint64 toInt(int ordinal) const;
    double toDouble(int ordinal) const;
    bool toBool(int ordinal) const;
    QString toString(int ordinal) const;
    QByteArray toBytes(int ordinal) const; // streams, bytes, OleVariant wrappers, JSON text

    // Outputs (out, in/out and return slots). Throw ServerError for an ordinal that is not one.
    void set(int ordinal, const QVariant &value);
    void setReturn(const QVariant &value);
    void setReader(int ordinal, ReaderPtr reader);
    void setReturnReader(ReaderPtr reader);

    // For the engine.
    const QVariantList &values() const { return m_values; }
    ReaderPtr reader(int ordinal) const { return m_readers.value(ordinal); }

private:
    const ParamDesc &param(int ordinal) const;
    int returnOrdinal() const;

    const ServerMethod &m_method;
    QVariantList m_values;
    QHash<int, ReaderPtr> m_readers;
    const ConnectionInfo &m_connection;
    CallbackTunnel *m_tunnel;
};

} // namespace dbx
