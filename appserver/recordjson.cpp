/*
 * Turns record field lists into DataSnap-style JSON objects, and reads a session record back from
 * client text. One id counter, starting at 1, is passed by reference through objectToJson and
 * valueToJson, so every object, nested ones included, takes the next id in depth-first order.
 * sessionFromJson parses the text, checks the type name and the fields object, and hands a map of
 * member values to TSonucBilgisi::fromFields.
 */
#include "appserver/recordjson.h"

#include "appserver/servererror.h"

#include <QVariantMap>

namespace velkor::appserver {

namespace {

dbx::JsonValue valueToJson(const QVariant &v, qint64 &nextId);

// The id is taken before the fields are visited. For example, a record holding a two-element list
// of objects gets id 1, and its elements get 2 and 3.
dbx::JsonValue objectToJson(const QString &typeName, const Fields &fields, qint64 &nextId)
{
    dbx::JsonValue o = dbx::JsonValue::object();
    o.insert(QStringLiteral("type"), typeName);
    o.insert(QStringLiteral("id"), nextId++);
    dbx::JsonValue f = dbx::JsonValue::object();
    for (const auto &[name, value] : fields)
        f.insert(name, valueToJson(value, nextId));
    o.insert(QStringLiteral("fields"), std::move(f));
    return o;
}

dbx::JsonValue valueToJson(const QVariant &v, qint64 &nextId)
{
    if (v.canConvert<NestedObject>() && v.userType() == qMetaTypeId<NestedObject>()) {
        const NestedObject n = v.value<NestedObject>();
        return objectToJson(n.typeName, n.fields, nextId);
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return dbx::JsonValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return dbx::JsonValue(v.toLongLong());
    case QMetaType::Double:
        return dbx::JsonValue(v.toDouble());
    case QMetaType::QVariantList: {
        dbx::JsonValue a = dbx::JsonValue::array();
        for (const QVariant &e : v.toList())
            a.append(valueToJson(e, nextId));
        return a;
    }
    default:
        // A null value of any type except QString becomes JSON null. Everything else, a null
        // QString included, is written as its text.
        return v.isNull() && v.typeId() != QMetaType::QString ? dbx::JsonValue() : dbx::JsonValue(v.toString());
    }
}

QVariant jsonToVariant(const dbx::JsonValue &v)
{
    switch (v.kind()) {
    case dbx::JsonValue::Kind::Bool:
        return v.toBool();
    case dbx::JsonValue::Kind::Int:
        return v.toInt();
    case dbx::JsonValue::Kind::Double:
        return v.toDouble();
    case dbx::JsonValue::Kind::String:
        return v.toString();
    default:
        return {};
    }
}

} // namespace

dbx::JsonValue recordToJson(const QString &typeName, const Fields &fields)
{
    qint64 id = 1;
    return objectToJson(typeName, fields, id);
}

TSonucBilgisi sessionFromJson(const QByteArray &text)
{
    if (text.trimmed().isEmpty() || text.trimmed() == "null")
        return {};
    dbx::JsonValue v;
    try {
        v = dbx::parseJson(text);
    } catch (const dbx::JsonError &e) {
        throw ServerError(QStringLiteral("Oturum bilgisi okunamadı: %1").arg(e.message()));
    }
    if (v.isNull())
        return {};
    const dbx::JsonValue *type = v.find(QStringLiteral("type"));
    const dbx::JsonValue *fields = v.find(QStringLiteral("fields"));
    if (!v.isObject() || !type || type->toString() != QLatin1String(TSonucBilgisi::kTypeName) || !fields ||
        !fields->isObject())
        throw ServerError(QStringLiteral("Oturum bilgisi beklenen biçimde değil."));
    QVariantMap map;
    // Only the first of duplicate member names is kept. A member whose value is null, an array or
    // an object still counts as present, so fromFields sets that field to empty text, 0 or false.
    for (const dbx::JsonMember &m : fields->members())
        if (!map.contains(m.name))
            map.insert(m.name, jsonToVariant(m.value));
    return TSonucBilgisi::fromFields(map);
}

} // namespace velkor::appserver
