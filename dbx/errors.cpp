#include "dbx/errors.h"

namespace dbx {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

RemoteError::RemoteError(const QString &className, const QString &message, int code)
    : Error(message)
    , m_className(className)
    , m_code(code)
{
}

} // namespace dbx
