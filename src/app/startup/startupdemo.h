#pragma once
// The demonstration run (`velkor-b2b --demo`): the reference server program `velkor-appserver`
// starts as a child process on free loopback ports with its demo data, registering this machine's
// id for one demo account, and the configuration points at it, so the normal login works with the
// demo credentials. The server lives as long as the DemoRun object, and no longer than this
// process: it is told this process's id and ends on its own when the client ends in any way
// (closed, ended at once through the services, crashed or killed).

#include "app/startup/serviceconfig.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QProcess;

namespace velkor {

// Who the demo logs in as (all with password 1234):
//   bayi       BAYI1      dealer (type 3)
//   bayi2      BAYI2      dealer without campaigns (type 4)
//   temsilci   TEMSILCI1  sales representative (type 1), chooses a customer first
//   temsilci2  TEMSILCI2  senior representative (type 2), chooses a customer first
struct DemoUser
{
    QString key;      // as given to --demo-as
    QString userName; // what to type in the login; the server registers the machine for this user
    QString password;
};

// The demo users in the order above; the first is the default.
const QList<DemoUser> &demoUsers();
// The user for a --demo-as value (case-insensitive); nothing for an unknown one.
std::optional<DemoUser> findDemoUser(const QString &key);

// The server program: beside this program, then where the build tree puts it, then on PATH.
// Empty when there is none.
QString findDemoServerProgram();

class DemoRun
{
public:
    // `serverProgram` empty: findDemoServerProgram() at start.
    explicit DemoRun(QString serverProgram = {});
    ~DemoRun(); // ends the server
    DemoRun(const DemoRun &) = delete;
    DemoRun &operator=(const DemoRun &) = delete;

    // Starts the server and waits until it serves (the demo data is made first, which takes a few
    // seconds), then answers the configuration that points at it (the web address of `base`
    // kept). False with the reason on failure; the reason holds what the server said. On the UI
    // thread: on Linux the server also ends when the thread that started it ends.
    bool start(const DemoUser &user, const QString &machineId, const ServiceConfig &base, QString *error = nullptr);

    ServiceConfig config() const { return m_config; }
    quint16 dataSnapPort() const { return m_dataSnapPort; }
    quint16 httpPort() const { return m_httpPort; }
    // The server's process id while it runs, else 0.
    qint64 serverProcessId() const;

    // Ends the server now: asks it to stop, and kills it if it has not after a few seconds.
    void stop();

    // How long start() waits for the server to serve.
    int startTimeoutMs = 120000;

private:
    QString m_program;
    std::unique_ptr<QProcess> m_process;
    ServiceConfig m_config;
    quint16 m_dataSnapPort = 0;
    quint16 m_httpPort = 0;
};

} // namespace velkor
