/*
 * Builds parameter descriptors and answers simple questions about a method's parameters. It also
 * keeps the registry of methods by full name. add() validates the descriptors before taking the
 * exclusive lock. find() and names() take a shared lock, and find() hands back a copy of the
 * stored method.
 */
#include "dbx/servermethod.h"

#include <mutex>
#include <stdexcept>

namespace dbx {

namespace {
ParamDesc make(const QString &name, int type, int subType, int direction)
{
    ParamDesc p;
    p.name = name;
    p.type = type;
    p.subType = subType;
    p.direction = direction;
    return p;
}
} // namespace

ParamDesc inParam(const QString &name, int type, int subType)
{
    // The four builders differ only in the direction they set. The return builder always uses the
    // fixed name kReturnParameterName.
    return make(name, type, subType, Direction::In);
}
ParamDesc outParam(const QString &name, int type, int subType)
{
    return make(name, type, subType, Direction::Out);
}
ParamDesc inOutParam(const QString &name, int type, int subType)
{
    return make(name, type, subType, Direction::InOut);
}
ParamDesc returnParam(int type, int subType)
{
    return make(kReturnParameterName, type, subType, Direction::Return);
}

bool ServerMethod::hasOutput() const
{
    for (const ParamDesc &p : params)
        if (p.isOutput())
            return true;
    return false;
}

int ServerMethod::inputCount() const
{
    int n = 0;
    for (const ParamDesc &p : params)
        n += p.isInput() ? 1 : 0;
    return n;
}

void MethodRegistry::add(ServerMethod method)
{
    // The check happens before locking, so a refused method never reaches the table.
    if (method.name.isEmpty() || !method.handler)
        throw std::invalid_argument("a server method needs a name and a handler");
    for (qsizetype i = 0; i < method.params.size(); ++i) {
        const ParamDesc &p = method.params[i];
        // Refuses any direction outside the range In through Return.
        if (p.direction < Direction::In || p.direction > Direction::Return)
            throw std::invalid_argument("unknown parameter direction");
        // Two return values are refused here as well, because the first of them cannot be last.
        if (p.direction == Direction::Return && i != method.params.size() - 1)
            throw std::invalid_argument("the return value must be the last parameter");
    }
    std::unique_lock lock(m_lock);
    // A method with the same name is replaced. Calls that already copied the old one through
    // find() keep running it.
    m_methods.insert(method.name, std::move(method));
}

std::optional<ServerMethod> MethodRegistry::find(const QString &name) const
{
    std::shared_lock lock(m_lock);
    auto it = m_methods.constFind(name);
    if (it == m_methods.constEnd())
        return std::nullopt;
    // Dereferencing copies the stored method into the optional while the shared lock is still
    // held.
    return *it;
}

QStringList MethodRegistry::names() const
{
    std::shared_lock lock(m_lock);
    return m_methods.keys();
}

} // namespace dbx
