#pragma once
// The server's methods on demo data laid out up to a fixed day, a fresh copy for each test, and a
// digest of everything the store holds.

#include "appserver/demodata.h"
#include "appserver/servermethods.h"
#include "appserver/store.h"

#include "tests/support/referenceserver.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace velkor::appserver::testing {

inline const QDate kDemoToday(2026, 6, 11);

// The reference server on that demo data; `dataSnap` adds the wire.
inline velkor::test::ReferenceServerOptions demoOptions(bool dataSnap = false)
{
    const auto o = velkor::test::ReferenceServerOptions().withProducts(400).upTo(kDemoToday);
    return dataSnap ? o : o.withoutDataSnap();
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
    void SetUp() override { ASSERT_TRUE(m_server.start()) << m_server.error().toStdString(); }

    Store &store() { return m_server.store(); }
    ServerMethods &methods() { return m_server.methods(); }

    // The session record the server hands out for a demo account's machine.
    TSonucBilgisi session(const QString &machineId) { return methods().BuyukGetir(machineId); }
    TSonucBilgisi dealer() { return session(QStringLiteral("DEMO-BAYI-1")); }

    velkor::test::ReferenceServer m_server{demoOptions()};
};

} // namespace velkor::appserver::testing
