#pragma once
// The reference server inside the test process, set up as the demo sets up its server program:
// demo data, free loopback ports, this machine registered for a demo user, the configuration
// pointed at it. For tests that look into the server (its push listeners, its methods) or push
// from it; the demo itself runs the server program (app/startupdemo.h).

#include "app/startup/serviceconfig.h"
#include "app/startup/startupdemo.h"
#include "appserver/demodata.h"
#include "appserver/server.h"

#include <memory>

namespace velkor::test {

class InProcessDemo
{
public:
    bool start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error = nullptr)
    {
        auto server = std::make_unique<appserver::Server>(appserver::ServerOptions{});
        if (!server->start(error))
            return false;
        try {
            appserver::registerMachineForUser(server->store(), machineId, user.userName);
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
        m_server = std::move(server);
        return true;
    }

    ServiceConfig config() const { return m_config; }
    appserver::Server *server() const { return m_server.get(); }

private:
    std::unique_ptr<appserver::Server> m_server;
    ServiceConfig m_config;
};

} // namespace velkor::test
