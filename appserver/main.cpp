// velkor-appserver: the reference application server.
//   velkor-appserver [--demo] [--port N] [--http-port N] [--db FILE] [--size N] [--search-limit N] [--max-per-address N] [--listen-any]
//                    [--register-machine ID=USER]... [--parent-pid PID]
//   velkor-appserver push [--port N] [message]
// Once it serves, the server prints "velkor-appserver: ready datasnap=N http=M" on standard
// output, with the ports it actually opened (port 0 asks for any free one).
#include "appserver/demodata.h"
#include "appserver/parentwatch.h"
#include "appserver/quitsignals.h"
#include "appserver/server.h"
#include "appserver/servererror.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

using namespace velkor::appserver;

namespace {

std::optional<quint16> portValue(const QString &text, bool zeroAllowed)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port > 65535 || (port == 0 && !zeroAllowed))
        return std::nullopt;
    return quint16(port);
}

struct MachineRegistration
{
    QString machineId;
    QString userName;
};

// "ID=USER"; the user name is what follows the last '=' (a machine id may hold one).
std::optional<MachineRegistration> machineRegistration(const QString &text)
{
    const qsizetype cut = text.lastIndexOf(QLatin1Char('='));
    if (cut <= 0)
        return std::nullopt;
    MachineRegistration r{text.left(cut).trimmed(), text.mid(cut + 1).trimmed()};
    if (r.machineId.isEmpty() || r.userName.isEmpty())
        return std::nullopt;
    return r;
}

// Asks the system to end this process with a termination signal once its parent ends, when the
// parent is the process to follow; the parent watch covers every other case.
void followParentDeath(qint64 parentPid)
{
#ifdef Q_OS_LINUX
    if (qint64(::getppid()) != parentPid)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (qint64(::getppid()) != parentPid) // the parent ended before the request took hold
        ::raise(SIGTERM);
#else
    Q_UNUSED(parentPid);
#endif
}

int push(quint16 port, const QString &message)
{
    QString error;
    int reached = -1;
    if (!requestPush(adminChannelName(port), message.isEmpty() ? QStringLiteral("yenile") : message, &error,
                     &reached)) {
        std::fprintf(stderr,
                     "velkor-appserver: push to the server on DataSnap port %u failed: %s\n"
                     "(is velkor-appserver, or velkor-b2b --demo, running with that port on this machine?)\n",
                     unsigned(port), qPrintable(error));
        return 1;
    }
    if (reached == 0) {
        // The server took it, but no client listens: nothing was delivered.
        std::printf("not pushed: no client is listening on port %u\n", unsigned(port));
        return 2;
    }
    if (reached < 0)
        std::printf("pushed\n");
    else
        std::printf("pushed to %d client channel%s\n", reached, reached == 1 ? "" : "s");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Every connection has a thread of its own. glibc would give such threads up to eight heaps
    // per core, and memory freed in one of them stays with the process; with baskets and answers
    // growing, the server's memory then climbs well past what it holds. Two heaps keep it nearer
    // what is in use (200 clients for a minute: 148 MB at the end instead of 179 MB, calls per
    // second within the run-to-run spread). A MALLOC_ARENA_MAX set in the environment wins.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 2);
#endif
    // Pictures and PDF documents need fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkor-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velkor Otomotiv B2B reference application server"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("optional: push [message]"));
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Fill an empty database with demo data.")});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("DataSnap port (default 9090; 0: any free port). With push: the port of the "
                                     "server to reach."),
                      QStringLiteral("N"), QStringLiteral("9090")});
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("Web port (default 8080; 0: any free port)."),
                      QStringLiteral("N"), QStringLiteral("8080")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Database file (default: a fresh temporary one)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Demo catalogue size (default 2000, up to 200000)."),
                      QStringLiteral("N"), QStringLiteral("2000")});
    parser.addOption({QStringLiteral("search-limit"),
                      QStringLiteral("Most rows a product search answers with (default 1000; 0: no limit)."),
                      QStringLiteral("N"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("max-per-address"),
                      QStringLiteral("DataSnap connections one address may hold at once (default 100)."),
                      QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("listen-any"), QStringLiteral("Listen on every interface, not only loopback.")});
    parser.addOption({QStringLiteral("register-machine"),
                      QStringLiteral("Register the machine id ID for the user who logs in as USER before serving "
                                     "(may be given more than once)."),
                      QStringLiteral("ID=USER")});
    parser.addOption({QStringLiteral("parent-pid"),
                      QStringLiteral("End when the process PID ends (the program that started this server)."),
                      QStringLiteral("PID")});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        if (positional.first() != QLatin1String("push")) {
            std::fprintf(stderr, "velkor-appserver: unknown command %s\n", qPrintable(positional.first()));
            return 2;
        }
        const std::optional<quint16> port = portValue(parser.value(QStringLiteral("port")), false);
        if (!port) {
            std::fprintf(stderr, "velkor-appserver: push needs --port 1..65535\n");
            return 2;
        }
        return push(*port, positional.mid(1).join(QLatin1Char(' ')));
    }

    const std::optional<quint16> port = portValue(parser.value(QStringLiteral("port")), true);
    if (!port) {
        std::fprintf(stderr, "velkor-appserver: bad --port (0..65535)\n");
        return 2;
    }
    const std::optional<quint16> httpPort = portValue(parser.value(QStringLiteral("http-port")), true);
    if (!httpPort) {
        std::fprintf(stderr, "velkor-appserver: bad --http-port (0..65535)\n");
        return 2;
    }
    ServerOptions options;
    bool ok = false;
    options.databasePath = parser.value(QStringLiteral("db"));
    options.demo = parser.isSet(QStringLiteral("demo"));
    options.demoProducts = parser.value(QStringLiteral("size")).toInt(&ok);
    if (!ok || options.demoProducts < 1 || options.demoProducts > 200000) {
        std::fprintf(stderr, "velkor-appserver: --size must be 1 to 200000\n");
        return 2;
    }
    options.searchLimit = parser.value(QStringLiteral("search-limit")).toInt(&ok);
    if (!ok || options.searchLimit < 0) {
        std::fprintf(stderr, "velkor-appserver: --search-limit must be 0 (no limit) or more\n");
        return 2;
    }
    options.maxPerAddress = parser.value(QStringLiteral("max-per-address")).toInt(&ok);
    if (!ok || options.maxPerAddress < 1 || options.maxPerAddress > 1000) {
        std::fprintf(stderr, "velkor-appserver: --max-per-address must be 1 to 1000\n");
        return 2;
    }
    QList<MachineRegistration> registrations;
    for (const QString &value : parser.values(QStringLiteral("register-machine"))) {
        const std::optional<MachineRegistration> r = machineRegistration(value);
        if (!r) {
            std::fprintf(stderr, "velkor-appserver: --register-machine needs ID=USER, not \"%s\"\n", qPrintable(value));
            return 2;
        }
        registrations << *r;
    }
    std::optional<qint64> parentPid;
    if (parser.isSet(QStringLiteral("parent-pid"))) {
        parentPid = parser.value(QStringLiteral("parent-pid")).trimmed().toLongLong(&ok);
        if (!ok || *parentPid <= 0) {
            std::fprintf(stderr, "velkor-appserver: --parent-pid needs a process id\n");
            return 2;
        }
    }
    options.dataSnapPort = *port;
    options.httpPort = *httpPort;
    options.adminForPort = true;
    if (parser.isSet(QStringLiteral("listen-any")))
        options.address = QHostAddress::Any;

    // From here on a termination signal or the parent's end runs the normal way out, which
    // removes a temporary database.
    quitOnTerminationSignals();
    std::optional<ParentWatch> parentWatch;
    if (parentPid) {
        followParentDeath(*parentPid);
        parentWatch.emplace(*parentPid);
        QObject::connect(&*parentWatch, &ParentWatch::gone, &app, &QCoreApplication::quit);
    }

    Server server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "velkor-appserver: %s\n", qPrintable(error));
        return 1;
    }
    for (const MachineRegistration &r : registrations) {
        try {
            registerMachineForUser(server.store(), r.machineId, r.userName);
        } catch (const ServerError &e) {
            std::fprintf(stderr, "velkor-appserver: --register-machine %s=%s: %s\n", qPrintable(r.machineId),
                         qPrintable(r.userName), qPrintable(e.message()));
            return 2;
        }
    }
    QObject::connect(&server, &Server::pushed, [](const QString &m) {
        std::printf("push: %s\n", qPrintable(m));
        std::fflush(stdout);
    });
    std::printf("velkor-appserver: database %s\n", qPrintable(server.databasePath()));
    std::printf("velkor-appserver: web http://%s:%u/\n", qPrintable(options.address.toString()),
                unsigned(server.httpPort()));
    std::printf("velkor-appserver: DataSnap port %u\n", unsigned(server.dataSnapPort()));
    std::printf("velkor-appserver: ready datasnap=%u http=%u\n", unsigned(server.dataSnapPort()),
                unsigned(server.httpPort()));
    std::fflush(stdout);
    return app.exec();
}
