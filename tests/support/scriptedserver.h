#pragma once
// A DataSnap server on loopback whose answers the test scripts: it serves the client's remote
// methods with handlers the test gives, registered with the method table's own parameter lists,
// and counts what it is asked. Not the reference server (see referenceserver.h): nothing is
// answered that the test did not give.

#include "link/connection.h"
#include "link/remotemethods.h"

#include "dbx/server.h"
#include "dbx/servercallcontext.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <atomic>

namespace velkor::test {

class ScriptedServer
{
public:
    ScriptedServer() { m_started = m_server.start(QHostAddress::LocalHost, 0, &m_error); }

    bool started() const { return m_started; }
    QString error() const { return m_error; }
    dbx::Server &engine() { return m_server; }

    // Registers one of the client's remote methods; `handler` runs for every execute of it.
    void serve(const QString &method, dbx::MethodHandler handler)
    {
        const MethodDesc *m = findServerMethod(method);
        ASSERT_NE(m, nullptr) << method.toStdString();
        QList<dbx::ParamDesc> params;
        for (const ParamDesc &p : m->params)
            params << (p.direction == ParamDirection::Out ? dbx::outParam(p.name, p.dbxType(), p.dbxSubType())
                                                          : dbx::inParam(p.name, p.dbxType(), p.dbxSubType()));
        if (m->result)
            params << dbx::returnParam(m->result->dbxType(), m->result->dbxSubType());
        m_server.registerMethod(m->commandText(), params, [this, handler](dbx::CallContext &ctx) {
            ++executes;
            handler(ctx);
        });
    }

    ConnectionSettings settings() const
    {
        ConnectionSettings s;
        s.hostName = QStringLiteral("127.0.0.1");
        s.port = QString::number(m_server.port());
        s.readTimeoutMs = 20000;
        return s;
    }

    std::atomic<int> executes{0};

private:
    dbx::Server m_server;
    bool m_started = false;
    QString m_error;
};

} // namespace velkor::test
