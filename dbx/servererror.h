#pragma once
// An error a handler raises to make the engine answer with a DataSnap error reply
// {"error":{"name":…,"code":…,"message":…}. Any other std::exception is answered the same way
// with the name "Exception" and its what() text.

#include <QString>

#include <stdexcept>

namespace dbx {

class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &message, const QString &name = QStringLiteral("Exception"), int code = 5)
        : std::runtime_error(message.toStdString())
        , m_name(name)
        , m_message(message)
        , m_code(code)
    {}
    const QString &name() const { return m_name; }
    const QString &message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_name;
    QString m_message;
    int m_code;
};

} // namespace dbx
