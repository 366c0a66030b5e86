/*
 * Holds the process-wide service configuration. Build-time macro values are the defaults, and
 * selected environment variables override them. The result sits in a lazily built static that
 * setServiceConfig can replace whole. Port overrides must pass isPortNumber, and every HTTP host,
 * default or override, is normalised through httpBase, so callers always get a base ending in "/".
 */
#include "app/startup/serviceconfig.h"

#include <QDebug>

#ifndef VELKOR_SERVICE_HOST
#define VELKOR_SERVICE_HOST "127.0.0.1"
#endif
#ifndef VELKOR_SERVICE_PORT
#define VELKOR_SERVICE_PORT "9090"
#endif
#ifndef VELKOR_WEB_ADDRESS
#define VELKOR_WEB_ADDRESS "www.velkorotomotiv.com.tr"
#endif

#ifndef VELKOR_WEB_HOST
#define VELKOR_WEB_HOST "http://127.0.0.1/"
#endif
#ifndef VELKOR_IP_HOST
#define VELKOR_IP_HOST "http://127.0.0.1/"
#endif
#ifndef VELKOR_SETUP_PUBLISHER
#define VELKOR_SETUP_PUBLISHER "Velkor Otomotiv"
#endif
#ifndef VELKOR_SETUP_SIGNER_SHA256
#define VELKOR_SETUP_SIGNER_SHA256 ""
#endif
#ifndef VELKOR_UPDATE_HOST
#define VELKOR_UPDATE_HOST "http://127.0.0.1/"
#endif

namespace velkor {
namespace {

ServiceConfig &current()
{
    // A function-local static is built on the first call from either serviceConfig() or
    // setServiceConfig(), so the environment is read once, at that moment, and initialisation is
    // thread-safe under C++11.
    static ServiceConfig config = ServiceConfig::fromEnvironment();
    return config;
}

} // namespace

ServiceConfig ServiceConfig::buildDefaults()
{
    // Aggregate initialisation fills host, port and webAddress in declaration order; the other
    // fields keep their in-class initialisers until the assignments below replace them.
    ServiceConfig c{QStringLiteral(VELKOR_SERVICE_HOST), QStringLiteral(VELKOR_SERVICE_PORT),
                    QStringLiteral(VELKOR_WEB_ADDRESS)};
    c.webHost = httpBase(QStringLiteral(VELKOR_WEB_HOST));
    c.ipLookupHost = httpBase(QStringLiteral(VELKOR_IP_HOST));
    c.updateHost = httpBase(QStringLiteral(VELKOR_UPDATE_HOST));
    c.setupPublisher = QStringLiteral(VELKOR_SETUP_PUBLISHER);
    // A ';'-separated list with empty pieces dropped: "a;;b;" yields the two entries "a" and "b".
    c.setupSignerSha256 = QStringLiteral(VELKOR_SETUP_SIGNER_SHA256).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return c;
}

ServiceConfig ServiceConfig::fromEnvironment(const QProcessEnvironment &env)
{
    ServiceConfig c = buildDefaults();
    // Trimming makes a value of only spaces count as unset, so the build default stays.
    const QString host = env.value(QStringLiteral("VELKOR_HOST")).trimmed();
    if (!host.isEmpty())
        c.host = host;
    const QString port = env.value(QStringLiteral("VELKOR_PORT")).trimmed();
    if (!port.isEmpty()) {
        // An override such as "0", "70000" or "80a" is refused with a warning, and the build port
        // is kept rather than the process failing.
        if (isPortNumber(port))
            c.port = port;
        else
            qWarning().noquote() << "VELKOR_PORT is not a port number, ignored:" << port;
    }
    const QString web = env.value(QStringLiteral("VELKOR_WEB_ADDRESS")).trimmed();
    if (!web.isEmpty())
        c.webAddress = web;
    // A table of pointers to members lets the three URL overrides share one loop and one
    // normalisation rule.
    const struct
    {
        const char *name;
        QString ServiceConfig::*field;
    } hosts[] = {{"VELKOR_WEB_HOST", &ServiceConfig::webHost},
                 {"VELKOR_IP_HOST", &ServiceConfig::ipLookupHost},
                 {"VELKOR_UPDATE_HOST", &ServiceConfig::updateHost}};
    for (const auto &h : hosts) {
        const QString value = env.value(QLatin1String(h.name)).trimmed();
        if (!value.isEmpty())
            c.*h.field = httpBase(value);
    }
    return c;
}

QString httpBase(const QString &hostOrUrl)
{
    QString base = hostOrUrl.trimmed();
    if (base.isEmpty())
        return base;
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    if (!base.endsWith(u'/'))
        base.append(u'/');
    return base;
}

bool isPortNumber(const QString &text)
{
    // The five-character limit keeps toInt far from overflow, and the digit loop rejects signs and
    // any other character before conversion, so "-1" and "+80" fail.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    const int n = text.toInt();
    // Digits alone are not enough: "00000" converts to 0 and "65536" is above the range, so both
    // answer false.
    return n >= 1 && n <= 65535;
}

const ServiceConfig &serviceConfig()
{
    return current();
}

void setServiceConfig(const ServiceConfig &config)
{
    // Overwrites the shared static in place, so references earlier taken from serviceConfig() see
    // the new values.
    current() = config;
}

} // namespace velkor
