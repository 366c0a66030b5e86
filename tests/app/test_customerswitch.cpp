// "Başka Cari Seç" while a call made for the previous customer is still on its way: whatever it
// brings back never shows on the screens of the customer chosen now.

#include "tests/app/test_startup_fixture.h"
#include "tests/app/mainwindowparts.h"

#include "account/accountwarning.h"
#include "app/mainwindow/startloads.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "notices/announcements.h"
#include "notices/balloons.h"
#include "ui/counttabwidget.h"

#include "tests/support/faultproxy.h"
#include "tests/support/referenceserver.h"

#include <QLabel>

namespace velkor::test {
namespace {

// Long enough for the customer choice to open, list and close while the call is held back.
constexpr int kHeldBackMs = 3000;

class CustomerSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reference.start()) << reference.error().toStdString();
        proxy = std::make_unique<FaultProxy>(quint16(reference.settings().port.toUInt()));
        // The choice lists every customer of the senior representative; "Seç" takes the first.
        LocalTable list;
        reference.client().CariAra(reference.representative(0), QString(), list);
        ASSERT_GT(list.rowCount(), 2);
        for (int r = 0; r < list.rowCount(); ++r)
            customers << int(list.intValue(r, list.fieldIndex(QStringLiteral("CARINO"))));
        chosen = customers.first();
    }

    void TearDown() override
    {
        w.reset();
        reference.closeClients();
    }

    // The first customer after the chosen one of which `differs` holds.
    int previousCustomer(const std::function<bool(int)> &differs)
    {
        for (int carino : customers.mid(1))
            if (differs(carino))
                return carino;
        ADD_FAILURE() << "no demo customer differs from the one chosen";
        return customers.at(1);
    }

    // The main window of a senior representative acting for `carino`, its calls through the proxy.
    void openWindowFor(int carino)
    {
        ConnectionSettings viaProxy = reference.settings();
        viaProxy.port = QString::number(proxy->port());
        session.bagc.setSettings(viaProxy);
        session.record().Kopyala(reference.representative(carino));
        session.setCustomer({carino, QStringLiteral("K%1").arg(carino), QStringLiteral("CARİ %1").arg(carino)});
        w = std::make_unique<TForm1>(session);
        w->startLoads().linkPause = noPause;
        w->adaptToUserType();
        w->AnaBilgiAl();
        w->resize(1366, 768);
        w->show();
    }

    // Holds back the reply of the next call of `method` and waits until it is held.
    void holdBack(const char *method) { proxy->arm({FaultProxy::Delay, QByteArray(method), 1, 0, kHeldBackMs}); }

    // "Başka Cari Seç", choosing the first listed customer.
    void switchCustomer()
    {
        chooseFirstCustomerWhenShown();
        ui().musteritus->click();
        ASSERT_EQ(w->session().record().CARINO(), chosen);
    }

    int pageIndex(QWidget *page) const { return ui().sPageControl1->indexOf(page); }
    // The window's controls, by their object names.
    MainWindowParts ui() const { return MainWindowParts(*w); }

    QList<int> balloonCounts(int carino)
    {
        LocalTable answer;
        reference.client().BalonGetir(reference.representative(carino), answer);
        QList<int> counts;
        for (const QString &caption : balloonCaptions(answer, answer.rowCount() - 1))
            counts << caption.section(QLatin1Char('='), 0, 0).toInt();
        return counts;
    }
    QList<int> shownCounts() const
    {
        QList<int> counts;
        for (QWidget *page : {static_cast<QWidget *>(ui().ssepet), static_cast<QWidget *>(ui().syeniler),
                              static_cast<QWidget *>(ui().skampanyali), static_cast<QWidget *>(ui().sTabSheetduyuru),
                              ui().sTabbakiyeler})
            counts << ui().sPageControl1->tabCount(pageIndex(page));
        return counts;
    }

    RecordingServices services;
    ReferenceServer reference;
    std::unique_ptr<FaultProxy> proxy;
    QList<int> customers;
    int chosen = 0;
    Session session;
    std::unique_ptr<TForm1> w;
};

TEST_F(CustomerSwitchTest, AStockSearchOfThePreviousCustomerNeverShowsItsRows)
{
    openWindowFor(customers.at(1));
    holdBack("StokAraGetirTolvek");
    ui().araedit->clear();
    QTest::keyClick(ui().araedit, Qt::Key_Return);
    ASSERT_TRUE(proxy->waitStruck(10000));
    switchCustomer();
    ASSERT_TRUE(ui().sstoklistesi->isBusy()) << "the previous customer's search is still on its way";

    ASSERT_TRUE(spinUntil([&] { return !ui().sstoklistesi->isBusy(); }, 20000));
    spinFor(100);
    // Nothing of it is shown, so none of its prices can be taken into the new customer's basket.
    EXPECT_EQ(ui().sstoklistesi->table().rowCount(), 0);
    EXPECT_EQ(ui().sstoklistesi->grid()->model()->rowCount(), 0);
    EXPECT_EQ(ui().sPageControl1->tabCount(0), 0);
    EXPECT_EQ(ui().sPageControl1->tabTitle(0), QStringLiteral("Stok Listesi"));
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).text.toStdString();

    // A search made now is the new customer's.
    QTest::keyClick(ui().araedit, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !ui().sstoklistesi->isBusy(); }, 20000));
    EXPECT_GT(ui().sstoklistesi->table().rowCount(), 0);
}

TEST_F(CustomerSwitchTest, ThePreviousCustomersOverdueWarningNeverReachesTheNewOnesBasket)
{
    const auto warning = [&](int carino) { return reference.client().CariVadeGunGecmismiBul(carino); };
    const QString newWarning = warning(chosen);
    const int previous = previousCustomer([&](int c) { return !warning(c).isEmpty() && warning(c) != newWarning; });
    openWindowFor(previous);
    QLabel *label = ui().ssepet->lbluyarbakiye;

    // The previous customer's warning stands under its basket.
    ui().sPageControl1->setCurrentWidget(ui().ssepet);
    ASSERT_TRUE(spinUntil([&] { return ui().cariBakiyeUyarisi->running() == 0 && !label->text().isEmpty(); }, 20000));
    EXPECT_EQ(label->text(), warning(previous));

    // Its basket is shown once more, and the customer switched while that check is held back.
    ui().sPageControl1->setCurrentWidget(ui().sstoklistesi);
    holdBack("CariVadeGunGecmismiBul");
    ui().sPageControl1->setCurrentWidget(ui().ssepet);
    ASSERT_TRUE(proxy->waitStruck(10000));
    switchCustomer();
    ASSERT_EQ(ui().cariBakiyeUyarisi->running(), 1) << "the previous customer's check is still on its way";
    EXPECT_EQ(label->text(), QString()) << "the warning went with its customer";

    // The new customer's basket: its own check ends first, the held-back one after it.
    ui().sPageControl1->setCurrentWidget(ui().ssepet);
    ASSERT_TRUE(spinUntil([&] { return ui().cariBakiyeUyarisi->running() == 0; }, 20000));
    spinFor(100);
    EXPECT_EQ(label->text(), newWarning) << "what the order confirmation would carry";
}

TEST_F(CustomerSwitchTest, TheTabCountsAreTheNewCustomersEvenWhenThePreviousOnesArriveLater)
{
    const QList<int> newCounts = balloonCounts(chosen);
    const int previous = previousCustomer([&](int c) { return balloonCounts(c) != newCounts; });
    openWindowFor(previous);

    holdBack("BalonGetir");
    w->startLoads().run({QLatin1String(kBalonYaz)});
    ASSERT_TRUE(proxy->waitStruck(10000));
    switchCustomer();
    ASSERT_TRUE(w->startLoads().isRunning()) << "the previous customer's counts are still on their way";

    ASSERT_TRUE(spinUntil([&] { return !w->startLoads().isRunning(); }, 20000));
    EXPECT_TRUE(spinUntil([&] { return shownCounts() == newCounts; }, 10000));
    spinFor(200);
    EXPECT_EQ(shownCounts(), newCounts);
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).text.toStdString();
}

TEST_F(CustomerSwitchTest, TheNewProductsOfThePreviousCustomerAreNotShown)
{
    openWindowFor(customers.at(1));
    holdBack("YenilerVer2");
    ui().sPageControl1->setCurrentWidget(ui().syeniler);
    ASSERT_TRUE(proxy->waitStruck(10000));
    switchCustomer();
    ASSERT_TRUE(ui().syeniler->isBusy()) << "the previous customer's list is still on its way";
    ASSERT_TRUE(spinUntil([&] { return !ui().syeniler->isBusy(); }, 20000));
    EXPECT_EQ(ui().syeniler->table().rowCount(), 0);

    // Shown again, the list is the new customer's.
    ui().sPageControl1->setCurrentWidget(ui().syeniler);
    ASSERT_TRUE(spinUntil([&] { return !ui().syeniler->isBusy() && ui().syeniler->table().rowCount() > 0; }, 20000));
    LocalTable expected;
    reference.client().YenilerVer2(chosen, expected);
    EXPECT_EQ(ui().syeniler->table().rowCount(), expected.rowCount());
}

} // namespace
} // namespace velkor::test
