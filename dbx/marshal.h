#pragma once
// Objects in the DataSnap JSON object form:
//   {"type":"unit.TClass","id":n,"fields":{"FName":value,…}}
// Fields appear in declaration order. Within one message every object gets an id in visiting
// order, starting at 1; an object met again is written {"type":"unit.TClass","ref":n}. A nil
// object is null. Numbers are JSON numbers, floats use ".", dates are day numbers (days since
// 1899-12-30, the fraction is the time of day), booleans true/false, enumerations by name,
// dynamic arrays JSON arrays.
//
// A class takes part by providing:
//   static QString marshalType();                 // "unit.TClass"
//   void marshalFields(dbx::FieldWriter &) const; // every field, in declaration order
//   void unmarshalFields(dbx::FieldReader &);     // the fields it knows
//
// Reading rules:
//   - a field missing from "fields" keeps the value the object already has (its default);
//   - a member the class does not know is ignored;
//   - a value of the wrong JSON kind, an Integer out of range, an unknown enumeration name or a
//     "type" other than the expected class is a MarshalError;
//   - a "ref" to an id not yet seen in the message (or to an object still being read, i.e. a
//     cycle, which values cannot hold) is a MarshalError;
//   - a ref yields an independent copy of the object read under that id.

#include "dbx/errors.h"
#include "dbx/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <utility>

namespace dbx {

class FieldWriter;
class FieldReader;

class MarshalError : public Error
{
public:
    using Error::Error;
};

template <class T>
concept Marshallable = requires(const T &c, T &m, FieldWriter &w, FieldReader &r)
{
    {
        T::marshalType()
        } -> std::convertible_to<QString>;
    c.marshalFields(w);
    m.unmarshalFields(r);
};

// Day numbers (days since 1899-12-30; the fraction is the time of day, to the millisecond).
// The wall time is kept: the QDateTime carries no time-zone conversion (Qt::UTC).
double dateTimeToDayNumber(const QDateTime &dt);
QDateTime dayNumberToDateTime(double days); // invalid QDateTime for a NaN/infinite/out-of-range number

// One message's worth of marshalling: ids count up across every object written through it.
class Marshaller
{
public:
    template <Marshallable T>
    JsonValue marshal(const T *object);
    template <Marshallable T>
    JsonValue marshal(const T &object)
    {
        return marshal(&object);
    }

private:
    friend class FieldWriter;
    // Writes the object's envelope into `out`; returns where its fields go, or nullptr for a ref.
    JsonValue *begin(const void *identity, const QString &type, JsonValue &out);
    QHash<QPair<const void *, QString>, qint64> m_ids;
    qint64 m_next = 1;
};

class FieldWriter
{
public:
    FieldWriter(Marshaller &m, JsonValue &fields)
        : m_marshaller(m)
        , m_fields(fields)
    {}

    void write(const QString &name, qint32 v) { m_fields.insert(name, JsonValue(qint64(v))); }
    void write(const QString &name, qint64 v) { m_fields.insert(name, JsonValue(v)); }
    void write(const QString &name, double v) { m_fields.insert(name, JsonValue(v)); }
    void write(const QString &name, bool v) { m_fields.insert(name, JsonValue(v)); }
    void write(const QString &name, const QString &v) { m_fields.insert(name, JsonValue(v)); }
    void writeDate(const QString &name, const QDateTime &v) { write(name, dateTimeToDayNumber(v)); }
    // An enumeration by its name; `names` lists the names in ordinal order.
    void writeEnum(const QString &name, int ordinal, const QStringList &names);

    template <Marshallable T>
    void writeObject(const QString &name, const T *object)
    {
        m_fields.insert(name, m_marshaller.marshal(object));
    }

    template <class E>
    void writeArray(const QString &name, const QList<E> &values)
    {
        JsonValue a = JsonValue::array();
        for (const E &e : values) {
            if constexpr (Marshallable<E>)
                a.append(m_marshaller.marshal(&e));
            else if constexpr (std::is_same_v<E, qint32>)
                a.append(JsonValue(qint64(e)));
            else
                a.append(JsonValue(e));
        }
        m_fields.insert(name, std::move(a));
    }

private:
    Marshaller &m_marshaller;
    JsonValue &m_fields;
};

// One message's worth of unmarshalling: remembers objects by id so refs can be resolved.
class Unmarshaller
{
public:
    // null → std::nullopt; otherwise the object (type checked) or MarshalError.
    template <Marshallable T>
    std::optional<T> unmarshal(const JsonValue &json);

private:
    friend class FieldReader;
    // Validates the envelope; returns the "fields" object to read.
    const JsonValue &enter(const JsonValue &json, const QString &type, qint64 *id);
    void leave(qint64 id);
    QHash<qint64, const JsonValue *> m_objects; // id → the object's JSON (owned by the caller's document)
    QHash<qint64, QString> m_types;
    QSet<qint64> m_open;
    int m_depth = 0;
};

class FieldReader
{
public:
    FieldReader(Unmarshaller &u, const JsonValue &fields, const QString &type)
        : m_unmarshaller(u)
        , m_fields(fields)
        , m_type(type)
    {}

    // Each returns false (leaving `out` as it is) when the field is missing.
    bool read(const QString &name, qint32 &out) { return readScalar(name, out); }
    bool read(const QString &name, qint64 &out) { return readScalar(name, out); }
    bool read(const QString &name, double &out) { return readScalar(name, out); }
    bool read(const QString &name, bool &out) { return readScalar(name, out); }
    bool read(const QString &name, QString &out) { return readScalar(name, out); }
    bool readDate(const QString &name, QDateTime &out);
    bool readEnum(const QString &name, int &ordinal, const QStringList &names);

    template <Marshallable T>
    bool readObject(const QString &name, std::optional<T> &out)
    {
        const JsonValue *v = m_fields.find(name);
        if (!v)
            return false;
        out = m_unmarshaller.unmarshal<T>(*v);
        return true;
    }

    // A JSON array (null reads as an empty array). Elements that are objects must not be null.
    template <class E>
    bool readArray(const QString &name, QList<E> &out)
    {
        const JsonValue *v = m_fields.find(name);
        if (!v)
            return false;
        QList<E> result;
        if (!v->isNull()) {
            if (!v->isArray())
                wrongKind(name, "an array");
            result.reserve(v->size());
            int i = 0;
            for (const JsonValue &e : v->elements()) {
                const QString item = name + QLatin1Char('[') + QString::number(i++) + QLatin1Char(']');
                if constexpr (Marshallable<E>) {
                    std::optional<E> o = m_unmarshaller.unmarshal<E>(e);
                    if (!o)
                        wrongKind(item, "an object");
                    result.append(std::move(*o));
                } else {
                    E x{};
                    convert(e, item, x);
                    result.append(std::move(x));
                }
            }
        }
        out = std::move(result);
        return true;
    }

private:
    [[noreturn]] void wrongKind(const QString &name, const char *expected) const;
    void convert(const JsonValue &v, const QString &name, qint32 &out) const;
    void convert(const JsonValue &v, const QString &name, qint64 &out) const;
    void convert(const JsonValue &v, const QString &name, double &out) const;
    void convert(const JsonValue &v, const QString &name, bool &out) const;
    void convert(const JsonValue &v, const QString &name, QString &out) const;
    template <class X>
    bool readScalar(const QString &name, X &out)
    {
        const JsonValue *v = m_fields.find(name);
        if (!v)
            return false;
        convert(*v, name, out);
        return true;
    }
    Unmarshaller &m_unmarshaller;
    const JsonValue &m_fields;
    QString m_type;
};

// ---- templates --------------------------------------------------------------------------------

template <Marshallable T>
JsonValue Marshaller::marshal(const T *object)
{
    if (!object)
        return JsonValue();
    JsonValue result;
    if (JsonValue *fields = begin(object, T::marshalType(), result)) {
        FieldWriter w(*this, *fields);
        object->marshalFields(w);
    }
    return result;
}

template <Marshallable T>
std::optional<T> Unmarshaller::unmarshal(const JsonValue &json)
{
    if (json.isNull())
        return std::nullopt;
    qint64 id = 0;
    const JsonValue &fields = enter(json, T::marshalType(), &id);
    T object;
    try {
        FieldReader r(*this, fields, T::marshalType());
        object.unmarshalFields(r);
    } catch (...) {
        leave(id);
        throw;
    }
    leave(id);
    return object;
}

// Convenience: one object as one message.
template <Marshallable T>
JsonValue toJson(const T &object)
{
    Marshaller m;
    return m.marshal(&object);
}

template <Marshallable T>
std::optional<T> fromJson(const JsonValue &json)
{
    Unmarshaller u;
    return u.unmarshal<T>(json);
}

} // namespace dbx
