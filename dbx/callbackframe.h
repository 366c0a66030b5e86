#pragma once
// The JSON carried inside a push-channel frame. The server sends {"callback":[n,<json>]} where
// <json> is [paramOrdinal, argType, payload] and payload is either
//   {"broadcast":[data,argType],"channel":"name"}   (to every callback on the channel), or
//   {"invoke":[callbackId,data,argType]}             (to one callback);
// the client answers {"data":[n,<json>]} with its answer (true for a broadcast).
// argType 1 is a plain JSON value, 2 a marshalled object.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace dbx {

namespace CallbackArg {
enum : int { Json = 1, Object = 2 };
}

// The ordinal the server names in its frames: the callback parameter of ConnectClientChannel
// (ChannelName, ManagerId, CallbackId, ChannelNames, SecurityToken, callback). (inferred)
inline constexpr int kCallbackParamOrdinal = 5;

struct CallbackMessage
{
    enum Kind { Broadcast, Invoke };
    Kind kind = Broadcast;
    int paramOrdinal = kCallbackParamOrdinal;
    int argType = CallbackArg::Json;
    QString channel;    // Broadcast
    QString callbackId; // Invoke
    QJsonValue data;
    int dataArgType = CallbackArg::Json;
};

// JSON text as the envelope carries it: compact, ASCII only (other characters as \uXXXX with
// upper-case hex), "/" written "\/".
QByteArray jsonText(const QJsonValue &value);
// Parses any JSON value, scalars included; nullopt for anything that is not exactly one value.
std::optional<QJsonValue> parseJsonText(const QByteArray &text);

QByteArray broadcastFrame(const QString &channel, const QJsonValue &data, int argType = CallbackArg::Json);
QByteArray invokeFrame(const QString &callbackId, const QJsonValue &data, int argType = CallbackArg::Json);
// nullopt for a frame of another shape.
std::optional<CallbackMessage> parseCallbackFrame(const QByteArray &json);

} // namespace dbx
