#pragma once
// The reference server inside the test process, set up as the demo sets up its server program:
// demo data, free loopback ports, this machine registered for a demo user, the configuration
// pointed at it. For tests that look into the server (its push listeners, its methods) or push
// from it; the demo itself runs the server program (app/startup/startupdemo.h).

#include "app/startup/serviceconfig.h"
#include "app/startup/startupdemo.h"
#include "tests/support/referenceserver.h"

#include <memory>

namespace velkor::test {

class InProcessDemo
{
public:
    bool start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error = nullptr)
    {
        auto reference = std::make_unique<ReferenceServer>();
        if (!reference->start()) {
            if (error)
                *error = reference->error();
            return false;
        }
        try {
            appserver::registerMachineForUser(reference->store(), machineId, user.userName);
        } catch (const std::exception &e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return false;
        }
        m_config = base;
        m_config.host = QStringLiteral("127.0.0.1");
        m_config.port = reference->settings().port;
        m_config.webHost = reference->webHost();
        m_config.ipLookupHost = m_config.webHost;
        m_config.updateHost = m_config.webHost;
        m_reference = std::move(reference);
        return true;
    }

    ServiceConfig config() const { return m_config; }
    appserver::Server *server() const { return m_reference ? &m_reference->server() : nullptr; }

private:
    std::unique_ptr<ReferenceServer> m_reference;
    ServiceConfig m_config;
};

} // namespace velkor::test
