/*
 * Runs the demo server as a child process. start finds the program and launches it with ports
 * chosen by the server, then reads its standard output until a ready line names those ports. After
 * that it forwards the server's standard error, discards the rest of its output, and builds a
 * configuration that points at the loopback server. stop, which start and the destructor also
 * call, ends the child and clears the ports, so a DemoRun can be started again.
 */
#include "app/startup/startupdemo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

#ifndef VELKOR_APPSERVER_BUILD_DIR
// Resolved against the application directory and cleaned in findDemoServerProgram.
#define VELKOR_APPSERVER_BUILD_DIR "../../appserver"
#endif

namespace velkor {

namespace {

const QString kServerName = QStringLiteral("velkor-appserver");

// The line the server prints once it serves, with the ports it opened.
std::optional<std::pair<quint16, quint16>> readyPorts(const QByteArray &line)
{
    // The pattern is anchored, and the line is trimmed first so a trailing "\r\n" still matches.
    static const QRegularExpression ready(QStringLiteral("^velkor-appserver: ready datasnap=(\\d+) http=(\\d+)$"));
    const QRegularExpressionMatch m = ready.match(QString::fromUtf8(line).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const uint dataSnap = m.captured(1).toUInt();
    const uint http = m.captured(2).toUInt();
    // toUInt gives 0 on failure; values above 65535 are refused so the quint16 casts below cannot
    // wrap.
    if (dataSnap == 0 || dataSnap > 65535 || http == 0 || http > 65535)
        return std::nullopt;
    return std::pair{quint16(dataSnap), quint16(http)};
}

} // namespace

const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users = {
        {QStringLiteral("bayi"), QStringLiteral("BAYI1"), QStringLiteral("1234")},
        {QStringLiteral("bayi2"), QStringLiteral("BAYI2"), QStringLiteral("1234")},
        {QStringLiteral("temsilci"), QStringLiteral("TEMSILCI1"), QStringLiteral("1234")},
        {QStringLiteral("temsilci2"), QStringLiteral("TEMSILCI2"), QStringLiteral("1234")},
    };
    return users;
}

std::optional<DemoUser> findDemoUser(const QString &key)
{
    // The key is trimmed and compared without case, so " Bayi2 " finds the user whose key is
    // bayi2.
    for (const DemoUser &u : demoUsers())
        if (u.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return u;
    return std::nullopt;
}

QString findDemoServerProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // The application directory is searched before the build-tree folder; PATH is the fallback
    // only when neither holds the program.
    const QStringList folders = {here.path(),
                                 QDir::cleanPath(here.filePath(QStringLiteral(VELKOR_APPSERVER_BUILD_DIR)))};
    const QString found = QStandardPaths::findExecutable(kServerName, folders);
    return found.isEmpty() ? QStandardPaths::findExecutable(kServerName) : found;
}

DemoRun::DemoRun(QString serverProgram)
    : m_program(std::move(serverProgram))
{}

DemoRun::~DemoRun()
{
    stop();
}

qint64 DemoRun::serverProcessId() const
{
    // Answers 0 both when no process object exists and when the child has already ended.
    return m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
}

bool DemoRun::start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error)
{
    // Each failure records its reason and stops the child, so no half-started server outlives a
    // false result.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        stop();
        return false;
    };
    // Any earlier run is ended first, so calling start twice never leaves two servers.
    stop();
    if (machineId.trimmed().isEmpty())
        return fail(QStringLiteral("this machine has no id to register"));
    const QString program = m_program.isEmpty() ? findDemoServerProgram() : m_program;
    if (program.isEmpty())
        return fail(QStringLiteral("%1 is neither beside this program (%2), nor in the build tree, nor on PATH")
                        .arg(kServerName, QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    // Port 0 lets the server choose free ports, which it reports in the ready line; the machine is
    // registered as "id=userName", and this process's id is passed so the server can end with it.
    m_process->setArguments({QStringLiteral("--demo"), QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--register-machine"),
                             machineId.trimmed() + QLatin1Char('=') + user.userName, QStringLiteral("--parent-pid"),
                             QString::number(QCoreApplication::applicationPid())});
    // The server draws pictures and documents, never on a screen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copied system environment is changed only for the child; this process keeps its own
    // platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(environment);
    m_process->setReadChannel(QProcess::StandardOutput);
    // Opened read-only, because nothing is ever written to the child's standard input.
    m_process->start(QIODevice::ReadOnly);
    // This 30-second wait covers only the launch; waiting for the ready line is bounded separately
    // by startTimeoutMs.
    if (!m_process->waitForStarted(30000))
        return fail(
            QStringLiteral("cannot start %1: %2").arg(QDir::toNativeSeparators(program), m_process->errorString()));

    // Wait for the ready line; the server makes its demo data first.
    QElapsedTimer clock;
    clock.start();
    std::optional<std::pair<quint16, quint16>> ports;
    // Each pass reads every complete line; lines that are not the ready line are dropped. It then
    // checks for an early exit and the deadline, and waits at most one second, so an exit is
    // noticed within a second even when the server prints nothing.
    while (!ports) {
        while (!ports && m_process->canReadLine())
            ports = readyPorts(m_process->readLine());
        if (ports)
            break;
        if (m_process->state() == QProcess::NotRunning) {
            // Whatever the server wrote on standard error so far goes into the failure reason.
            const QString said = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
            const QString how = m_process->exitStatus() == QProcess::CrashExit
                ? QStringLiteral("crashed")
                : QStringLiteral("ended with exit code %1").arg(m_process->exitCode());
            return fail(QStringLiteral("%1 %2 before it served%3")
                            .arg(kServerName, how, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
        }
        // With startTimeoutMs 120000 and 119500 ms elapsed, 500 ms remain, so the next wait is 500
        // ms rather than a full second.
        const qint64 left = startTimeoutMs - clock.elapsed();
        if (left <= 0)
            return fail(
                QStringLiteral("%1 did not serve within %2 seconds").arg(kServerName).arg(startTimeoutMs / 1000));
        m_process->waitForReadyRead(int(qMin<qint64>(left, 1000)));
    }
    m_dataSnapPort = ports->first;
    m_httpPort = ports->second;

    // From now on what the server writes on standard error goes to ours, the rest is read and
    // dropped so that its pipe never fills; an end nobody asked for is reported.
    QProcess *process = m_process.get();
    // The raw pointer is safe to capture because each connection below uses the process itself as
    // context and disappears when the QProcess is destroyed.
    auto forwardErrors = [process] {
        const QByteArray text = process->readAllStandardError();
        if (!text.isEmpty()) {
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
            std::fflush(stderr);
        }
    };
    // Flushes error text that built up during the wait, before the signal takes over.
    forwardErrors();
    // Standard output left after the ready line is discarded so the pipe starts empty.
    process->readAllStandardOutput();
    QObject::connect(process, &QProcess::readyReadStandardError, process, forwardErrors);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process] { process->readAllStandardOutput(); });
    // Reports an unexpected end of the server; stop() disconnects this first, so a requested end
    // stays silent.
    QObject::connect(process, &QProcess::finished, process, [](int code, QProcess::ExitStatus status) {
        const QString how = status == QProcess::CrashExit ? QStringLiteral("crashed")
                                                          : QStringLiteral("ended with exit code %1").arg(code);
        std::fprintf(stderr, "velkor-b2b: the demo server %s\n", qPrintable(how));
        std::fflush(stderr);
    });

    // Starting from base keeps the web address and the setup-signer fields, and only the
    // connection and HTTP hosts are redirected.
    m_config = base;
    m_config.host = QStringLiteral("127.0.0.1");
    m_config.port = QString::number(m_dataSnapPort);
    // An HTTP port of 8123 gives the loopback base ending ":8123/", shared by the web, IP-lookup
    // and update hosts.
    const QString web = httpBase(QStringLiteral("127.0.0.1:%1").arg(m_httpPort));
    m_config.webHost = web;
    m_config.ipLookupHost = web;
    m_config.updateHost = web;
    return true;
}

void DemoRun::stop()
{
    if (!m_process)
        return;
    QProcess *process = m_process.get();
    // Disconnected before ending the child so the finished handler does not report a stop that was
    // asked for.
    QObject::disconnect(process, &QProcess::finished, nullptr, nullptr); // an end asked for
    if (process->state() != QProcess::NotRunning) {
#ifdef Q_OS_WIN
        process->kill(); // a console program has no gentler request
#else
        process->terminate(); // the server removes its temporary database on the way out
        // The server gets five seconds to exit after terminate, then it is killed.
        if (!process->waitForFinished(5000))
            process->kill();
#endif
        // Both platform branches wait here so the child is gone, or given up on, before the
        // QProcess is destroyed.
        process->waitForFinished(5000);
    }
    // Destroying the QProcess also drops its connections; the ports return to 0 so the getters
    // show that no server is running.
    m_process.reset();
    m_dataSnapPort = 0;
    m_httpPort = 0;
}

} // namespace velkor
