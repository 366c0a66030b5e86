#pragma once
// The reference server as one object: a fresh or given database (with demo data on request), the
// remote methods, the web side, the admin channel that `velkor-appserver push` talks to, and the
// DataSnap listener once one is attached. Embeddable: tests start it in-process on free loopback
// ports; `velkor-appserver` runs it as a program.

#include "appserver/servermethods.h"
#include "appserver/webserver.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QTemporaryDir;

namespace velkor::appserver {

class Store;

// The DataSnap side: serves ServerMethods over the wire and broadcasts pushes to the clients'
// callback channel (DataSnapService; tests may put another in its place).
class DataSnapFrontEnd
{
public:
    virtual ~DataSnapFrontEnd() = default;
    virtual bool listen(const QHostAddress &address, quint16 port, QString *error) = 0;
    virtual quint16 port() const = 0;
    virtual void broadcast(const QString &message) = 0;
    // Clients listening for pushes.
    virtual int channelCount() const = 0;
};
using DataSnapFactory = std::function<std::unique_ptr<DataSnapFrontEnd>(ServerMethods &)>;

struct ServerOptions
{
    QString databasePath;    // empty: a fresh database in a temporary folder
    bool demo = true;        // fill an empty database with demo data
    int demoProducts = 2000; // catalogue size of the demo data (up to 200,000)
    int searchLimit = 1000;  // the most rows a product search answers with; 0: no cap
    int maxPerAddress = 0;   // DataSnap connections one address may hold; 0: the default (100)
    QHostAddress address = QHostAddress::LocalHost;
    quint16 dataSnapPort = 0;    // 0: any free port
    quint16 httpPort = 0;        // 0: any free port
    QString adminName;           // local socket name of the admin channel; empty: see the next
    bool adminForPort = false;   // no adminName: the channel under adminChannelName(the DataSnap
                                 // port actually opened), so a free port chosen at start works too
    QByteArray setupProgram;     // served as exe/VelkorB2BSetup.exe; empty: a placeholder
    WebLimits webLimits;         // the web side's connection and store limits
    bool dataSnapEnabled = true; // false: methods and web side only
    DataSnapFactory dataSnap;    // empty: the standard DataSnap service
};

// The admin channel's socket name for a DataSnap port (what `velkor-appserver push --port N` uses):
// the port alone names it, so whoever knows the port can reach the server that holds it.
QString adminChannelName(quint16 dataSnapPort);
// Where the admin channel of that name lives: in the user's private runtime folder (a name that
// is already a path stays as it is).
QString adminSocketPath(const QString &name);

class Server : public QObject
{
    Q_OBJECT
public:
    explicit Server(ServerOptions options, QObject *parent = nullptr);
    ~Server() override;

    // Opens the store, fills it when asked, starts the listeners. False with a message on failure.
    bool start(QString *error = nullptr);

    quint16 dataSnapPort() const;
    quint16 httpPort() const;
    QString databasePath() const;
    // The admin channel's name (what requestPush takes); empty without one.
    QString adminName() const;
    // Where its socket is: in the user's runtime folder (adminSocketPath).
    QString adminSocket() const;
    Store &store();
    ServerMethods &methods();

    // Clients listening for pushes (0 without a DataSnap listener).
    int pushListeners() const;
    // Tells every connected client to refresh what it shows.
    void push(const QString &message = QStringLiteral("yenile"));

signals:
    void pushed(const QString &message);

private:
    void onAdminConnection();

    ServerOptions m_options;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ServerMethods> m_methods;
    std::unique_ptr<DataSnapFrontEnd> m_dataSnap;
    WebServer *m_web = nullptr;
    QLocalServer *m_admin = nullptr;
    QString m_adminName;
};

// Client side of the admin channel: asks a running server to push. False with the reason when none
// listens under that name, none answers or the server refuses. `reached`, when given, receives the
// number of clients' push channels the notice went to (-1 when the server did not say).
bool requestPush(const QString &adminName, const QString &message, QString *error = nullptr, int *reached = nullptr);

} // namespace velkor::appserver
