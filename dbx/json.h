#pragma once
// A small JSON value that keeps object members in the order they were added or read.
// The DataSnap object form depends on member order ("type", "id", "fields", and the fields in
// declaration order), which QJsonObject cannot keep since it sorts its keys.
//
// Numbers keep whether they were integers: an integer literal that fits in 64 bits is an Int,
// everything else a Double. Object lookups return the first member of a name.

#include "dbx/errors.h"
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace dbx {

// Bad JSON text, or JSON that cannot be written (a NaN or infinite number).
class JsonError : public Error
{
public:
    using Error::Error;
};

struct JsonMember;

class JsonValue
{
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    // Constructors are defined below JsonMember, which must be complete where they are.
    JsonValue() = default; // null
    JsonValue(std::nullptr_t);
    JsonValue(bool b);
    JsonValue(int i);
    JsonValue(qint64 i);
    JsonValue(double d);
    JsonValue(const QString &s);
    JsonValue(const char *s);

    static JsonValue array();
    static JsonValue object();

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isNumber() const { return m_kind == Kind::Int || m_kind == Kind::Double; }
    bool isInt() const { return m_kind == Kind::Int; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    bool toBool() const { return m_bool; }
    qint64 toInt() const; // a Double is truncated and saturated (NaN gives 0)
    double toDouble() const { return m_kind == Kind::Int ? double(m_int) : m_double; }
    const QString &toString() const { return m_string; }

    // Arrays.
    const std::vector<JsonValue> &elements() const { return m_elements; }
    JsonValue &append(JsonValue v); // turns a null into an array; returns the added element

    // Objects.
    const std::vector<JsonMember> &members() const { return m_members; }
    JsonValue &insert(const QString &name, JsonValue v);    // appends (no replace); returns the added value
    const JsonValue *find(const QString &name) const;       // first member of that name, or nullptr
    const JsonValue &operator[](const QString &name) const; // a null value when absent

    qsizetype size() const; // elements or members; 0 for scalars

    bool operator==(const JsonValue &other) const;

private:
    explicit JsonValue(Kind k);

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    std::vector<JsonValue> m_elements;
    std::vector<JsonMember> m_members;
};

struct JsonMember
{
    QString name;
    JsonValue value;
    bool operator==(const JsonMember &) const = default;
};

inline JsonValue::JsonValue(std::nullptr_t) {}
inline JsonValue::JsonValue(bool b)
    : m_kind(Kind::Bool)
    , m_bool(b)
{}
inline JsonValue::JsonValue(int i)
    : m_kind(Kind::Int)
    , m_int(i)
{}
inline JsonValue::JsonValue(qint64 i)
    : m_kind(Kind::Int)
    , m_int(i)
{}
inline JsonValue::JsonValue(double d)
    : m_kind(Kind::Double)
    , m_double(d)
{}
inline JsonValue::JsonValue(const QString &s)
    : m_kind(Kind::String)
    , m_string(s)
{}
inline JsonValue::JsonValue(const char *s)
    : m_kind(Kind::String)
    , m_string(QString::fromUtf8(s))
{}
inline JsonValue::JsonValue(Kind k)
    : m_kind(k)
{}
inline JsonValue JsonValue::array()
{
    return JsonValue(Kind::Array);
}
inline JsonValue JsonValue::object()
{
    return JsonValue(Kind::Object);
}

// How JSON text is written.
enum class JsonStyle {
    // The DataSnap form: ASCII only, every other character as \uXXXX with upper-case hex, "/" as "\/".
    Wire,
    // UTF-8, only what JSON requires escaped.
    Plain,
};

QByteArray writeJson(const JsonValue &value, JsonStyle style = JsonStyle::Wire);

struct JsonLimits
{
    qsizetype maxBytes = 64 * 1024 * 1024;
    int maxDepth = 128;
};

// Parses exactly one JSON value (surrounding white space allowed) from UTF-8 text.
// Throws JsonError with the byte offset on bad input or a limit hit.
JsonValue parseJson(const QByteArray &text, const JsonLimits &limits = {});

} // namespace dbx
