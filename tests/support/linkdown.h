#pragma once
// A link that is down, for tests of what the client does then: a loopback port nobody listens on
// (connections are refused at once), and a pause that does not wait between the link check's
// attempts.

#include <QHostAddress>
#include <QTcpServer>

namespace velkor::test {

inline quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

inline void noPause(int) {}

} // namespace velkor::test
