/*
 * Implements the out-of-line parts of the DataSnap object form: converting between QDateTime and
 * day numbers, the Marshaller's id and ref bookkeeping, and the Unmarshaller's envelope checks and
 * field conversions. Marshaller::begin gives each (address, type) pair an id the first time it is
 * met and a ref after that. Unmarshaller::enter records each id's JSON node and type, so a later
 * ref can replay that node's fields. enter and leave must be paired for each object: enter marks
 * the id open and raises the depth, and leave undoes both, which is how cycles and over-deep
 * nesting are caught. The convert overloads check the JSON kind and report a mismatch through
 * wrongKind, which always throws.
 */
#include "dbx/marshal.h"

#include <cmath>
#include <limits>

namespace dbx {

namespace {
// Limit on objects open at once while reading; enter throws when a 65th would open, which bounds
// the recursion unmarshal performs on deeply nested input.
constexpr int kMaxObjectDepth = 64;
constexpr qint64 kMsPerDay = 86400000;

QDate dayZero()
{
    // Day zero of the scale, so day number 1.0 is 1899-12-31 00:00.
    return QDate(1899, 12, 30);
}
} // namespace

// A day number's fraction is the time of day whatever the sign of the day part (-1.25 is
// 1899-12-29 06:00), as in the platform's date arithmetic.
double dateTimeToDayNumber(const QDateTime &dt)
{
    // An invalid QDateTime writes as 0, the same number as 1899-12-30 00:00, so the two cannot be
    // told apart on reading.
    if (!dt.isValid())
        return 0;
    const qint64 days = dayZero().daysTo(dt.date());
    const double fraction = double(dt.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Day 0 takes the positive branch, so 1899-12-30 18:00 gives 0.75; only days before it
    // subtract the fraction.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime dayNumberToDateTime(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) // beyond year 9999 either way
        return {};
    const double whole = std::trunc(value);
    // The time comes from the fraction's magnitude, rounded to the millisecond, so -1.25 gives
    // days -1 and 06:00, mirroring the writer.
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    qint64 days = qint64(whole);
    // For example 2.9999999999 rounds to 86400000 ms, which becomes 00:00 of day 3; for a negative
    // value the day moves one further from zero instead.
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    return QDateTime(dayZero().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// ---- writing --------------------------------------------------------------------------------------

JsonValue *Marshaller::begin(const void *identity, const QString &type, JsonValue &out)
{
    // "type" is always inserted first, before "ref" or "id" and "fields".
    out = JsonValue::object();
    out.insert(QStringLiteral("type"), JsonValue(type));
    // The key is the address together with the type name, so two objects of different types at the
    // same address, such as an object and its first member, get separate ids.
    const auto key = qMakePair(identity, type);
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd()) {
        out.insert(QStringLiteral("ref"), JsonValue(it.value()));
        return nullptr;
    }
    // Ids count up from 1 in visiting order; marshal fills the fields after begin returns, so
    // nested objects get higher ids than their container.
    const qint64 id = m_next++;
    m_ids.insert(key, id);
    out.insert(QStringLiteral("id"), JsonValue(id));
    return &out.insert(QStringLiteral("fields"), JsonValue::object());
}

void FieldWriter::writeEnum(const QString &name, int ordinal, const QStringList &names)
{
    // An ordinal outside names throws, and nothing is inserted for the field.
    if (ordinal < 0 || ordinal >= names.size())
        throw MarshalError(QStringLiteral("Field %1: enumeration value %2 has no name").arg(name).arg(ordinal));
    m_fields.insert(name, JsonValue(names.at(ordinal)));
}

// ---- reading --------------------------------------------------------------------------------------

const JsonValue &Unmarshaller::enter(const JsonValue &json, const QString &type, qint64 *id)
{
    if (!json.isObject())
        throw MarshalError(QStringLiteral("Expected an object of type %1").arg(type));
    const JsonValue *t = json.find(QStringLiteral("type"));
    if (!t || !t->isString())
        throw MarshalError(QStringLiteral("Object without a type where %1 was expected").arg(type));
    if (t->toString() != type)
        throw MarshalError(QStringLiteral("Object of type %1 where %2 was expected").arg(t->toString(), type));
    // The kind and type checks run before the depth check, so a mistyped object reports its type
    // even when nested too deep.
    if (m_depth >= kMaxObjectDepth)
        throw MarshalError(QStringLiteral("Objects nested too deep"));

    if (const JsonValue *ref = json.find(QStringLiteral("ref"))) {
        if (!ref->isInt())
            throw MarshalError(QStringLiteral("Reference to %1 is not a number").arg(type));
        const qint64 n = ref->toInt();
        const auto it = m_objects.constFind(n);
        if (it == m_objects.constEnd())
            throw MarshalError(QStringLiteral("Reference to object %1 that was not read before").arg(n));
        // An id that is still open belongs to an object whose fields are being read right now, so
        // referring to it would be a cycle.
        if (m_open.contains(n))
            throw MarshalError(QStringLiteral("Reference to object %1 that contains it (a cycle)").arg(n));
        if (m_types.value(n) != type)
            throw MarshalError(QStringLiteral("Reference to object %1 of type %2 where %3 was expected")
                                   .arg(n)
                                   .arg(m_types.value(n), type));
        *id = n;
        // The ref path enters like a fresh object: the id is marked open and the depth raised, so
        // refs inside the replayed fields see it as open and unmarshal's leave balances it.
        m_open.insert(n);
        ++m_depth;
        // Fields come from the node stored under the id, so each ref builds a new object from the
        // same JSON.
        return (*it.value())[QStringLiteral("fields")];
    }

    const JsonValue *idv = json.find(QStringLiteral("id"));
    if (!idv || !idv->isInt())
        throw MarshalError(QStringLiteral("Object of type %1 without an id").arg(type));
    const JsonValue *fields = json.find(QStringLiteral("fields"));
    if (!fields || !fields->isObject())
        throw MarshalError(QStringLiteral("Object of type %1 without fields").arg(type));
    const qint64 n = idv->toInt();
    // The same node comes round again when a ref replays an object that holds others.
    const auto seen = m_objects.constFind(n);
    // While a ref is replayed, its nested objects reach enter again with the very node recorded
    // before, so the same id with the same node is accepted; only a different node under that id
    // throws.
    if (seen != m_objects.constEnd() && seen.value() != &json)
        throw MarshalError(QStringLiteral("Object id %1 used twice").arg(n));
    m_objects.insert(n, &json);
    m_types.insert(n, type);
    m_open.insert(n);
    ++m_depth;
    *id = n;
    return *fields;
}

void Unmarshaller::leave(qint64 id)
{
    m_open.remove(id);
    --m_depth;
}

void FieldReader::wrongKind(const QString &name, const char *expected) const
{
    throw MarshalError(QStringLiteral("%1.%2: expected %3").arg(m_type, name, QLatin1String(expected)));
}

void FieldReader::convert(const JsonValue &v, const QString &name, qint32 &out) const
{
    qint64 wide = 0;
    convert(v, name, wide);
    // For example 3000000000 fits in qint64 but exceeds qint32, so it is rejected here.
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        wrongKind(name, "an Integer (32-bit)");
    out = qint32(wide);
}

void FieldReader::convert(const JsonValue &v, const QString &name, qint64 &out) const
{
    if (v.isInt()) {
        out = v.toInt();
        return;
    }
    // A whole number written with a fraction or exponent (3.0, 1e3) is still an integer.
    if (v.isNumber()) {
        const double d = v.toDouble();
        // 9.2e18 stays below 2^63 (about 9.22e18), so the cast to qint64 cannot overflow.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
            out = qint64(d);
            return;
        }
    }
    wrongKind(name, "an integer");
}

void FieldReader::convert(const JsonValue &v, const QString &name, double &out) const
{
    if (!v.isNumber())
        wrongKind(name, "a number");
    out = v.toDouble();
}

void FieldReader::convert(const JsonValue &v, const QString &name, bool &out) const
{
    if (!v.isBool())
        wrongKind(name, "true or false");
    out = v.toBool();
}

void FieldReader::convert(const JsonValue &v, const QString &name, QString &out) const
{
    if (!v.isString())
        wrongKind(name, "a string");
    out = v.toString();
}

bool FieldReader::readDate(const QString &name, QDateTime &out)
{
    double days = 0;
    if (!read(name, days))
        return false;
    // A present but unusable day number throws here, while a missing field returns false and
    // leaves out unchanged.
    QDateTime dt = dayNumberToDateTime(days);
    if (!dt.isValid())
        wrongKind(name, "a day number within the calendar");
    out = dt;
    return true;
}

bool FieldReader::readEnum(const QString &name, int &ordinal, const QStringList &names)
{
    QString text;
    if (!read(name, text))
        return false;
    // The match is exact and case-sensitive; if names holds a duplicate, its first ordinal wins.
    const qsizetype i = names.indexOf(text);
    if (i < 0)
        throw MarshalError(QStringLiteral("%1.%2: unknown enumeration name \"%3\"").arg(m_type, name, text));
    ordinal = int(i);
    return true;
}

} // namespace dbx
