/*
 * Holds the out-of-line JsonValue members: numeric conversion, building arrays and objects, member
 * lookup and equality. append and insert turn a default null into a container on first use, so a
 * value can be built from JsonValue() without choosing its kind first. Both return a reference
 * into a vector, which stays valid only until the next addition to the same value.
 */
#include "dbx/json.h"

#include <cmath>
#include <limits>

namespace dbx {

qint64 JsonValue::toInt() const
{
    if (m_kind != Kind::Double)
        return m_int;
    if (std::isnan(m_double))
        return 0;
    // The constant rounds to 2^63. Converting a double outside qint64's range is undefined
    // behaviour, so values at or past either limit saturate first. Values in range truncate toward
    // zero, so -2.7 gives -2.
    if (m_double >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (m_double <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(m_double);
}

JsonValue &JsonValue::append(JsonValue v)
{
    if (m_kind == Kind::Null)
        m_kind = Kind::Array;
    Q_ASSERT(m_kind == Kind::Array);
    m_elements.push_back(std::move(v));
    return m_elements.back();
}

JsonValue &JsonValue::insert(const QString &name, JsonValue v)
{
    if (m_kind == Kind::Null)
        m_kind = Kind::Object;
    Q_ASSERT(m_kind == Kind::Object);
    m_members.push_back(JsonMember{name, std::move(v)});
    return m_members.back().value;
}

const JsonValue *JsonValue::find(const QString &name) const
{
    // This is a linear scan, and when a name appears more than once the first one added wins.
    for (const JsonMember &m : m_members) {
        if (m.name == name)
            return &m.value;
    }
    return nullptr;
}

const JsonValue &JsonValue::operator[](const QString &name) const
{
    static const JsonValue null;
    const JsonValue *v = find(name);
    return v ? *v : null;
}

qsizetype JsonValue::size() const
{
    if (m_kind == Kind::Array)
        return qsizetype(m_elements.size());
    if (m_kind == Kind::Object)
        return qsizetype(m_members.size());
    return 0;
}

bool JsonValue::operator==(const JsonValue &o) const
{
    // Int and Double compare by value, so 1 equals 1.0. Two Ints are compared exactly, because
    // 2^53+1 and 2^53 would become the same double.
    if (isNumber() && o.isNumber()) {
        if (m_kind == Kind::Int && o.m_kind == Kind::Int)
            return m_int == o.m_int;
        return toDouble() == o.toDouble();
    }
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return m_bool == o.m_bool;
    case Kind::String:
        return m_string == o.m_string;
    case Kind::Array:
        // Vector equality is order-sensitive, so objects with the same members in a different
        // order compare unequal.
        return m_elements == o.m_elements;
    case Kind::Object:
        return m_members == o.m_members;
    default:
        return false;
    }
}

} // namespace dbx
