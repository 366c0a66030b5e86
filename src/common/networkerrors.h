#pragma once
// Network and HTTP failures in the words a dealer reads: one place turns the link's and the web
// requests' failures into Turkish texts, so that no window shows the network layer's English.
//
//     HataMesaji(errorMessage(e));               // any error: the link's in Turkish
//     HataMesaji(replyFailureText(*reply));      // a web request: its HTTP status or its failure

#include <QString>

#include <exception>

class QNetworkReply;

namespace velkor {

enum class NetFailure {
    Refused,      // nothing listens at the address: the server program is not running
    HostNotFound, // the host name does not resolve
    Closed,       // the other side closed the connection
    TimedOut,     // no answer within the limit
    Cancelled,    // the user stopped the wait
    Other,        // any other network failure
};

// The text of a failure; `timeoutMs`, when known, is said in seconds for TimedOut.
QString netFailureText(NetFailure failure, int timeoutMs = 0);

// An HTTP answer whose status is not a success, with its number: "… (HTTP 404: …)".
QString httpStatusText(int status);

// Why a finished web request failed: its HTTP status when the server answered with an error
// status, else its network failure. Empty when it did not fail.
QString replyFailureText(const QNetworkReply &reply);

// The one text of an error that reached a window (its message box, a status line, a list's
// column): a failure of the link to the application server in the words above, a message of the
// server itself as it came, what() of any other std::exception, a fixed text for anything else;
// empty for no error.
QString errorMessage(std::exception_ptr error);

} // namespace velkor
