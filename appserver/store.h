#pragma once
// The server's SQLite store. One file, WAL journal, one connection per thread (made on first use,
// dropped when the thread ends), so the DataSnap side may serve clients on several threads.
// Writes go through write(), which holds an immediate transaction: a request either changes
// everything it means to or nothing.

#include "appserver/servererror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <mutex>

namespace velkor::appserver {

class Store
{
public:
    // Opens (creating when missing) the database file and its schema. Throws ServerError.
    explicit Store(const QString &path);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QString path() const { return m_path; }

    // This thread's connection.
    QSqlDatabase db();

    // Runs one statement with positional bindings; throws ServerError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &args = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &args = {});

    // Runs `work` inside an immediate transaction; commits when it returns, rolls back when it
    // throws (and rethrows).
    void write(const std::function<void()> &work);

    // Settings table helpers.
    QString setting(const QString &key, const QString &fallback = {});
    void setSetting(const QString &key, const QString &value);

private:
    // Writers of this process queue here, in turn, instead of polling SQLite's busy handler: with
    // hundreds of connections that polling starves some writers past the busy timeout.
    std::recursive_mutex m_writeTurn;
    QString m_path;
    quint64 m_id;
};

} // namespace velkor::appserver
