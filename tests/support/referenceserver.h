#pragma once
// The reference application server in this process on free loopback ports, for tests that talk
// to it as the client does or call its methods directly. It starts on a copy of a demo database
// that is built once per test program for each size and day, so a fresh server is cheap.
//
//     test::ReferenceServer server;                  // demo data with 300 products, up to today
//     ASSERT_TRUE(server.start()) << server.error().toStdString();
//     server.registerMachine(QStringLiteral("PC-1"), appserver::DemoAccount::Dealer);
//     DataSnapConnection bagc(server.settings());   // or server.client() for a call object
//
// A suite whose tests share one server (they work on customers of their own so they do not
// disturb each other) derives from SharedReferenceServer.

#include "appserver/demodata.h"
#include "appserver/server.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velkor::test {

struct ReferenceServerOptions
{
    int products = 300;                 // demo catalogue size; 0: an empty store without demo data
    QDate today = QDate::currentDate(); // the day the demo history leads up to
    bool dataSnap = true;               // false: the methods and the web side only
    QString adminName;                  // local socket of the admin channel (`velkor-appserver push`)

    // So that one expression names what differs: ReferenceServerOptions().withProducts(60).
    ReferenceServerOptions withProducts(int n) const
    {
        auto o = *this;
        o.products = n;
        return o;
    }
    ReferenceServerOptions upTo(const QDate &day) const
    {
        auto o = *this;
        o.today = day;
        return o;
    }
    ReferenceServerOptions withoutDataSnap() const
    {
        auto o = *this;
        o.dataSnap = false;
        return o;
    }
    ReferenceServerOptions withAdminChannel(const QString &name) const
    {
        auto o = *this;
        o.adminName = name;
        return o;
    }
};

class ReferenceServer
{
public:
    explicit ReferenceServer(ReferenceServerOptions options = {});
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer &) = delete;
    ReferenceServer &operator=(const ReferenceServer &) = delete;

    // Opens the store on its copy of the demo data and starts the listeners. False with error()
    // on failure. After stop() it starts again on the database as it was left (new ports).
    bool start();
    bool started() const { return m_server != nullptr; }
    QString error() const { return m_error; }

    appserver::Server &server() { return *m_server; }
    appserver::ServerMethods &methods() { return m_server->methods(); }
    appserver::Store &store() { return m_server->store(); }
    const ReferenceServerOptions &options() const { return m_options; }

    // Client settings for the DataSnap listener; they keep pointing there after stop().
    ConnectionSettings settings(int readTimeoutMs = 30000) const;
    // The base address of the web side ("http://127.0.0.1:port/").
    QString webHost() const;

    // Registers `machineId` for a demo account, as the distributor does for a dealer's computer.
    void registerMachine(const QString &machineId, appserver::DemoAccount account);

    // A call object on a fresh, open connection; both live until closeClients() or the end.
    TServerMethods1Client &client();
    void closeClients();
    // The session record the login gets for a registered machine, asked over the wire.
    TSonucBilgisi login(const QString &machineId);
    // The dealer BAYI1 (customer 1001).
    TSonucBilgisi dealer();
    // The senior representative, who sees every customer, acting for `carino`.
    TSonucBilgisi representative(int carino);

    // Ends the server: its ports refuse connections from then on.
    void stop();

private:
    ReferenceServerOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<appserver::Server> m_server;
    QString m_error;
    quint16 m_dataSnapPort = 0;
    quint16 m_httpPort = 0;
    std::vector<std::unique_ptr<DataSnapConnection>> m_connections;
    std::vector<std::unique_ptr<TServerMethods1Client>> m_clients;
};

// One reference server for every test of a suite. A suite that wants other options gives its own
// SetUpTestSuite that calls startShared(options).
class SharedReferenceServer : public ::testing::Test
{
public:
    static void SetUpTestSuite() { startShared({}); }
    static void TearDownTestSuite();

protected:
    static void startShared(const ReferenceServerOptions &options);
    static ReferenceServer &reference() { return *s_reference; }

    // The shared server's helpers, as the tests use them most.
    static ConnectionSettings settings() { return s_reference->settings(); }
    TServerMethods1Client &client() { return s_reference->client(); }
    TSonucBilgisi login(const QString &machineId) { return s_reference->login(machineId); }
    TSonucBilgisi dealer() { return s_reference->dealer(); }
    TSonucBilgisi representative(int carino) { return s_reference->representative(carino); }

    void SetUp() override;
    // Closes the connections the test opened.
    void TearDown() override;

private:
    static inline std::unique_ptr<ReferenceServer> s_reference;
};

} // namespace velkor::test
