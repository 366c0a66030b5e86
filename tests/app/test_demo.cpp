// The demo as a user runs it: the client's demo runner starts the real server program, the login
// and the main window work against it, a push from the command line reaches the client, and the
// server never outlives the client.

#include "tests/app/test_startup_fixture.h"
#include "tests/app/mainwindowparts.h"

#include "app/startup/startupdemo.h"
#include "appserver/parentwatch.h"
#include "ui/counttabwidget.h"
#include "link/backgroundload.h"
#include "ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <unistd.h>

using namespace velkor;
using namespace velkor::test;

namespace {

const QString kServerProgram = QStringLiteral(VELKOR_APPSERVER_PROGRAM);
const QString kClientProgram = QStringLiteral(VELKOR_CLIENT_PROGRAM);

struct Finished
{
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the event loop turning, so that this process keeps answering.
Finished runToEnd(const QString &program, const QStringList &arguments, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, arguments);
    Finished f;
    f.ended = p.waitForStarted(10000) && spinUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (!f.ended)
        p.kill();
    p.waitForFinished(5000);
    f.exitCode = p.exitCode();
    f.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    f.err = QString::fromLocal8Bit(p.readAllStandardError());
    return f;
}

Finished pushTo(quint16 port)
{
    return runToEnd(kServerProgram, {QStringLiteral("push"), QStringLiteral("--port"), QString::number(port)});
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

} // namespace

TEST(DemoUsers, KeysAndAccounts)
{
    const struct
    {
        const char *key;
        const char *user;
    } cases[] = {{"bayi", "BAYI1"}, {"BAYI2", "BAYI2"}, {" temsilci ", "TEMSILCI1"}, {"temsilci2", "TEMSILCI2"}};
    for (const auto &c : cases) {
        const std::optional<DemoUser> u = findDemoUser(QLatin1String(c.key));
        ASSERT_TRUE(u) << c.key;
        EXPECT_EQ(u->userName, QLatin1String(c.user));
        EXPECT_EQ(u->password, QStringLiteral("1234"));
    }
    EXPECT_EQ(demoUsers().first().key, QStringLiteral("bayi"));
    EXPECT_FALSE(findDemoUser(QStringLiteral("admin")));
}

// The main window against the server program the demo runner starts.
class DemoTest : public StartupTest
{
protected:
    void startServerProgram(const QString &who, const QString &machineId = BilgisayarIdAl())
    {
        startWith(run, who, machineId);
    }

    DemoRun run{kServerProgram};
};

TEST_F(DemoTest, EveryHostPointsAtTheServerProgramOnItsFreePorts)
{
    startServerProgram(QStringLiteral("bayi"));
    ASSERT_NE(run.dataSnapPort(), 0);
    ASSERT_NE(run.httpPort(), 0);
    EXPECT_NE(run.dataSnapPort(), run.httpPort());
    EXPECT_TRUE(appserver::processExists(run.serverProcessId()));
    EXPECT_NE(run.serverProcessId(), QCoreApplication::applicationPid());
    const ServiceConfig c = run.config();
    EXPECT_EQ(c.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.port, QString::number(run.dataSnapPort()));
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(run.httpPort());
    EXPECT_EQ(c.webHost, web);
    EXPECT_EQ(c.ipLookupHost, web);
    EXPECT_EQ(c.updateHost, web);
    EXPECT_EQ(c.webAddress, saved.webAddress);
    EXPECT_TRUE(accepts(run.dataSnapPort()));
    EXPECT_TRUE(accepts(run.httpPort()));
}

TEST_F(DemoTest, DealerReachesTheMainWindowAndAPushFromTheCommandLineReloadsIt)
{
    // With a picture asked for, the window wears the application's style, as in the product.
    const QString shot = qEnvironmentVariable("VELKOR_STARTUP_SCREENSHOT");
    if (!shot.isEmpty())
        applyAmethystKamri(*qApp);
    TypedLogin login;
    login.userName = QStringLiteral("bayi1"); // the dialog turns it into capitals
    startServerProgram(QStringLiteral("bayi"), login.machineId());
    installStartupWindows();
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    EXPECT_EQ(w->session().bagc.port(), run.config().port);
    w->logInAndStart();
    w->resize(kDesignWidth, kDesignHeight);
    w->show();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_TRUE(services.exitCodes.isEmpty());
    EXPECT_EQ(w->session().record().ADI(), QStringLiteral("BAYI1"));
    EXPECT_EQ(w->session().record().MusteriTipi(), 3);
    EXPECT_EQ(login.runs, 1);
    EXPECT_EQ(w->session().record().Disip(), QStringLiteral("127.0.0.1")) << "looked up on the demo web host";
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("BAYI1"));
    EXPECT_TRUE(ui.musteritus->isHidden());

    if (!shot.isEmpty()) {
        spinFor(300);
        EXPECT_TRUE(w->grab().save(shot, "PNG"));
    }

    // `velkor-appserver push --port N` reaches the server, and the server the client: the
    // notices are reloaded and the opening adverts shown again.
    const Finished pushed = pushTo(run.dataSnapPort());
    ASSERT_TRUE(pushed.ended);
    EXPECT_EQ(pushed.exitCode, 0) << pushed.err.toStdString();
    EXPECT_EQ(pushed.out.trimmed(), QStringLiteral("pushed to 1 client channel"));
    EXPECT_TRUE(spinUntil([&] { return advertShows == 2; }, 15000));
    EXPECT_TRUE(services.messages.isEmpty()) << messageTexts().join(u'|').toStdString();
}

TEST_F(DemoTest, RepresentativeChoosesACustomerThenReachesTheMainWindowAndCanSwitch)
{
    TypedLogin login;
    login.userName = QStringLiteral("TEMSILCI1");
    startServerProgram(QStringLiteral("temsilci"), login.machineId());
    installStartupWindows();
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    chooseFirstCustomerWhenShown(); // the login opens the customer choice
    w->logInAndStart();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_TRUE(services.exitCodes.isEmpty());
    EXPECT_EQ(w->session().record().ADI(), QStringLiteral("TEMSILCI1"));
    EXPECT_GT(w->session().record().CARINO(), 0) << "a customer was chosen";
    EXPECT_FALSE(w->session().record().CariAdi().isEmpty());
    EXPECT_EQ(ui.cariadilbl->text(), w->session().record().CariAdi());
    EXPECT_FALSE(ui.musteritus->isHidden());
    EXPECT_TRUE(ui.R1->isVisible());

    // "Başka Cari Seç": the stock tab is emptied and shown, the header and basket follow.
    LocalField stokno;
    stokno.name = QStringLiteral("STOKNO");
    stokno.type = FieldType::Integer;
    ui.sstoklistesi->table().define({stokno});
    ui.sstoklistesi->table().appendRow(QVariantList{7});
    ui.sPageControl1->setCurrentWidget(ui.ssepet);
    ui.sPageControl1->setTabCaption(0, QStringLiteral("1=Stok Listesi"));
    w->session().record().setCariAdi(QString());
    chooseFirstCustomerWhenShown();
    ui.musteritus->click();
    EXPECT_EQ(ui.cariadilbl->text(), w->session().record().CariAdi());
    EXPECT_FALSE(ui.cariadilbl->text().isEmpty());
    // The chosen customer's basket is loaded in the background into the basket grid.
    ASSERT_TRUE(spinUntil([&] { return !ui.ssepet->sepetYukleme().isLoading(); }, 15000));
    EXPECT_TRUE(ui.ssepet->table().isOpen());
    EXPECT_EQ(ui.sPageControl1->tabCount(1), ui.ssepet->table().rowCount());
    EXPECT_EQ(ui.sstoklistesi->table().rowCount(), 0);
    EXPECT_EQ(ui.sPageControl1->currentWidget(), ui.sstoklistesi);
    EXPECT_EQ(ui.sPageControl1->tabTitle(0), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(ui.sPageControl1->tabCount(0), 0);
}

TEST(DemoRun, TheServerProgramEndsWithTheRunner)
{
    qint64 pid = 0;
    quint16 port = 0;
    {
        DemoRun run(kServerProgram);
        QString error;
        ASSERT_TRUE(run.start(demoUsers().first(), QStringLiteral("DEMO-RUN-TEST"), ServiceConfig{}, &error))
            << error.toStdString();
        pid = run.serverProcessId();
        port = run.dataSnapPort();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(appserver::processExists(pid));
    }
    EXPECT_FALSE(appserver::processExists(pid));
    EXPECT_FALSE(accepts(port));
    // Nobody answers a push for that port any more, and the command says so.
    const Finished pushed = pushTo(port);
    EXPECT_EQ(pushed.exitCode, 1);
    EXPECT_TRUE(pushed.err.contains(QStringLiteral("no server listens"))) << pushed.err.toStdString();
}

TEST(DemoRun, AServerProgramThatIsMissingOrFailsIsReportedWithTheReason)
{
    const DemoUser unknownUser{QStringLiteral("x"), QStringLiteral("NOSUCHUSER"), QStringLiteral("1234")};
    const struct
    {
        const char *name;
        QString program;
        DemoUser user;
        QString machineId;
        QString reason;
    } cases[] = {
        {"no such program", QStringLiteral("/nonexistent/velkor-appserver"), demoUsers().first(),
         QStringLiteral("DEMO-RUN-TEST"), QStringLiteral("cannot start")},
        {"the server refuses the registration", kServerProgram, unknownUser, QStringLiteral("DEMO-RUN-TEST"),
         QStringLiteral("NOSUCHUSER")},
        {"no machine id", kServerProgram, demoUsers().first(), QStringLiteral("  "),
         QStringLiteral("no id to register")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DemoRun run(c.program);
        QString error;
        EXPECT_FALSE(run.start(c.user, c.machineId, ServiceConfig{}, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(run.serverProcessId(), 0);
    }
}

// The client program itself: `velkor-b2b --demo` with the server program found in the build tree.
class DemoClientProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // Whatever the client keeps goes to a folder of the test's own.
        e.insert(QStringLiteral("HOME"), home.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        e.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        client.setProcessEnvironment(e);
    }

    void TearDown() override
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

    QTemporaryDir home;
    QProcess client;
};

TEST_F(DemoClientProgram, PrintsThePortsAndTakesItsServerAlongWhenKilled)
{
    client.start(kClientProgram, {QStringLiteral("--demo")});
    ASSERT_TRUE(client.waitForStarted(10000));
    static const QRegularExpression served(QStringLiteral("demo server on 127\\.0\\.0\\.1:(\\d+) "));
    QString said;
    quint16 port = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            said += QString::fromLocal8Bit(client.readAllStandardError());
            const QRegularExpressionMatch m = served.match(said);
            port = m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
            return port != 0 || client.state() == QProcess::NotRunning;
        },
        120000))
        << said.toStdString();
    ASSERT_NE(port, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("log in as BAYI1 / 1234"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("velkor-appserver push --port %1").arg(port))) << said.toStdString();
    EXPECT_TRUE(accepts(port));
    // The server takes the push; the client, still at its login, listens for none yet.
    const Finished pushed = pushTo(port);
    EXPECT_EQ(pushed.exitCode, 2) << pushed.err.toStdString();
    EXPECT_TRUE(pushed.out.startsWith(QStringLiteral("not pushed: no client is listening")))
        << pushed.out.toStdString();

    // Killed, the client runs no code of its own; the server still goes.
    client.kill();
    ASSERT_TRUE(client.waitForFinished(10000));
    EXPECT_TRUE(spinUntil([&] { return !accepts(port); }, 10000)) << "the server outlived the client";
    EXPECT_EQ(pushTo(port).exitCode, 1);
}

TEST_F(DemoClientProgram, WithoutItsServerProgramTheClientSaysSoAndEndsWithOne)
{
    // A copy of the client in a folder of its own, with no server beside it, in no build tree and
    // not on PATH.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("bin/velkor-b2b"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(::link(QFile::encodeName(kClientProgram).constData(), QFile::encodeName(copy).constData()) == 0 ||
                QFile::copy(kClientProgram, copy));
    QProcessEnvironment e = client.processEnvironment();
    e.insert(QStringLiteral("PATH"), folder.filePath(QStringLiteral("bin")));
    client.setProcessEnvironment(e);
    client.start(copy, {QStringLiteral("--demo")});
    ASSERT_TRUE(client.waitForStarted(10000));
    ASSERT_TRUE(spinUntil([&] { return client.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(client.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(client.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("velkor-b2b: the demo server did not start: velkor-appserver is "
                                             "neither beside this program")))
        << said.toStdString();
}
