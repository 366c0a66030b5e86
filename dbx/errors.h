#pragma once
// The three ways a DataSnap exchange can fail, as distinct exception types:
//  - ProtocolError: the bytes do not follow the protocol (bad token, count past the end, a limit hit);
//  - RemoteError:   the server answered {"error":{…}}; carries the server's class name and message;
//  - LinkError:     the socket could not connect, broke, or a timeout passed.
// All derive from dbx::Error (a std::runtime_error) so a caller may catch them together.

#include <QString>

#include <stdexcept>

namespace dbx {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    // The message as text (what() holds it in UTF-8).
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ProtocolError : public Error
{
public:
    using Error::Error;
};

class RemoteError : public Error
{
public:
    RemoteError(const QString &className, const QString &message, int code = 5);
    QString className() const { return m_className; } // e.g. "EDatabaseError"
    int code() const { return m_code; }

private:
    QString m_className;
    int m_code;
};

class LinkError : public Error
{
public:
    // What happened to the link, for a caller that words it for its users.
    enum Kind {
        Other,        // any other socket failure (the message says which)
        Refused,      // nothing listens at the address (the server program is down)
        HostNotFound, // the host name does not resolve
        Closed,       // the peer closed the connection
        TimedOut,     // no answer within the limit (timeoutMs() says which limit)
        Cancelled,    // the wait was interrupted on purpose
    };
    explicit LinkError(const QString &message, Kind kind = Other, int timeoutMs = 0);
    Kind kind() const { return m_kind; }
    int timeoutMs() const { return m_timeoutMs; }

private:
    Kind m_kind;
    int m_timeoutMs;
};

} // namespace dbx
