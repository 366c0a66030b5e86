// velkor-appserver: the reference application server.
//   velkor-appserver [--demo] [--port N] [--http-port N] [--db FILE] [--size N] [--listen-any]
//   velkor-appserver push [--port N] [message]
#include "appserver/server.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

using namespace velkor::appserver;

int main(int argc, char **argv)
{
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
    parser.addOption({QStringLiteral("port"), QStringLiteral("DataSnap port (default 9090)."), QStringLiteral("N"),
                      QStringLiteral("9090")});
    parser.addOption({QStringLiteral("http-port"), QStringLiteral("Web port (default 8080)."), QStringLiteral("N"),
                      QStringLiteral("8080")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Database file (default: a fresh temporary one)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Demo catalogue size (default 2000, up to 200000)."),
                      QStringLiteral("N"), QStringLiteral("2000")});
    parser.addOption({QStringLiteral("listen-any"), QStringLiteral("Listen on every interface, not only loopback.")});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        std::fprintf(stderr, "velkor-appserver: bad --port\n");
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        if (positional.first() != QLatin1String("push")) {
            std::fprintf(stderr, "velkor-appserver: unknown command %s\n", qPrintable(positional.first()));
            return 2;
        }
        QString error;
        const QString message = positional.mid(1).join(QLatin1Char(' '));
        if (!requestPush(adminChannelName(quint16(port)), message.isEmpty() ? QStringLiteral("yenile") : message,
                         &error)) {
            std::fprintf(stderr, "velkor-appserver: push failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("pushed\n");
        return 0;
    }

    ServerOptions options;
    options.databasePath = parser.value(QStringLiteral("db"));
    options.demo = parser.isSet(QStringLiteral("demo"));
    options.demoProducts = parser.value(QStringLiteral("size")).toInt(&ok);
    if (!ok || options.demoProducts < 1 || options.demoProducts > 200000) {
        std::fprintf(stderr, "velkor-appserver: --size must be 1 to 200000\n");
        return 2;
    }
    const uint httpPort = parser.value(QStringLiteral("http-port")).toUInt(&ok);
    if (!ok || httpPort > 65535) {
        std::fprintf(stderr, "velkor-appserver: bad --http-port\n");
        return 2;
    }
    options.dataSnapPort = quint16(port);
    options.httpPort = quint16(httpPort);
    options.adminName = adminChannelName(quint16(port));
    if (parser.isSet(QStringLiteral("listen-any")))
        options.address = QHostAddress::Any;

    Server server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "velkor-appserver: %s\n", qPrintable(error));
        return 1;
    }
    QObject::connect(&server, &Server::pushed, [](const QString &m) {
        std::printf("push: %s\n", qPrintable(m));
        std::fflush(stdout);
    });
    std::printf("velkor-appserver: database %s\n", qPrintable(server.databasePath()));
    std::printf("velkor-appserver: web http://%s:%u/\n", qPrintable(options.address.toString()),
                unsigned(server.httpPort()));
    std::printf("velkor-appserver: DataSnap port %u\n", unsigned(server.dataSnapPort()));
    std::fflush(stdout);
    return app.exec();
}
