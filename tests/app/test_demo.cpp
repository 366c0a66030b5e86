#include "tests/app/test_startup_fixture.h"

#include "ui/counttabwidget.h"
#include "server/backgroundload.h"
#include "ui/theme.h"

#include <QLabel>
#include <QLineEdit>

using namespace velkor;
using namespace velkor::test;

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

TEST_F(StartupTest, DemoPointsEveryHostAtTheServerInThisProcess)
{
    startDemo(QStringLiteral("bayi"));
    const ServiceConfig c = demo.config();
    EXPECT_EQ(c.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.port, QString::number(demo.server()->dataSnapPort()));
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(demo.server()->httpPort());
    EXPECT_EQ(c.webHost, web);
    EXPECT_EQ(c.ipLookupHost, web);
    EXPECT_EQ(c.updateHost, web);
    EXPECT_EQ(c.webAddress, saved.webAddress);
}

TEST_F(StartupTest, DemoDealerReachesTheMainWindow)
{
    // With a picture asked for, the window wears the application's style, as in the product.
    const QString shot = qEnvironmentVariable("VELKOR_STARTUP_SCREENSHOT");
    if (!shot.isEmpty())
        applyAmethystKamri(*qApp);
    TypedLogin login;
    login.userName = QStringLiteral("bayi1"); // the dialog turns it into capitals
    startDemo(QStringLiteral("bayi"), login.machineId());
    installStartupWindows();
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    EXPECT_EQ(w->bagc.port(), demo.config().port);
    w->GirisSonrasiBaslat();
    w->resize(kDesignWidth, kDesignHeight);
    w->show();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_TRUE(services.exitCodes.isEmpty());
    EXPECT_EQ(w->sbilgi.ADI(), QStringLiteral("BAYI1"));
    EXPECT_EQ(w->sbilgi.MusteriTipi(), 3);
    EXPECT_EQ(login.runs, 1);
    EXPECT_EQ(w->sbilgi.Disip(), QStringLiteral("127.0.0.1")) << "looked up on the demo web host";
    EXPECT_EQ(w->kullanicilbl->text(), QStringLiteral("BAYI1"));
    EXPECT_TRUE(w->musteritus->isHidden());

    if (!shot.isEmpty()) {
        spinFor(300);
        EXPECT_TRUE(w->grab().save(shot, "PNG"));
    }
}

TEST_F(StartupTest, DemoRepresentativeChoosesACustomerThenReachesTheMainWindowAndCanSwitch)
{
    TypedLogin login;
    login.userName = QStringLiteral("TEMSILCI1");
    startDemo(QStringLiteral("temsilci"), login.machineId());
    installStartupWindows();
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    chooseFirstCustomerWhenShown(); // the login opens the customer choice
    w->GirisSonrasiBaslat();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_TRUE(services.exitCodes.isEmpty());
    EXPECT_EQ(w->sbilgi.ADI(), QStringLiteral("TEMSILCI1"));
    EXPECT_GT(w->sbilgi.CARINO(), 0) << "a customer was chosen";
    EXPECT_FALSE(w->sbilgi.CariAdi().isEmpty());
    EXPECT_EQ(w->cariadilbl->text(), w->sbilgi.CariAdi());
    EXPECT_FALSE(w->musteritus->isHidden());
    EXPECT_TRUE(w->R1->isVisible());

    // "Başka Cari Seç": the stock tab is emptied and shown, the header and basket follow.
    LocalField stokno;
    stokno.name = QStringLiteral("STOKNO");
    stokno.type = FieldType::Integer;
    w->sstoklistesi->table().define({stokno});
    w->sstoklistesi->table().appendRow(QVariantList{7});
    w->sPageControl1->setCurrentWidget(w->ssepet);
    w->sPageControl1->setTabCaption(0, QStringLiteral("1=Stok Listesi"));
    w->sbilgi.setCariAdi(QString());
    chooseFirstCustomerWhenShown();
    w->musteritus->click();
    EXPECT_EQ(w->cariadilbl->text(), w->sbilgi.CariAdi());
    EXPECT_FALSE(w->cariadilbl->text().isEmpty());
    // The chosen customer's basket is loaded in the background into the basket grid.
    ASSERT_TRUE(spinUntil([&] { return !w->ssepet->sepetYukleme().isLoading(); }, 15000));
    EXPECT_TRUE(w->ssepet->table().isOpen());
    EXPECT_EQ(w->sPageControl1->tabCount(1), w->ssepet->table().rowCount());
    EXPECT_EQ(w->sstoklistesi->table().rowCount(), 0);
    EXPECT_EQ(w->sPageControl1->currentWidget(), w->sstoklistesi);
    EXPECT_EQ(w->sPageControl1->tabTitle(0), QStringLiteral("Stok Listesi"));
    EXPECT_EQ(w->sPageControl1->tabCount(0), 0);
}
