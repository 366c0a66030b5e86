#pragma once
// The reference server in-process on loopback, reached only through the client's own call object
// on a real connection. One server per test suite (the demo data take a moment to build); tests
// that change data work on customers of their own so they do not disturb each other.

#include "appserver/server.h"
#include "common/localtable.h"
#include "server/connection.h"
#include "server/servermethodsclient.h"

#include "dbx/errors.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor::test {

class RemoteServer : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        appserver::ServerOptions o;
        o.demoProducts = 300;
        s_server = new appserver::Server(o);
        QString error;
        s_started = s_server->start(&error);
        s_error = error;
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static appserver::Server &server() { return *s_server; }

    static ConnectionSettings settings()
    {
        ConnectionSettings s;
        s.hostName = QStringLiteral("127.0.0.1");
        s.port = QString::number(s_server->dataSnapPort());
        s.readTimeoutMs = 30000;
        return s;
    }

    // A call object on a fresh, open connection; both live until the test's end unless asked.
    TServerMethods1Client &client()
    {
        auto c = std::make_unique<DataSnapConnection>(settings());
        c->open();
        m_clients.push_back(std::make_unique<TServerMethods1Client>(*c));
        m_connections.push_back(std::move(c));
        return *m_clients.back();
    }

    // The session record the login would get for a demo machine.
    TSonucBilgisi login(const QString &machineId)
    {
        const std::optional<TSonucBilgisi> s = client().BuyukGetir(machineId);
        EXPECT_TRUE(s.has_value() && s->Varmi()) << machineId.toStdString();
        return s.value_or(TSonucBilgisi::Create());
    }
    TSonucBilgisi dealer() { return login(QStringLiteral("DEMO-BAYI-1")); }
    // The representative who sees every customer, acting for `carino`.
    TSonucBilgisi representative(int carino)
    {
        TSonucBilgisi s = login(QStringLiteral("DEMO-TEMSILCI-2"));
        s.setCARINO(carino);
        return s;
    }

protected:
    void SetUp() override { ASSERT_TRUE(s_started) << s_error.toStdString(); }
    void TearDown() override
    {
        m_clients.clear();
        m_connections.clear();
    }

private:
    static inline appserver::Server *s_server = nullptr;
    static inline bool s_started = false;
    static inline QString s_error;
    std::vector<std::unique_ptr<DataSnapConnection>> m_connections;
    std::vector<std::unique_ptr<TServerMethods1Client>> m_clients;
};

// Columns a screen reads, with how their values are kept (text, whole number, real, date...).
struct ExpectedColumn
{
    const char *name;
    StorageKind kind;
};
inline constexpr StorageKind kText = StorageKind::Text;
inline constexpr StorageKind kInt = StorageKind::Int;
inline constexpr StorageKind kReal = StorageKind::Real;
inline constexpr StorageKind kDate = StorageKind::Date;
inline constexpr StorageKind kDateTime = StorageKind::DateTime;

inline void expectColumns(const LocalTable &t, std::initializer_list<ExpectedColumn> columns)
{
    ASSERT_TRUE(t.isOpen());
    for (const ExpectedColumn &c : columns) {
        const int i = t.fieldIndex(QString::fromUtf8(c.name));
        if (i < 0) {
            ADD_FAILURE() << "missing column " << c.name;
            continue;
        }
        EXPECT_EQ(t.storage(i), c.kind) << c.name << " is " << fieldTypeName(t.field(i).type);
    }
    EXPECT_EQ(t.conversionFailures(), 0);
}

// Runs `call` and expects the server to refuse it with a message containing `message`.
inline void expectRefused(const std::function<void()> &call, const QString &message)
{
    try {
        call();
        ADD_FAILURE() << "no error; expected: " << message.toStdString();
    } catch (const dbx::RemoteError &e) {
        EXPECT_TRUE(e.message().contains(message)) << e.message().toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "not a server error: " << e.what();
    }
}

// One column of a table by name, as integers (ids, line numbers).
inline QList<qint64> intColumn(const LocalTable &t, const char *name)
{
    QList<qint64> v;
    const int c = t.fieldIndex(QString::fromLatin1(name));
    for (int r = 0; r < t.rowCount() && c >= 0; ++r)
        v << t.intValue(r, c);
    return v;
}

// Every value of a table as text, row by row: to compare a table before and after a refused call.
inline QStringList tableText(const LocalTable &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.textValue(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The row whose `name` column holds `value`; -1 when none.
inline int findRow(const LocalTable &t, const char *name, qint64 value)
{
    const int c = t.fieldIndex(QString::fromLatin1(name));
    for (int r = 0; r < t.rowCount() && c >= 0; ++r)
        if (t.intValue(r, c) == value)
            return r;
    return -1;
}

inline double real(const LocalTable &t, int row, const char *name)
{
    return t.realValue(row, t.fieldIndex(QString::fromLatin1(name)));
}
inline qint64 integer(const LocalTable &t, int row, const char *name)
{
    return t.intValue(row, t.fieldIndex(QString::fromLatin1(name)));
}
inline QString text(const LocalTable &t, int row, const char *name)
{
    return t.textValue(row, t.fieldIndex(QString::fromLatin1(name)));
}

} // namespace velkor::test
