/*
 * Starts an in-process application server for tests on a private copy of a demo database, and
 * hands out opened client connections to it. demoDatabase builds each database for a product count
 * and day once per test program; start() copies it into the server's own folder, so tests with the
 * same options do not populate it again. The ReferenceServer owns the clients and connections it
 * hands out until closeClients() or stop(). SharedReferenceServer keeps one server for a whole
 * gtest suite: startShared creates and starts it, SetUp fails each test when it did not start, and
 * TearDown closes the clients that test opened.
 */
#include "tests/support/referenceserver.h"

#include "appserver/store.h"

#include <QFile>

#include <map>
#include <mutex>
#include <utility>

namespace velkor::test {
namespace {

// The demo database for a size and a day, built on first use into a folder that lives as long as
// the test program; every server starts on a copy of it.
QString demoDatabase(int products, const QDate &today)
{
    // The cache is keyed by product count and the day's Julian number. The lock serialises
    // building, so two callers never populate the same file.
    static std::mutex lock;
    static QTemporaryDir folder;
    static std::map<std::pair<int, qint64>, QString> built;
    std::lock_guard guard(lock);
    const auto key = std::make_pair(products, today.toJulianDay());
    const auto it = built.find(key);
    if (it != built.end())
        return it->second;
    const QString path = folder.filePath(QStringLiteral("demo-%1-%2.db").arg(products).arg(today.toJulianDay()));
    {
        appserver::Store store(path);
        appserver::DemoOptions o;
        o.products = products;
        o.today = today;
        appserver::populateDemo(store, o);
        // The checkpoint folds the write-ahead log into the main file, so the single .db file
        // copied later holds all the data.
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    built.emplace(key, path);
    return path;
}

} // namespace

ReferenceServer::ReferenceServer(ReferenceServerOptions options)
    : m_options(std::move(options))
{}

ReferenceServer::~ReferenceServer()
{
    stop();
}

bool ReferenceServer::start()
{
    appserver::ServerOptions o;
    o.databasePath = m_dir.filePath(QStringLiteral("reference.db"));
    o.demo = false; // the copy below holds the demo data already
    o.dataSnapEnabled = m_options.dataSnap;
    o.adminName = m_options.adminName;
    try {
        // A restart goes on with the database as the stopped server left it.
        if (m_options.products > 0 && !QFile::exists(o.databasePath) &&
            !QFile::copy(demoDatabase(m_options.products, m_options.today), o.databasePath)) {
            m_error = QStringLiteral("the demo database could not be copied to %1").arg(o.databasePath);
            return false;
        }
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
    auto server = std::make_unique<appserver::Server>(o);
    // m_server and the ports are set only on success; a failed start leaves m_server as it was and
    // m_error filled.
    if (!server->start(&m_error))
        return false;
    m_server = std::move(server);
    m_dataSnapPort = m_server->dataSnapPort();
    m_httpPort = m_server->httpPort();
    return true;
}

ConnectionSettings ReferenceServer::settings(int readTimeoutMs) const
{
    ConnectionSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = QString::number(m_dataSnapPort);
    s.readTimeoutMs = readTimeoutMs;
    return s;
}

QString ReferenceServer::webHost() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_httpPort);
}

void ReferenceServer::registerMachine(const QString &machineId, appserver::DemoAccount account)
{
    appserver::registerDemoMachine(store(), machineId, account);
}

// Each call opens a new connection. The connection is kept next to its client because the client
// is built on a reference to it.
TServerMethods1Client &ReferenceServer::client()
{
    auto c = std::make_unique<DataSnapConnection>(settings());
    c->open();
    m_clients.push_back(std::make_unique<TServerMethods1Client>(*c));
    m_connections.push_back(std::move(c));
    return *m_clients.back();
}

void ReferenceServer::closeClients()
{
    // Clients go first, since each refers to a connection held in m_connections.
    m_clients.clear();
    m_connections.clear();
}

TSonucBilgisi ReferenceServer::login(const QString &machineId)
{
    // A missing result, or one whose Varmi() is false, records a test failure but still returns a
    // default TSonucBilgisi so the test can go on.
    const std::optional<TSonucBilgisi> s = client().BuyukGetir(machineId);
    EXPECT_TRUE(s.has_value() && s->Varmi()) << machineId.toStdString();
    return s.value_or(TSonucBilgisi::Create());
}

TSonucBilgisi ReferenceServer::dealer()
{
    return login(QStringLiteral("DEMO-BAYI-1"));
}

TSonucBilgisi ReferenceServer::representative(int carino)
{
    TSonucBilgisi s = login(QStringLiteral("DEMO-TEMSILCI-2"));
    // The representative login is taken as it is, except that its cari number is replaced by the
    // one given.
    s.setCARINO(carino);
    return s;
}

// Clients close before the server is destroyed. The database file is not removed here, so a later
// start() resumes on it.
void ReferenceServer::stop()
{
    closeClients();
    m_server.reset();
}

void SharedReferenceServer::startShared(const ReferenceServerOptions &options)
{
    s_reference = std::make_unique<ReferenceServer>(options);
    // The result is not checked here; SetUp reports a failed start for each test, using error().
    s_reference->start();
}

void SharedReferenceServer::TearDownTestSuite()
{
    s_reference.reset();
}

void SharedReferenceServer::SetUp()
{
    ASSERT_TRUE(s_reference && s_reference->started()) << (s_reference ? s_reference->error().toStdString() : "");
}

void SharedReferenceServer::TearDown()
{
    if (s_reference)
        s_reference->closeClients();
}

} // namespace velkor::test
