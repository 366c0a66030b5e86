#pragma once
// Where the client finds the distributor: the application server's host and port, the web
// address shown in the general menu, and the three plain-HTTP hosts (the service's web host for
// the request form, product pictures and the card-payment page; the IP-lookup host serving
// ip.php; the update host serving exe/VelkorB2BSetup.exe). Fixed values of the build, which a
// deployment or a developer may override at run time:
//   environment  VELKOR_HOST, VELKOR_PORT, VELKOR_WEB_ADDRESS,
//                VELKOR_WEB_HOST, VELKOR_IP_HOST, VELKOR_UPDATE_HOST
//   command line --host, --port, --web-address, --web-host, --ip-host, --update-host
//                (win over the environment)
// The build defaults come from the CMake cache variables VELKOR_SERVICE_HOST,
// VELKOR_SERVICE_PORT, VELKOR_WEB_ADDRESS, VELKOR_WEB_HOST, VELKOR_IP_HOST and VELKOR_UPDATE_HOST;
// the setup program's publisher and the thumbprints of its certificate from VELKOR_SETUP_PUBLISHER and
// VELKOR_SETUP_SIGNER_SHA256, which nothing overrides at run time.
// An update host may be an "https://" address.
// The HTTP hosts are base addresses such as "http://127.0.0.1:8080/"; a bare host name gets
// "http://" in front and a trailing "/" (see httpBase).

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velkor {

struct ServiceConfig
{
    QString host;
    QString port;                                          // the connection takes its port as text
    QString webAddress;                                    // caption of the web-site menu item and the address it opens
    QString webHost = QStringLiteral("http://127.0.0.1/"); // request form, pictures, card page
    QString ipLookupHost = QStringLiteral("http://127.0.0.1/"); // ip.php
    QString updateHost = QStringLiteral("http://127.0.0.1/");   // exe/VelkorB2BSetup.exe
    // Who must have signed a downloaded setup program before it is started (build value only).
    QString setupPublisher = QStringLiteral("Velkor Otomotiv");
    // SHA-256 thumbprints of the setup program's signing certificate, or of its issuing authority
    // (then the publisher's name must match too); none: no setup program is started (build value only).
    QStringList setupSignerSha256;

    // The values compiled into this build.
    static ServiceConfig buildDefaults();
    // The build defaults with the environment's overrides applied. A VELKOR_PORT that is not a
    // port number (1..65535) is ignored with a warning.
    static ServiceConfig fromEnvironment(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};

// A base address for plain HTTP: "host" or "host:port" gets "http://" in front; a trailing "/" is
// added when missing, so that paths such as "ip.php" resolve under it.
QString httpBase(const QString &hostOrUrl);

// True when `text` is a decimal TCP port number 1..65535.
bool isPortNumber(const QString &text);

// The configuration the running process uses. Starts as ServiceConfig::fromEnvironment();
// the process entry replaces it with the command line's overrides before any window exists.
const ServiceConfig &serviceConfig();
void setServiceConfig(const ServiceConfig &config);

} // namespace velkor
