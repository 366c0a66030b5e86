#pragma once
// The demonstration run (`velkor-b2b --demo`): the reference server starts inside the process on
// free loopback ports with its demo data, this machine's id is registered for one demo account,
// and the configuration points at that server, so the normal login works with the demo
// credentials. The server lives as long as the DemoRun object.

#include "app/serviceconfig.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velkor::appserver {
class Server;
enum class DemoAccount;
} // namespace velkor::appserver

namespace velkor {

// Who the demo logs in as (all with password 1234):
//   bayi       BAYI1      dealer (type 3)
//   bayi2      BAYI2      dealer without campaigns (type 4)
//   temsilci   TEMSILCI1  sales representative (type 1), chooses a customer first
//   temsilci2  TEMSILCI2  senior representative (type 2), chooses a customer first
struct DemoUser
{
    QString key;      // as given to --demo-as
    QString userName; // what to type in the login
    QString password;
    appserver::DemoAccount account;
};

// The demo users in the order above; the first is the default.
const QList<DemoUser> &demoUsers();
// The user for a --demo-as value (case-insensitive); nothing for an unknown one.
std::optional<DemoUser> findDemoUser(const QString &key);

class DemoRun
{
public:
    DemoRun();
    ~DemoRun();
    DemoRun(const DemoRun &) = delete;
    DemoRun &operator=(const DemoRun &) = delete;

    // Starts the server, registers `machineId` for the user and answers the configuration that
    // points at the server (the web address of `base` kept). False with the reason on failure.
    bool start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error = nullptr);

    ServiceConfig config() const { return m_config; }
    appserver::Server *server() const { return m_server.get(); }

private:
    std::unique_ptr<appserver::Server> m_server;
    ServiceConfig m_config;
};

} // namespace velkor
