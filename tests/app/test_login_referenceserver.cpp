// The login against the reference application server running in-process: its demo accounts,
// machine registration, BuyukGetir over the wire and its ip.php.

#include "app/login/login.h"
#include "app/startup/serviceconfig.h"
#include "common/async.h"
#include "common/recordingservices.h"
#include "link/connection.h"

#include "tests/support/referenceserver.h"

#include "tests/common/fakemachinefacts.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velkor;
namespace as = velkor::appserver;

// Each row of cases drives one login through the dialog against the in-process server; the row's
// counters and flags are compared after the dialog is gone. For example, the TEST-ESKI row
// registers its machine as OldVersion, expects the login to be refused and expects the update hook
// to be called once, with 12.
TEST(LoginWithReferenceServer, DemoAccountsPassTheirGates)
{
    // The server is seeded with 100 products and must be running before any case runs, since every
    // case talks to its port.
    test::ReferenceServer server(test::ReferenceServerOptions().withProducts(100));
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    // The global service config is copied, pointed at the loopback host for the dialog, and put
    // back once all cases are done.
    const ServiceConfig saved = serviceConfig();
    ServiceConfig c = saved;
    c.host = QStringLiteral("127.0.0.1");
    setServiceConfig(c);

    const struct
    {
        const char *machine;
        // Used only when unknown is false; an unknown row skips registration, so the server sees a
        // machine it has never met.
        as::DemoAccount account; // registered for the machine unless `unknown`
        bool unknown;
        const char *user;
        bool accepted;
        // Versions the update hook is expected to receive, in order; empty when no update is
        // offered.
        QList<int> updateVersions;
        int requestForms;
        int customerChoices;
        // Compared with sbilgi.MusteriTipi() only for accepted rows, so the 0 in refused rows is
        // never read.
        int musteriTipi;
    } cases[] = {
        {"TEST-BAYI", as::DemoAccount::Dealer, false, "bayi1", true, {}, 0, 0, 3},
        {"TEST-TEMSILCI", as::DemoAccount::Representative, false, "temsilci1", true, {}, 0, 1, 1},
        {"TEST-ESKI", as::DemoAccount::OldVersion, false, "eski", false, {12}, 0, 0, 0},
        {"TEST-PASIF", as::DemoAccount::Inactive, false, "pasif", false, {}, 0, 0, 0},
        {"TEST-YENI", as::DemoAccount::Dealer, true, "bayi1", false, {}, 1, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.machine);
        if (!k.unknown)
            server.registerMachine(QString::fromLatin1(k.machine), k.account);

        // A new temporary directory per case serves as the roaming folder, so each case starts
        // with an empty folder.
        QTemporaryDir dir;
        test::FakeMachineFacts facts;
        // The disk serial is the machine name, so an accepted login must report it back as
        // BILGISAYARID.
        facts.diskSerial = QString::fromLatin1(k.machine);
        facts.folders.insert(UserFolder::RoamingAppData, dir.path());
        // Records messages the code shows; an accepted login must have shown none.
        RecordingServices services;
        ConnectionSettings settings;
        settings.hostName = QStringLiteral("127.0.0.1");
        settings.port = server.settings().port;
        DataSnapConnection bagc(settings);
        TSonucBilgisi sbilgi;

        QList<int> updates;
        int forms = 0;
        int choices = 0;
        {
            Tgirisform d(bagc, sbilgi, nullptr, facts);
            d.disIp.url = QUrl(server.webHost() + QStringLiteral("ip.php"));
            d.kancalar.YeniSurumIndir = [&](QWidget *, DataSnapConnection &, int v) { updates << v; };
            d.kancalar.IstekFormuAc = [&](QWidget *, const QString &, const TSonucBilgisi &) { ++forms; };
            // The customer choice hook always picks the same customer; only the representative row
            // expects it to be called, once.
            d.kancalar.CariSecimiAc = [&](QWidget *, const DataSnapConnection &,
                                          const TSonucBilgisi &) -> std::optional<SecilenCari> {
                ++choices;
                return SecilenCari{1, QStringLiteral("K1"), QStringLiteral("CARİ")};
            };
            d.show();
            QTest::keyClicks(d.adi, QString::fromLatin1(k.user));
            QTest::keyClicks(d.sifre, QStringLiteral("1234"));
            QSignalSpy finished(&d, &Tgirisform::girisBitti);
            // Button1Click starts the login; the spy waits up to 20 seconds for girisBitti before
            // the dialog's result is read.
            d.Button1Click();
            ASSERT_TRUE(finished.wait(20000));
            EXPECT_EQ(d.result() == QDialog::Accepted, k.accepted);
        }
        // Waits up to 10 seconds for work left on the worker pool before the hook counters are
        // compared.
        workerPool().waitForDone(10000);
        EXPECT_EQ(updates, k.updateVersions);
        EXPECT_EQ(forms, k.requestForms);
        EXPECT_EQ(choices, k.customerChoices);
        if (k.accepted) {
            EXPECT_TRUE(services.messages.isEmpty());
            // The stored user name is the typed one in upper case, so "bayi1" is expected back as
            // "BAYI1".
            EXPECT_EQ(sbilgi.ADI(), QString::fromLatin1(k.user).toUpper());
            EXPECT_EQ(sbilgi.MusteriTipi(), k.musteriTipi);
            EXPECT_EQ(sbilgi.BILGISAYARID(), QString::fromLatin1(k.machine));
            EXPECT_EQ(sbilgi.Disip(), QStringLiteral("127.0.0.1"));
        }
    }
    setServiceConfig(saved);
}
