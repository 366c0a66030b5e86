/*
 * Runs the demo server inside this process instead of as a child. start creates an
 * appserver::Server on localhost, starts it, registers the machine id for the user's demo account,
 * and builds a configuration aimed at the server's ports. The server is owned through a
 * unique_ptr, so it lives exactly as long as the DemoRun.
 */
#include "app/startupdemo.h"

#include "appserver/demodata.h"
#include "appserver/server.h"

namespace velkor {

using appserver::DemoAccount;

const QList<DemoUser> &demoUsers()
{
    // Each user carries the account kind that start hands to registerDemoMachine.
    static const QList<DemoUser> users = {
        {QStringLiteral("bayi"), QStringLiteral("BAYI1"), QStringLiteral("1234"), DemoAccount::Dealer},
        {QStringLiteral("bayi2"), QStringLiteral("BAYI2"), QStringLiteral("1234"), DemoAccount::DealerReduced},
        {QStringLiteral("temsilci"), QStringLiteral("TEMSILCI1"), QStringLiteral("1234"), DemoAccount::Representative},
        {QStringLiteral("temsilci2"), QStringLiteral("TEMSILCI2"), QStringLiteral("1234"),
         DemoAccount::SeniorRepresentative},
    };
    return users;
}

std::optional<DemoUser> findDemoUser(const QString &key)
{
    for (const DemoUser &u : demoUsers())
        if (u.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return u;
    return std::nullopt;
}

DemoRun::DemoRun() = default;
DemoRun::~DemoRun() = default;

bool DemoRun::start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error)
{
    if (machineId.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("this machine has no id to register");
        return false;
    }
    appserver::ServerOptions options;
    options.address = QHostAddress::LocalHost;
    auto server = std::make_unique<appserver::Server>(options);
    // Server::start fills in the reason itself; on failure the local unique_ptr destroys the
    // half-made server.
    if (!server->start(error))
        return false;
    // A registration that throws becomes the error text, and the server is discarded with the
    // local pointer.
    try {
        appserver::registerDemoMachine(server->store(), machineId, user.account);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    m_config = base;
    m_config.host = QStringLiteral("127.0.0.1");
    m_config.port = QString::number(server->dataSnapPort());
    const QString web = httpBase(QStringLiteral("127.0.0.1:%1").arg(server->httpPort()));
    m_config.webHost = web;
    m_config.ipLookupHost = web;
    m_config.updateHost = web;
    // The server is adopted only after every step succeeded, so a failed start leaves m_server and
    // m_config unchanged.
    m_server = std::move(server);
    return true;
}

} // namespace velkor
