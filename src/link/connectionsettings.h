#pragma once
// The settings of a DataSnap connection over TCP/IP. The shared connection `bagc` carries them and
// every clone copies them. Host and port are set in code (deployment configuration); the rest are
// fixed values the server expects.

#include <QList>
#include <QPair>
#include <QString>

namespace velkor {

struct ConnectionSettings
{
    QString connectionName = QStringLiteral("DataSnapCONNECTION");
    QString driverName = QStringLiteral("DataSnap");
    QString communicationProtocol = QStringLiteral("tcp/ip");
    QString hostName;
    QString port = QStringLiteral("9090");
    QString dsProxyPort = QStringLiteral("8090");
    QString datasnapContext = QStringLiteral("datasnap/");
    QString filters = QStringLiteral("{}"); // no transport filters: no compression, no encryption
    bool loginPrompt = false;

    // One connection attempt gives up after this long. The link check makes up to 11 attempts with
    // 500 ms pauses, so with an unreachable host it ends within 11 × 2 s + 5.5 s; a refused
    // connection (host up, server down) fails at once and only the pauses count.
    int connectTimeoutMs = 2000;
    // The server's greeting (the protocol handshake and the answer to the connect message) must
    // come within this long, or the attempt fails: a server that accepts connections and never
    // answers (overloaded, hung) is given up on in seconds, so the link check ends within
    // 11 × 2 s + 5.5 s there too.
    int greetingTimeoutMs = 2000;
    // A reply that does not arrive within this long fails the call with a link error. Generous,
    // because reports and documents are built on the server; 0 waits without limit.
    int readTimeoutMs = 5 * 60 * 1000;

    // The connection properties in the order they are sent with the connect message, every value
    // as a string.
    QList<QPair<QString, QString>> properties() const;

    friend bool operator==(const ConnectionSettings &, const ConnectionSettings &) = default;
};

} // namespace velkor
