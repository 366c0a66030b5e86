// The server program as its command line promises: the ready line with the ports it opened, the
// push command, machine registration, a clean end on a termination signal or when the process
// named as its parent ends, and clear refusals.

#include "appserver/parentwatch.h"
#include "appserver/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every test launches the program path given by the VELKOR_APPSERVER_PROGRAM string macro.
const QString kProgram = QStringLiteral(VELKOR_APPSERVER_PROGRAM);

// Port 0 for both the DataSnap and HTTP listeners makes the program pick free ports, which it then
// reports on its ready line. --size 50 sets the demo catalogue size.
QStringList smallDemoOnFreePorts()
{
    return {QStringLiteral("--demo"), QStringLiteral("--size"),      QStringLiteral("50"), QStringLiteral("--port"),
            QStringLiteral("0"),      QStringLiteral("--http-port"), QStringLiteral("0")};
}

// A started server program and what it printed up to its ready line.
struct Running
{
    QProcess process;
    // Holds all standard output gathered so far. Failure messages print it, and the first test
    // later searches it for the database line.
    QString printed;
    quint16 dataSnapPort = 0;
    quint16 httpPort = 0;

    // Appends each chunk of output and matches the ready pattern against the whole gathered text,
    // because the ready line may arrive split across reads or after other lines. Returns true at
    // the first match. Returns false once 60 s pass with no new output, or once the process ends
    // without printing the line.
    bool start(const QStringList &arguments)
    {
        process.start(kProgram, arguments);
        // MultilineOption lets ^ and $ anchor at every line, so lines printed earlier do not hide
        // the ready line. The two captures are the DataSnap and HTTP ports, in that order.
        static const QRegularExpression ready(QStringLiteral("^velkor-appserver: ready datasnap=(\\d+) http=(\\d+)$"),
                                              QRegularExpression::MultilineOption);
        while (process.waitForReadyRead(60000) || process.canReadLine()) {
            printed += QString::fromLocal8Bit(process.readAllStandardOutput());
            const QRegularExpressionMatch m = ready.match(printed);
            if (m.hasMatch()) {
                dataSnapPort = quint16(m.captured(1).toUInt());
                httpPort = quint16(m.captured(2).toUInt());
                return true;
            }
        }
        return false;
    }

    // Kills whatever still runs, so a test that stops at a failed assertion leaves no server
    // process behind, then waits briefly for it to end.
    ~Running()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

struct Ended
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end with a 60 s limit and kills it on overrun. The second wait gives a
// killed process time to end before its exit code and both output streams are read in full.
Ended runToEnd(const QStringList &arguments)
{
    QProcess p;
    p.start(kProgram, arguments);
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished(5000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Binds a free localhost port and returns its number. The server closes when s is destroyed on
// return, so nothing listens there afterwards. Returns 0 if binding fails.
quint16 idlePort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

TEST(ServerProgram, ServesOnFreePortsTakesAPushForItsPortAndEndsCleanlyOnTerminate)
{
    Running server;
    ASSERT_TRUE(server.start(smallDemoOnFreePorts())) << server.printed.toStdString();
    EXPECT_NE(server.dataSnapPort, 0);
    EXPECT_NE(server.httpPort, 0);
    static const QRegularExpression database(QStringLiteral("^velkor-appserver: database (.+)$"),
                                             QRegularExpression::MultilineOption);
    // The server prints the path of the database it opened on a line of its own. trimmed drops any
    // trailing carriage return or spaces from the capture.
    const QString path = database.match(server.printed).captured(1).trimmed();
    ASSERT_TRUE(QFileInfo::exists(path)) << server.printed.toStdString();

    // The admin channel is named after the port chosen at start.
    const Ended pushed = runToEnd({QStringLiteral("push"), QStringLiteral("--port"),
                                   QString::number(server.dataSnapPort), QStringLiteral("kampanya")});
    // No client listens: the server takes the push, but nothing is said to be pushed.
    EXPECT_EQ(pushed.exitCode, 2) << pushed.err.toStdString();
    EXPECT_EQ(pushed.out.trimmed(),
              QStringLiteral("not pushed: no client is listening on port %1").arg(server.dataSnapPort));
    // The server also reports the pushed message on its own output.
    ASSERT_TRUE(server.process.waitForReadyRead(10000));
    EXPECT_EQ(QString::fromLocal8Bit(server.process.readAllStandardOutput()).trimmed(),
              QStringLiteral("push: kampanya"));

    // A termination signal ends the event loop: a normal end that removes the temporary database.
    server.process.terminate();
    ASSERT_TRUE(server.process.waitForFinished(10000));
    EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process.exitCode(), 0);
    // The test checks the folder that held the database, not just the file, so the whole temporary
    // directory must be gone.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST(ServerProgram, EndsWhenTheProcessNamedAsItsParentEnds)
{
    QProcess parent;
    // A separate sleep process is named through --parent-pid. The server is not its child, so only
    // the pid links the two.
    parent.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(parent.waitForStarted(10000));
    Running server;
    ASSERT_TRUE(server.start(smallDemoOnFreePorts() +
                             QStringList{QStringLiteral("--parent-pid"), QString::number(parent.processId())}))
        << server.printed.toStdString();
    // Waiting 700 ms without an end shows the server does not quit while the named process still
    // runs.
    EXPECT_FALSE(server.process.waitForFinished(700)) << "ended while its parent runs";

    // Once the named process is killed and reaped, the server must end by itself within 10 s, with
    // a normal exit and code 0.
    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(5000));
    ASSERT_TRUE(server.process.waitForFinished(10000));
    EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process.exitCode(), 0);
}

TEST(ServerProgram, RefusesWhatItCannotDoWithAClearMessage)
{
    // A port that was free a moment ago, for the last case: a push there must find nobody.
    const QString idle = QString::number(idlePort());
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {"port out of range", {"--port", "70000"}, 2, "bad --port"},
        {"web port not a number", {"--http-port", "web"}, 2, "bad --http-port"},
        {"registration without a user", {"--register-machine", "MAKINE-1"}, 2, "needs ID=USER"},
        {"registration with an empty id", {"--register-machine", "=BAYI1"}, 2, "needs ID=USER"},
        {"parent not a process id", {"--parent-pid", "abc"}, 2, "--parent-pid needs a process id"},
        {"negative search limit", {"--search-limit", "-1"}, 2, "--search-limit must be 0"},
        {"search limit not a number", {"--search-limit", "hepsi"}, 2, "--search-limit must be 0"},
        {"registration for an unknown user", smallDemoOnFreePorts() + QStringList{"--register-machine", "M-1=YOK"}, 2,
         "Kullanıcı bulunamadı: YOK"},
        {"push without a port", {"push", "--port", "0"}, 2, "push needs --port"},
        {"push with nobody listening", {"push", "--port", idle}, 1, "no server listens"},
    };
    // Each case runs the program once. Usage errors expect exit code 2 and the failed push expects
    // 1. The message need only appear somewhere in standard error. The unknown-user case also
    // passes the demo arguments, so the program gets as far as looking the user up.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Ended e = runToEnd(c.arguments);
        EXPECT_EQ(e.exitCode, c.exitCode);
        EXPECT_TRUE(e.err.contains(c.message)) << e.err.toStdString();
    }
}

TEST(ServerProgram, RegistersMachinesForUsersBeforeItServes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The database lives in a folder the test owns, so it outlives the server and can be opened
    // afterwards.
    const QString path = dir.filePath(QStringLiteral("s.db"));
    {
        Running server;
        // The user name follows the last '=', in any case; a machine id may hold one.
        ASSERT_TRUE(server.start(smallDemoOnFreePorts() +
                                 QStringList{"--db", path, "--register-machine", "ID=WITH=EQUALS=temsilci1",
                                             "--register-machine", "DEMO-BAYI-1=BAYI2"}))
            << server.printed.toStdString();
        server.process.terminate();
        ASSERT_TRUE(server.process.waitForFinished(10000));
    }
    velkor::appserver::Store store(path);
    const QString sql = QStringLiteral("SELECT user_sirano FROM machines WHERE machine_id=?");
    // "ID=WITH=EQUALS=temsilci1" splits at its last '=', which leaves the machine id with its two
    // '=' and the user temsilci1.
    EXPECT_EQ(store.scalar(sql, {QStringLiteral("ID=WITH=EQUALS")}).toInt(), 101);
    // A second registration for DEMO-BAYI-1 must overwrite the existing row rather than add one.
    EXPECT_EQ(store.scalar(sql, {QStringLiteral("DEMO-BAYI-1")}).toInt(), 2) << "an earlier registration replaced";
}

TEST(ParentWatch, TellsAProcessThatRunsFromOneThatEnded)
{
    EXPECT_TRUE(velkor::appserver::processExists(QCoreApplication::applicationPid()));
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint64 pid = child.processId();
    EXPECT_TRUE(velkor::appserver::processExists(pid));
    velkor::appserver::ParentWatch watch(pid, 20);
    EXPECT_FALSE(watch.isGone());
    child.kill();
    ASSERT_TRUE(child.waitForFinished(5000));
    // waitForFinished reaps the killed child, so its pid no longer names a process and the watch
    // must report it gone.
    EXPECT_TRUE(watch.isGone());
    EXPECT_FALSE(velkor::appserver::processExists(pid));
    // Pid 0 must be reported as no running process.
    EXPECT_FALSE(velkor::appserver::processExists(0));
}

} // namespace
