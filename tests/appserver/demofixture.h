#pragma once
// A store with demo data for each test: the data is generated once per run into a template file,
// and every test works on its own copy.

#include "appserver/demodata.h"
#include "appserver/servermethods.h"
#include "appserver/store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velkor::appserver::testing {

inline const QDate kDemoToday(2026, 6, 11);

inline QString demoTemplate()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("template.db"));
        {
            Store s(path);
            DemoOptions o;
            o.products = 400;
            o.today = kDemoToday;
            populateDemo(s, o);
            s.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }
    return path;
}

// Everything the store holds, hashed table by table: equal before and after means unchanged.
inline QByteArray storeDigest(Store &store)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tables;
    QSqlQuery t = store.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString &name : tables) {
        QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(name));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                h.addData(q.value(i).toString().toUtf8() + '\x1f');
    }
    return h.result();
}

class DemoStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = m_dir.filePath(QStringLiteral("test.db"));
        ASSERT_TRUE(QFile::copy(demoTemplate(), path));
        m_store = std::make_unique<Store>(path);
        m_methods = std::make_unique<ServerMethods>(*m_store);
    }

    Store &store() { return *m_store; }
    ServerMethods &methods() { return *m_methods; }

    // The session record the server hands out for a demo account's machine.
    TSonucBilgisi session(const QString &machineId) { return methods().BuyukGetir(machineId); }
    TSonucBilgisi dealer() { return session(QStringLiteral("DEMO-BAYI-1")); }

    QTemporaryDir m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ServerMethods> m_methods;
};

} // namespace velkor::appserver::testing
