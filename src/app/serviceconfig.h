#pragma once
// Where the client finds the distributor: the application server's host and port and the web
// address shown in the general menu. Fixed values of the build, which a deployment or a developer
// may override at run time:
//   environment  VELKOR_HOST, VELKOR_PORT, VELKOR_WEB_ADDRESS
//   command line --host, --port, --web-address (win over the environment)
// The build defaults come from the CMake cache variables VELKOR_SERVICE_HOST,
// VELKOR_SERVICE_PORT and VELKOR_WEB_ADDRESS.

#include <QProcessEnvironment>
#include <QString>

namespace velkor {

struct ServiceConfig
{
    QString host;
    QString port;       // the connection takes its port as text
    QString webAddress; // caption of the web-site menu item and the address it opens

    // The values compiled into this build.
    static ServiceConfig buildDefaults();
    // The build defaults with the environment's overrides applied. A VELKOR_PORT that is not a
    // port number (1..65535) is ignored with a warning.
    static ServiceConfig fromEnvironment(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};

// True when `text` is a decimal TCP port number 1..65535.
bool isPortNumber(const QString &text);

// The configuration the running process uses. Starts as ServiceConfig::fromEnvironment();
// the process entry replaces it with the command line's overrides before any window exists.
const ServiceConfig &serviceConfig();
void setServiceConfig(const ServiceConfig &config);

} // namespace velkor
