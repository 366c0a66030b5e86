/*
 * The file holds only constructors. Each passes the message up to Error, which gives
 * std::runtime_error a std::string copy for what() and keeps the QString for message().
 */
#include "dbx/errors.h"

namespace dbx {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

RemoteError::RemoteError(const QString &className, const QString &message, int code)
    : Error(message)
    , m_className(className)
    , m_code(code)
{}

LinkError::LinkError(const QString &message, Kind kind, int timeoutMs)
    : Error(message)
    , m_kind(kind)
    , m_timeoutMs(timeoutMs)
{}

} // namespace dbx
