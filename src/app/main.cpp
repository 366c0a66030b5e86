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

bool wantsScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--screenshot" || a.startsWith("--screenshot="))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A screenshot needs no display.
    if (wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor-b2b"));
    QApplication::setOrganizationName(QStringLiteral("Velkor Otomotiv"));
    QApplication::setApplicationVersion(QStringLiteral("11"));

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    QTextStream err(stderr);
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
    velkor::setServiceConfig(config);

    if (parser.isSet(QStringLiteral("demo"))) {
        err << "velkor-b2b: --demo is not available yet (the login is still to come).\n";
        return 3;
    }
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (!parser.isSet(QStringLiteral("frame-only")) && screenshot.isEmpty()) {
        err << "velkor-b2b: the login is not available yet; start with --frame-only to open the main window.\n";
        return 3;
    }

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
