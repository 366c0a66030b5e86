/*
 * Gives a running handler checked access to one call's parameters, indexed by ordinal into the
 * method's descriptor list. Every accessor first resolves the ordinal through param(), which
 * refuses anything out of range. Input readers then require an input direction and convert the
 * stored QVariant, reading null as a zero value. Output setters require an output direction and
 * either overwrite the value slot or, for Table outputs, record a reader in a separate hash. Every
 * refusal is a ServerError that names the method and the ordinal.
 */
#include "dbx/servercallcontext.h"

#include "dbx/servererror.h"

namespace dbx {

CallContext::CallContext(const ServerMethod &method, QVariantList values, const ConnectionInfo &connection,
                         CallbackTunnel *tunnel)
    : m_method(method)
    , m_values(std::move(values))
    , m_connection(connection)
    , m_tunnel(tunnel)
{
    // Pads or truncates the values to one per declared parameter, so every ordinal that param()
    // accepts also indexes m_values. For example, 3 parameters with 2 decoded values leave slot 2
    // as a null QVariant.
    m_values.resize(m_method.params.size());
}

const ParamDesc &CallContext::param(int ordinal) const
{
    if (ordinal < 0 || ordinal >= m_method.params.size())
        throw ServerError(QStringLiteral("%1: no parameter %2").arg(m_method.name).arg(ordinal));
    return m_method.params[ordinal];
}

int CallContext::returnOrdinal() const
{
    // Only the last descriptor can be the return value. With 4 parameters ending in Return, the
    // answer is ordinal 3.
    if (m_method.params.isEmpty() || m_method.params.last().direction != Direction::Return)
        throw ServerError(QStringLiteral("%1 has no return value").arg(m_method.name));
    return int(m_method.params.size() - 1);
}

const QVariant &CallContext::value(int ordinal) const
{
    if (!param(ordinal).isInput())
        throw ServerError(QStringLiteral("%1: parameter %2 is not an input").arg(m_method.name).arg(ordinal));
    return m_values[ordinal];
}

bool CallContext::isNull(int ordinal) const
{
    return value(ordinal).isNull();
}

namespace {
[[noreturn]] void wrongKind(const ServerMethod &m, int ordinal, const char *kind)
{
    throw ServerError(QStringLiteral("%1: parameter %2 is not %3").arg(m.name).arg(ordinal).arg(QLatin1String(kind)));
}
} // namespace

qint64 CallContext::toInt(int ordinal) const
{
    const QVariant &v = value(ordinal);
    if (v.isNull())
        return 0;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    // toLongLong succeeds on a Double by truncating, so 2.5 would read as 2; the type check
    // refuses it instead. A QString holding digits still converts with ok set and is accepted.
    if (!ok || v.typeId() == QMetaType::Double)
        wrongKind(m_method, ordinal, "an integer");
    return n;
}

double CallContext::toDouble(int ordinal) const
{
    const QVariant &v = value(ordinal);
    if (v.isNull())
        return 0;
    bool ok = false;
    // Integers and numeric strings also convert here, so this accepts more than Double values.
    double d = v.toDouble(&ok);
    if (!ok)
        wrongKind(m_method, ordinal, "a number");
    return d;
}

bool CallContext::toBool(int ordinal) const
{
    const QVariant &v = value(ordinal);
    if (v.isNull())
        return false;
    // No conversion is allowed: an integer 1 or the string "true" is refused.
    if (v.typeId() != QMetaType::Bool)
        wrongKind(m_method, ordinal, "a boolean");
    return v.toBool();
}

QString CallContext::toString(int ordinal) const
{
    const QVariant &v = value(ordinal);
    if (v.isNull())
        return {};
    if (v.typeId() != QMetaType::QString)
        wrongKind(m_method, ordinal, "a string");
    return v.toString();
}

QByteArray CallContext::toBytes(int ordinal) const
{
    const QVariant &v = value(ordinal);
    if (v.isNull())
        return {};
    if (v.typeId() != QMetaType::QByteArray)
        wrongKind(m_method, ordinal, "bytes");
    return v.toByteArray();
}

void CallContext::set(int ordinal, const QVariant &value)
{
    if (!param(ordinal).isOutput())
        throw ServerError(QStringLiteral("%1: parameter %2 is not an output").arg(m_method.name).arg(ordinal));
    // For an in/out parameter this replaces the decoded input, so a later value() call on the same
    // ordinal reads what the handler set.
    m_values[ordinal] = value;
}

void CallContext::setReturn(const QVariant &value)
{
    set(returnOrdinal(), value);
}

void CallContext::setReader(int ordinal, ReaderPtr reader)
{
    const ParamDesc &p = param(ordinal);
    if (!p.isOutput() || p.type != Type::Table)
        throw ServerError(QStringLiteral("%1: parameter %2 is not a reader output").arg(m_method.name).arg(ordinal));
    // A second call for the same ordinal replaces the earlier reader. The engine later fetches it
    // through reader().
    m_readers.insert(ordinal, std::move(reader));
}

void CallContext::setReturnReader(ReaderPtr reader)
{
    setReader(returnOrdinal(), std::move(reader));
}

} // namespace dbx
