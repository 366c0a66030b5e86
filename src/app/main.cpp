// Process entry of the ordering client: style, services, main window, event loop.

#include "app/mainwindow/framepictures.h"
#include "app/mainwindow/mainwindow.h"
#include "app/startup/serviceconfig.h"
#include "app/startup/startup.h"
#include "app/startup/startupdemo.h"
#include "common/displaylocale.h"
#include "common/toolkitlanguage.h"
#include "common/machineinfo.h"
#include "link/backgroundload.h"
#include "link/session.h"
#include "ui/waitnotice.h"
#include "ui/theme.h"
#include "ui/widgetservices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Only declares the options. Checks the parser cannot make, such as a valid port or a known demo
// user, happen in main after parsing.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Velkor Otomotiv B2B ordering client"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("frame-only"),
                      QStringLiteral("Development: open the main window without logging in, with empty tables.")});
    parser.addOption({QStringLiteral("demo"),
                      QStringLiteral("Start the reference server (velkor-appserver, beside this program or on PATH) "
                                     "with its demo data, register this machine for a demo user and log in against "
                                     "it (password 1234). The server ends with the client.")});
    parser.addOption({QStringLiteral("demo-as"),
                      QStringLiteral("With --demo: the demo user, one of bayi (BAYI1, dealer; the default), bayi2 "
                                     "(BAYI2, dealer without campaigns), temsilci (TEMSILCI1, sales representative), "
                                     "temsilci2 (TEMSILCI2, senior representative)."),
                      QStringLiteral("user")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Development: render the main window at 1350 x 710 to the PNG <file> and exit "
                                     "(implies --frame-only; works without a display)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("host"),
                      QStringLiteral("Application server host (default from the build, or VELKOR_HOST)."),
                      QStringLiteral("host")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Application server port (default 9090, or VELKOR_PORT)."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("web-address"),
                      QStringLiteral("The distributor's web address (default from the build, or VELKOR_WEB_ADDRESS)."),
                      QStringLiteral("address")});
    parser.addOption({QStringLiteral("web-host"),
                      QStringLiteral("The service's web host, e.g. http://host:port/ (default from the build, or "
                                     "VELKOR_WEB_HOST)."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("ip-host"),
                      QStringLiteral("The IP-lookup host serving ip.php (default from the build, or VELKOR_IP_HOST)."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("update-host"),
                      QStringLiteral("The update host serving the setup program (default from the build, or "
                                     "VELKOR_UPDATE_HOST)."),
                      QStringLiteral("url")});
}

} // namespace

int main(int argc, char **argv)
{
    // The command line is read before the toolkit starts, so that --help and the refusals work
    // without a display.
    QStringList arguments;
    // Arguments are copied from argv by hand because no application object exists yet to supply
    // them.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    addOptions(parser);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Uses parse rather than process, so an unknown option is reported here. The exit codes are 0
    // for help and version, 2 for a command-line error and 1 for a failed demo start or
    // screenshot.
    if (!parser.parse(arguments)) {
        err << "velkor-b2b: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("velkor-b2b"));
        out << "\nEnvironment: VELKOR_HOST, VELKOR_PORT, VELKOR_WEB_ADDRESS, VELKOR_WEB_HOST, VELKOR_IP_HOST,\n"
               "VELKOR_UPDATE_HOST override the build's defaults;\n"
               "the options above override the environment.\n";
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "velkor-b2b 11\n";
        return 0;
    }

    // Settings are applied in layers: the build's defaults, then the environment in
    // fromEnvironment, then each option given here, which wins.
    velkor::ServiceConfig config = velkor::ServiceConfig::fromEnvironment();
    if (parser.isSet(QStringLiteral("host")))
        config.host = parser.value(QStringLiteral("host")).trimmed();
    if (parser.isSet(QStringLiteral("port"))) {
        const QString port = parser.value(QStringLiteral("port")).trimmed();
        // For example, "--port 0" or "--port 70000" is refused with exit code 2 before any window
        // opens.
        if (!velkor::isPortNumber(port)) {
            err << "velkor-b2b: --port needs a port number 1..65535, not \"" << port << "\"\n";
            return 2;
        }
        config.port = port;
    }
    if (parser.isSet(QStringLiteral("web-address")))
        config.webAddress = parser.value(QStringLiteral("web-address")).trimmed();
    // The three URL hosts are normalised with httpBase, while host and web-address are only
    // trimmed.
    if (parser.isSet(QStringLiteral("web-host")))
        config.webHost = velkor::httpBase(parser.value(QStringLiteral("web-host")));
    if (parser.isSet(QStringLiteral("ip-host")))
        config.ipLookupHost = velkor::httpBase(parser.value(QStringLiteral("ip-host")));
    if (parser.isSet(QStringLiteral("update-host")))
        config.updateHost = velkor::httpBase(parser.value(QStringLiteral("update-host")));

    const bool demo = parser.isSet(QStringLiteral("demo"));
    // The first demo user is the default. --demo-as without --demo, or with a name findDemoUser
    // does not know, ends with code 2.
    std::optional<velkor::DemoUser> demoUser = velkor::demoUsers().first();
    if (parser.isSet(QStringLiteral("demo-as"))) {
        demoUser = velkor::findDemoUser(parser.value(QStringLiteral("demo-as")));
        if (!demo || !demoUser) {
            err << "velkor-b2b: --demo-as needs --demo and one of bayi, bayi2, temsilci, temsilci2\n";
            return 2;
        }
    }
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    // --screenshot implies frame-only, so the window is rendered without a login.
    const bool frameOnly = parser.isSet(QStringLiteral("frame-only")) || !screenshot.isEmpty();

    // A screenshot needs no display.
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Created only after the offscreen platform may have been chosen above, because the platform
    // is fixed when the application object is built.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor-b2b"));
    QApplication::setOrganizationName(QStringLiteral("Velkor Otomotiv"));
    // Holds the same version text that --version prints before this object exists.
    QApplication::setApplicationVersion(QStringLiteral("11"));
    // Every window and the task bar show the logo; Linux desktops match the window to a
    // velkor-b2b.desktop entry by this name.
    QApplication::setWindowIcon(velkor::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("velkor-b2b"));
    // Set before the windows are installed, so anything reading serviceConfig() sees the
    // command-line values; a demo run replaces it further down.
    velkor::setServiceConfig(config);
    velkor::applyDisplayLocale();
    velkor::installToolkitTranslation(app); // without the catalogue the toolkit's own texts stay English

    QString styleError;
    velkor::applyAmethystKamri(app, &styleError); // on failure the default look stays, reported

    velkor::installWidgetServices();
    velkor::installStartupWindows();
    // A call that keeps the user waiting says so on the window in use, with "Vazgeç".
    velkor::followWaits(velkor::LoadWatch::instance());

    // The demonstration server, a child process, lives until the client ends.
    velkor::DemoRun demoRun;
    // No demo server is started for frame-only or screenshot runs, since they skip the login.
    if (demo && !frameOnly) {
        QString error;
        if (!demoRun.start(*demoUser, velkor::BilgisayarIdAl(), config, &error)) {
            err << "velkor-b2b: the demo server did not start: " << error << "\n";
            return 1;
        }
        // The demo run's configuration points the client at the local server it started, with that
        // server's port and web host.
        velkor::setServiceConfig(demoRun.config());
        err << "velkor-b2b: demo server on 127.0.0.1:" << demoRun.config().port << " (web " << demoRun.config().webHost
            << "); log in as " << demoUser->userName << " / " << demoUser->password << "\n"
            << "velkor-b2b: a server push: velkor-appserver push --port " << demoRun.config().port << "\n";
        // Flushed so that the login hints reach the terminal before the login dialog blocks in its
        // own loop.
        err.flush();
    }

    // The login shows before the main window and its screens are built: a person waits for the
    // login only, not for windows they cannot use yet. Every way out of it but a successful login
    // ends the process.
    velkor::Session session;
    // Prepared even for frame-only runs, which skip GirisYap and open the window over a session
    // that never logged in.
    velkor::prepareSession(session);
    // A login that fails or is cancelled returns 0 here, before the main window is built.
    if (!frameOnly && !velkor::GirisYap(session))
        return 0;

    velkor::TForm1 window(session);
    if (!screenshot.isEmpty()) {
        // Uses the fixed design size stated in --screenshot's help, so every picture has the same
        // dimensions.
        window.resize(velkor::kDesignWidth, velkor::kDesignHeight);
        window.show();
        // A single processEvents pass lets the layout and paint requests from show run before grab
        // renders the widget.
        QApplication::processEvents();
        // grab renders the widget itself, so this works on the offscreen platform, where there is
        // no screen to capture.
        const QImage image = window.grab().toImage();
        if (!image.save(screenshot, "PNG")) {
            err << "velkor-b2b: cannot write " << QDir::toNativeSeparators(QFileInfo(screenshot).absoluteFilePath())
                << "\n";
            return 1;
        }
        return 0;
    }
    if (!frameOnly) {
        // Skipped in frame-only mode: with no login there is no user type and nothing to load, so
        // the tables stay empty.
        window.adaptToUserType();
        window.startAfterLogin();
    }
    window.showMaximized();
    // Runs until the application quits, by default when the last window closes; the loop's return
    // value becomes the process exit code.
    return app.exec();
}
