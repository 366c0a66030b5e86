#pragma once
// What the server engine knows about a remote method: its full name ("Class.Method"), its
// parameter descriptors in ordinal order (the return value last, named "ReturnParameter") and
// the handler that runs it.

#include "dbx/clientsession.h"
#include "dbx/rowset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <shared_mutex>

namespace dbx {

// Parameter descriptors (ParamDesc, Direction) are shared with the client session. These build
// the usual ones.
ParamDesc inParam(const QString &name, int type, int subType = SubType::None);
ParamDesc outParam(const QString &name, int type, int subType = SubType::None);
ParamDesc inOutParam(const QString &name, int type, int subType = SubType::None);
ParamDesc returnParam(int type, int subType = SubType::None);

inline const QString kReturnParameterName = QStringLiteral("ReturnParameter");

class CallContext;
using MethodHandler = std::function<void(CallContext &)>;

struct ServerMethod
{
    QString name;            // "TServerMethods1.SepetVer2", "DSAdmin.ConnectClientChannel"
    QList<ParamDesc> params; // declared parameters, then the return value if any
    MethodHandler handler;

    bool hasOutput() const;
    int inputCount() const;
};

// The methods a server answers "prepare" for. Registration may happen while the server runs;
// lookups and registrations are safe from any thread.
class MethodRegistry
{
public:
    // Replaces a method of the same name. Throws std::invalid_argument when the descriptors
    // are unusable (a return value that is not last, two return values, no handler).
    void add(ServerMethod method);
    // A copy, so a later re-registration cannot pull the method away from a running call.
    std::optional<ServerMethod> find(const QString &name) const;
    QStringList names() const;

private:
    mutable std::shared_mutex m_lock;
    QHash<QString, ServerMethod> m_methods;
};

} // namespace dbx
