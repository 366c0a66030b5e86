// Process entry of the ordering client: style, services, main window, event loop.

#include "app/mainwindow.h"
#include "app/serviceconfig.h"
#include "ui/theme.h"
#include "ui/widgetservices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Velkor Otomotiv B2B ordering client"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("frame-only"),
                      QStringLiteral("Development: open the main window without logging in, with empty tables.")});
    parser.addOption({QStringLiteral("demo"),
                      QStringLiteral("Log in against a local demonstration server (not available yet).")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Development: render the main window at 1350 x 710 to the PNG <file> and exit "
                                     "(implies --frame-only; works without a display)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("host"),
                      QStringLiteral("Application server host (default from the build, or VELKOR_HOST)."),
                      QStringLiteral("host")});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("Application server port (default 9090, or VELKOR_PORT)."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("web-address"),
                      QStringLiteral("The distributor's web address (default from the build, or VELKOR_WEB_ADDRESS)."),
                      QStringLiteral("address")});
}

} // namespace

int main(int argc, char **argv)
{
    // The command line is read before the toolkit starts, so that --help and the refusals work
    // without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    addOptions(parser);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "velkor-b2b: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("velkor-b2b"));
        out << "\nEnvironment: VELKOR_HOST, VELKOR_PORT, VELKOR_WEB_ADDRESS override the build's defaults;\n"
               "the options above override the environment.\n";
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "velkor-b2b 11\n";
        return 0;
    }

    velkor::ServiceConfig config = velkor::ServiceConfig::fromEnvironment();
    if (parser.isSet(QStringLiteral("host")))
        config.host = parser.value(QStringLiteral("host")).trimmed();
    if (parser.isSet(QStringLiteral("port"))) {
        const QString port = parser.value(QStringLiteral("port")).trimmed();
        if (!velkor::isPortNumber(port)) {
            err << "velkor-b2b: --port needs a port number 1..65535, not \"" << port << "\"\n";
            return 2;
        }
        config.port = port;
    }
    if (parser.isSet(QStringLiteral("web-address")))
        config.webAddress = parser.value(QStringLiteral("web-address")).trimmed();

    if (parser.isSet(QStringLiteral("demo"))) {
        err << "velkor-b2b: --demo is not available yet (the login is still to come).\n";
        return 3;
    }
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (!parser.isSet(QStringLiteral("frame-only")) && screenshot.isEmpty()) {
        err << "velkor-b2b: the login is not available yet; start with --frame-only to open the main window.\n";
        return 3;
    }

    // A screenshot needs no display.
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor-b2b"));
    QApplication::setOrganizationName(QStringLiteral("Velkor Otomotiv"));
    QApplication::setApplicationVersion(QStringLiteral("11"));
    velkor::setServiceConfig(config);

    QString styleError;
    velkor::applyAmethystKamri(app, &styleError); // on failure the default look stays, reported

    velkor::installWidgetServices();

    velkor::TForm1 window;
    if (!screenshot.isEmpty()) {
        window.resize(velkor::kDesignWidth, velkor::kDesignHeight);
        window.show();
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        if (!image.save(screenshot, "PNG")) {
            err << "velkor-b2b: cannot write " << QDir::toNativeSeparators(QFileInfo(screenshot).absoluteFilePath())
                << "\n";
            return 1;
        }
        return 0;
    }
    window.showMaximized();
    return app.exec();
}
