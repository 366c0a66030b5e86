/*
 * Tests how the service settings are built: buildDefaults gives the values compiled in, and
 * fromEnvironment starts from those and lays VELKOR_* variables over them. Each variable is
 * trimmed, and a port is taken only when isPortNumber accepts it, otherwise the default stays. The
 * HTTP host variables pass through httpBase, which turns them into base addresses with a scheme
 * and one trailing slash.
 */
#include "app/startup/serviceconfig.h"

#include <gtest/gtest.h>

using namespace velkor;

TEST(ServiceConfig, EnvironmentOverridesBuildDefaults)
{
    const ServiceConfig defaults = ServiceConfig::buildDefaults();
    EXPECT_EQ(defaults.port, QStringLiteral("9090"));
    EXPECT_FALSE(defaults.host.isEmpty());
    EXPECT_FALSE(defaults.webAddress.isEmpty());

    // An empty environment changes nothing, so every field keeps the build's value.
    QProcessEnvironment env;
    EXPECT_EQ(ServiceConfig::fromEnvironment(env).host, defaults.host);

    // The blanks around the host are trimmed before it is stored.
    env.insert(QStringLiteral("VELKOR_HOST"), QStringLiteral("  srv.example.test "));
    env.insert(QStringLiteral("VELKOR_PORT"), QStringLiteral("9191"));
    env.insert(QStringLiteral("VELKOR_WEB_ADDRESS"), QStringLiteral("www.example.test"));
    const ServiceConfig c = ServiceConfig::fromEnvironment(env);
    EXPECT_EQ(c.host, QStringLiteral("srv.example.test"));
    EXPECT_EQ(c.port, QStringLiteral("9191"));
    EXPECT_EQ(c.webAddress, QStringLiteral("www.example.test"));

    // Each call starts again from the defaults, so a bad port gives 9090, not the 9191 set before.
    env.insert(QStringLiteral("VELKOR_PORT"), QStringLiteral("90x0"));
    EXPECT_EQ(ServiceConfig::fromEnvironment(env).port, defaults.port);
}

TEST(ServiceConfig, PortNumbers)
{
    for (const char *good : {"1", "9090", "65535"})
        EXPECT_TRUE(isPortNumber(QLatin1String(good))) << good;
    // Rejected: empty, zero, above 65535, a sign, a leading blank, a letter, and too many digits;
    // only plain decimal 1 to 65535 passes.
    for (const char *bad : {"", "0", "65536", "-1", "+80", " 80", "8o", "123456", "99999"})
        EXPECT_FALSE(isPortNumber(QLatin1String(bad))) << bad;
}

TEST(ServiceConfig, HttpHostsFromEnvironmentAsBaseAddresses)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("VELKOR_WEB_HOST"), QStringLiteral("web.example.test:8080"));
    env.insert(QStringLiteral("VELKOR_IP_HOST"), QStringLiteral(" https://ip.example.test/lookup "));
    env.insert(QStringLiteral("VELKOR_UPDATE_HOST"), QStringLiteral("http://upd.example.test/"));
    const ServiceConfig c = ServiceConfig::fromEnvironment(env);
    EXPECT_EQ(c.webHost, QStringLiteral("http://web.example.test:8080/"));
    EXPECT_EQ(c.ipLookupHost, QStringLiteral("https://ip.example.test/lookup/"));
    EXPECT_EQ(c.updateHost, QStringLiteral("http://upd.example.test/"));
    // Unset variables leave the build's values.
    EXPECT_EQ(ServiceConfig::fromEnvironment(QProcessEnvironment()).webHost, ServiceConfig::buildDefaults().webHost);
    EXPECT_EQ(httpBase(QString()), QString());
}
