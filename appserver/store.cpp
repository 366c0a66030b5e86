/*
 * Opens one SQLite database through Qt SQL and gives each thread its own connection to it.
 * Connections are named per store and thread and kept in a thread-local map keyed by the store's
 * id. exec prepares a statement, binds values by position and throws ServerError on failure;
 * scalar and the settings calls build on it. write runs work inside a BEGIN IMMEDIATE transaction
 * under a mutex, rolling back if work throws or the commit fails. The constructor creates a
 * missing file owner-only, switches to WAL and applies the schema in one write.
 */
#include "appserver/store.h"

#include "appserver/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <map>

namespace velkor::appserver {

namespace {

// Ids start at 1 and only grow, so each store keys its own connections even when two stores open
// the same path.
std::atomic<quint64> g_nextStoreId{1};

// Drops this thread's connection when the thread ends.
struct ConnectionGuard
{
    QString name;
    ~ConnectionGuard()
    {
        if (name.isEmpty())
            return;
        {
            // The handle lives in its own block so it is released before removeDatabase, which
            // expects no live handles on the connection.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

thread_local std::map<quint64, ConnectionGuard> t_connections;

} // namespace

Store::Store(const QString &path)
    : m_path(path)
    , m_id(g_nextStoreId++)
{
    // The store holds the dealers' passwords: a new database file is its owner's alone (SQLite
    // gives its journal files the same permissions).
    if (!path.isEmpty() && path != QLatin1String(":memory:") && !QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw ServerError(
                QStringLiteral("Veritabanı dosyası oluşturulamadı: %1: %2").arg(path, file.errorString()));
    }
    QSqlDatabase d = db();
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    write([&] {
        for (const QString &s : schemaStatements())
            exec(s);
    });
}

Store::~Store()
{
    // Only this thread's connection is dropped here; other threads' entries go when those threads
    // end.
    t_connections.erase(m_id);
}

QSqlDatabase Store::db()
{
    auto it = t_connections.find(m_id);
    if (it != t_connections.end())
        return QSqlDatabase::database(it->second.name, false);

    const QString name =
        QStringLiteral("velkor-store-%1-%2").arg(m_id).arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(m_path);
    // Waits up to 30000 ms (30 seconds) for a lock held by another connection before a statement
    // fails as busy.
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!d.open()) {
        const QString err = d.lastError().text();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw ServerError(QStringLiteral("Veritabanı açılamadı: %1").arg(err));
    }
    t_connections[m_id].name = name;
    QSqlQuery(d).exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return d;
}

QSqlQuery Store::exec(const QString &sql, const QVariantList &args)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ServerError(QStringLiteral("Veritabanı hatası: %1").arg(q.lastError().text()));
    // Values bind by position, so args must follow the order of the ? marks.
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args[i]);
    if (!q.exec())
        throw ServerError(QStringLiteral("Veritabanı hatası: %1").arg(q.lastError().text()));
    return q;
}

QVariant Store::scalar(const QString &sql, const QVariantList &args)
{
    QSqlQuery q = exec(sql, args);
    return q.next() ? q.value(0) : QVariant();
}

void Store::write(const std::function<void()> &work)
{
    // The mutex orders writers within this process. BEGIN IMMEDIATE takes SQLite's write lock
    // before work runs rather than at its first write.
    std::lock_guard turn(m_writeTurn);
    QSqlDatabase d = db();
    QSqlQuery begin(d);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw ServerError(QStringLiteral("Veritabanı meşgul: %1").arg(begin.lastError().text()));
    try {
        work();
    } catch (...) {
        QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    QSqlQuery commit(d);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
        throw ServerError(QStringLiteral("Veritabanı hatası: %1").arg(commit.lastError().text()));
    }
}

QString Store::setting(const QString &key, const QString &fallback)
{
    const QVariant v = scalar(QStringLiteral("SELECT value FROM settings WHERE key=?"), {key});
    return v.isValid() ? v.toString() : fallback;
}

void Store::setSetting(const QString &key, const QString &value)
{
    exec(QStringLiteral("INSERT INTO settings(key,value) VALUES(?,?) "
                        "ON CONFLICT(key) DO UPDATE SET value=excluded.value"),
         {key, value});
}

} // namespace velkor::appserver
