/*
 * Builds and runs the server. `start` opens the store, in a temporary folder when no path is
 * given, and fills an empty product table with demo data when asked. It then builds ServerMethods
 * over the store and opens the web listener, the DataSnap front end and the local admin channel,
 * in that order, returning false with a message at the first failure. The destructor tears these
 * down in the reverse order. Pushes reach DataSnap clients through `push`, either called
 * in-process or asked for over the admin channel, whose one-line protocol `requestPush` speaks
 * from the client side.
 */
#include "appserver/server.h"

#include "appserver/datasnapservice.h"
#include "appserver/demodata.h"
#include "appserver/store.h"
#include "appserver/webserver.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace velkor::appserver {

// The name depends on the port alone, so a client that knows only the DataSnap port can build it.
// For example, port 211 gives "velkor-appserver-211".
QString adminChannelName(quint16 dataSnapPort)
{
    return QStringLiteral("velkor-appserver-%1").arg(dataSnapPort);
}

QString adminSocketPath(const QString &name)
{
    // A name that contains either kind of slash is taken as a path already and is returned
    // unchanged on every platform.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
#ifdef Q_OS_WIN
    return name; // a named pipe, in no folder
#else
    // The user's own runtime folder (created private when missing), not the shared temporary one
    // where anyone may put a socket of that name first.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When the platform reports no runtime folder, the bare name is returned and QLocalServer or
    // QLocalSocket resolves it themselves.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
#endif
}

Server::Server(ServerOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{}

// The DataSnap front end was made from *m_methods, and the web server and the methods hold
// *m_store, so each is destroyed before what it refers to. m_web has no parent and is deleted here
// by hand. m_admin is a child of this object. m_tempDir is destroyed after this body runs, so the
// temporary database folder goes only once the store is closed.
Server::~Server()
{
    m_dataSnap.reset();
    delete m_web;
    m_methods.reset();
    m_store.reset();
}

bool Server::start(QString *error)
{
    // Stores the message when the caller asked for one and yields false, so every failure path is
    // one `return fail(...)`.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Only the store, demo and methods steps are inside the try. ServerError raised there becomes
    // the returned message. The listener steps report failure through their own return values
    // instead.
    try {
        QString path = m_options.databasePath;
        if (path.isEmpty()) {
            // The temporary folder lives as long as the Server, which keeps a fresh database for
            // the whole run.
            m_tempDir = std::make_unique<QTemporaryDir>();
            if (!m_tempDir->isValid())
                return fail(QStringLiteral("Geçici klasör oluşturulamadı."));
            path = m_tempDir->filePath(QStringLiteral("velkor.db"));
        }
        m_store = std::make_unique<Store>(path);
        // Demo data goes in only while the products table is empty, so reopening an already filled
        // database adds nothing twice.
        if (m_options.demo && m_store->scalar(QStringLiteral("SELECT count(*) FROM products")).toInt() == 0) {
            DemoOptions demo;
            demo.products = m_options.demoProducts;
            populateDemo(*m_store, demo);
        }
        m_methods = std::make_unique<ServerMethods>(*m_store);
        m_methods->setSearchLimit(m_options.searchLimit);
    } catch (const ServerError &e) {
        return fail(e.message());
    }

    // Port 0 in the options means any free port; httpPort() then reports the one actually opened.
    m_web = new WebServer(*m_store, nullptr, m_options.webLimits);
    if (!m_options.setupProgram.isEmpty())
        m_web->setSetupProgram(m_options.setupProgram);
    if (!m_web->listen(m_options.address, m_options.httpPort))
        return fail(QStringLiteral("Web portu açılamadı: %1").arg(m_web->errorString()));

    if (m_options.dataSnapEnabled) {
        // A factory given in the options replaces the standard service; otherwise maxPerAddress
        // configures the standard one.
        const DataSnapFactory make =
            m_options.dataSnap ? m_options.dataSnap : DataSnapService::factory(m_options.maxPerAddress);
        m_dataSnap = make(*m_methods);
        QString why;
        // A factory that returns no front end also counts as a failure; in that case `why` stays
        // empty.
        if (!m_dataSnap || !m_dataSnap->listen(m_options.address, m_options.dataSnapPort, &why))
            return fail(QStringLiteral("DataSnap portu açılamadı: %1").arg(why));
    }

    QString adminName = m_options.adminName;
    // The port is read after DataSnap has listened, so a port chosen freely at start still yields
    // the right channel name. Without an open DataSnap port (0), no channel is derived.
    if (adminName.isEmpty() && m_options.adminForPort && dataSnapPort() != 0)
        adminName = adminChannelName(dataSnapPort());
    if (!adminName.isEmpty()) {
        // The logical name is kept for adminName(), while the listener uses the resolved socket
        // path.
        m_adminName = adminName;
        adminName = adminSocketPath(adminName);
        m_admin = new QLocalServer(this);
        // Restricts the socket to the user running the server.
        m_admin->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket left under this name by a server that ended without closing it; the name is
        // derived from a port this server now holds, so no running server owns it.
        QLocalServer::removeServer(adminName);
        if (!m_admin->listen(adminName))
            return fail(QStringLiteral("Yönetim kanalı açılamadı: %1").arg(m_admin->errorString()));
        connect(m_admin, &QLocalServer::newConnection, this, &Server::onAdminConnection);
    }
    return true;
}

quint16 Server::dataSnapPort() const
{
    // This accessor and the ones below report 0 or an empty string for a part that was never
    // created, such as before start or with DataSnap disabled.
    return m_dataSnap ? m_dataSnap->port() : 0;
}
quint16 Server::httpPort() const
{
    return m_web ? m_web->port() : 0;
}
QString Server::databasePath() const
{
    return m_store ? m_store->path() : QString();
}
QString Server::adminName() const
{
    return m_admin ? m_adminName : QString();
}
QString Server::adminSocket() const
{
    return m_admin ? m_admin->fullServerName() : QString();
}
Store &Server::store()
{
    // Dereferences unconditionally, so this may only be called after start has created the store;
    // the same holds for methods().
    return *m_store;
}
ServerMethods &Server::methods()
{
    return *m_methods;
}

int Server::pushListeners() const
{
    return m_dataSnap ? m_dataSnap->channelCount() : 0;
}

void Server::push(const QString &message)
{
    // The `pushed` signal fires even without a DataSnap listener, so in-process observers see
    // every push.
    if (m_dataSnap)
        m_dataSnap->broadcast(message);
    emit pushed(message);
}

void Server::onAdminConnection()
{
    // Drains every pending connection in one signal. Each socket deletes itself on disconnect, and
    // the lambda's context is the socket, so the handler dies with it.
    while (QLocalSocket *socket = m_admin->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // Partial input stays buffered until a full line arrives on a later readyRead.
            if (!socket->canReadLine())
                return;
            const QString line = QString::fromUtf8(socket->readLine()).trimmed();
            // The text after the four command letters, trimmed, is the message. A bare "push"
            // sends the default message, as push() does.
            if (line.startsWith(QLatin1String("push"))) {
                // Told how many clients' channels the push was queued for.
                const int reached = pushListeners();
                push(line.mid(4).trimmed().isEmpty() ? QStringLiteral("yenile") : line.mid(4).trimmed());
                socket->write("ok " + QByteArray::number(reached) + '\n');
            } else {
                socket->write("error unknown command\n");
            }
            socket->flush();
            // One command per connection: the reply is flushed and the connection is closed.
            socket->disconnectFromServer();
        });
    }
}

bool requestPush(const QString &adminName, const QString &message, QString *error, int *reached)
{
    QLocalSocket socket;
    // Resolves the name the same way the server does, so both sides reach the same socket.
    socket.connectToServer(adminSocketPath(adminName));
    if (!socket.waitForConnected(3000)) {
        if (error) {
            // Not found or refused means nothing is listening, which gets a message naming the
            // channel. Any other error passes on the socket's own text.
            const bool nobody = socket.error() == QLocalSocket::ServerNotFoundError ||
                socket.error() == QLocalSocket::ConnectionRefusedError;
            *error = nobody ? QStringLiteral("no server listens on the admin channel \"%1\"").arg(adminName)
                            : socket.errorString();
        }
        return false;
    }
    // simplified() collapses all whitespace, including line breaks, so the message cannot split
    // the line-based request.
    socket.write(("push " + message.simplified()).toUtf8() + '\n');
    socket.flush();
    // Each wait may last 5 seconds; waiting repeats until a whole reply line is in.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) {
            if (error)
                *error = QStringLiteral("the server did not answer");
            return false;
        }
    }
    const QByteArray reply = socket.readLine().trimmed();
    // "ok 3" sets reached to 3, and a bare "ok" sets it to -1. Any other reply fails, with the
    // reply text as the error.
    const QList<QByteArray> words = reply.split(' ');
    const bool ok = words.value(0) == "ok";
    if (!ok && error)
        *error = QString::fromUtf8(reply);
    if (ok && reached)
        *reached = words.size() > 1 ? words[1].toInt() : -1;
    return ok;
}

} // namespace velkor::appserver
