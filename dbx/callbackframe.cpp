/*
 * Builds and reads the JSON carried inside push-channel callback frames. jsonText writes any JSON
 * value in the envelope's compact, ASCII-only form, and parseJsonText reads one value back,
 * scalars included. broadcastFrame and invokeFrame wrap a payload as [ordinal, argType, payload]
 * and pass it through jsonText. parseCallbackFrame reverses this, checking the shape of each level
 * before it fills a CallbackMessage.
 */
#include "dbx/callbackframe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dbx {

QByteArray jsonText(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: write the value inside an array and strip it.
    const QByteArray utf8 = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The compact array text is "[" value "]", so dropping its first and last byte leaves the
    // value alone; e.g. the number 7 is written [7] and becomes 7.
    const QString text = QString::fromUtf8(utf8.mid(1, utf8.size() - 2));
    QByteArray out;
    out.reserve(text.size());
    static const char hex[] = "0123456789ABCDEF";
    // Outside strings JSON text is plain ASCII without '/', so every character handled here
    // sits inside a string literal.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'/') {
            out += "\\/";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u";
            out += hex[(u >> 12) & 0xF];
            out += hex[(u >> 8) & 0xF];
            out += hex[(u >> 4) & 0xF];
            out += hex[u & 0xF];
        }
    }
    return out;
}

std::optional<QJsonValue> parseJsonText(const QByteArray &text)
{
    QJsonParseError error;
    // The brackets let QJsonDocument, which reads only arrays and objects, accept a bare scalar. A
    // text with two values, such as "1,2", parses as a two-element array and is refused by the
    // size check.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

QByteArray broadcastFrame(const QString &channel, const QJsonValue &data, int argType)
{
    QJsonObject payload{{QStringLiteral("broadcast"), QJsonArray{data, argType}}, {QStringLiteral("channel"), channel}};
    return jsonText(QJsonArray{kCallbackParamOrdinal, CallbackArg::Json, payload});
}

QByteArray invokeFrame(const QString &callbackId, const QJsonValue &data, int argType)
{
    QJsonObject payload{{QStringLiteral("invoke"), QJsonArray{callbackId, data, argType}}};
    return jsonText(QJsonArray{kCallbackParamOrdinal, CallbackArg::Json, payload});
}

std::optional<CallbackMessage> parseCallbackFrame(const QByteArray &json)
{
    const std::optional<QJsonValue> parsed = parseJsonText(json);
    if (!parsed || !parsed->isArray())
        return std::nullopt;
    const QJsonArray frame = parsed->toArray();
    if (frame.size() != 3 || !frame[0].isDouble() || !frame[1].isDouble() || !frame[2].isObject())
        return std::nullopt;
    CallbackMessage m;
    m.paramOrdinal = frame[0].toInt();
    m.argType = frame[1].toInt();
    const QJsonObject payload = frame[2].toObject();
    if (payload.contains(QStringLiteral("broadcast"))) {
        const QJsonArray b = payload.value(QStringLiteral("broadcast")).toArray();
        // A broadcast needs at least its data element and a string channel name; a non-array
        // "broadcast" member reads as an empty array and is refused.
        if (b.isEmpty() || !payload.value(QStringLiteral("channel")).isString())
            return std::nullopt;
        m.kind = CallbackMessage::Broadcast;
        m.data = b.at(0);
        // A missing argType falls back to Json, and so does a non-number, through toInt's default.
        m.dataArgType = b.size() > 1 ? b.at(1).toInt(CallbackArg::Json) : CallbackArg::Json;
        m.channel = payload.value(QStringLiteral("channel")).toString();
        return m;
    }
    if (payload.contains(QStringLiteral("invoke"))) {
        const QJsonArray i = payload.value(QStringLiteral("invoke")).toArray();
        // An invoke needs a string callback id and a data element; its argType is optional, as for
        // a broadcast.
        if (i.size() < 2 || !i.at(0).isString())
            return std::nullopt;
        m.kind = CallbackMessage::Invoke;
        m.callbackId = i.at(0).toString();
        m.data = i.at(1);
        m.dataArgType = i.size() > 2 ? i.at(2).toInt(CallbackArg::Json) : CallbackArg::Json;
        return m;
    }
    return std::nullopt;
}

} // namespace dbx
