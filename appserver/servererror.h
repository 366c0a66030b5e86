#pragma once
// The one error a remote method raises for a request it refuses (unknown customer, bad quantity, …).
// The DataSnap side turns it into an error reply; the message is shown to the user as it stands.

#include <QString>
#include <stdexcept>

namespace velkor::appserver {

class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace velkor::appserver
