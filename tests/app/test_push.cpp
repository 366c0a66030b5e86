#include "tests/app/test_startup_fixture.h"
#include "tests/app/mainwindowparts.h"

#include "app/mainwindow/pushreload.h"
#include "app/mainwindow/startloads.h"
#include "notices/openingadverts.h"

#include <QDialog>

#include <QComboBox>
#include <QLabel>

#include "catalogue/campaignproducts.h"
#include "common/localtable.h"
#include "ui/counttabwidget.h"

using namespace velkor;
using namespace velkor::test;

TEST_F(StartupTest, AServerPushRerunsTheReloadListOnTheUiThreadEveryTime)
{
    startDemo(QStringLiteral("bayi"));
    ScriptedLogin login;
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    w->logInAndStart();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000)); // the start loads
    ASSERT_TRUE(spinUntil([&] { return demo.server()->pushListeners() == 1; }, 10000));

    // From now on, record which steps run and where.
    QStringList ran;
    bool allOnUiThread = true;
    for (const QString &name : w->startLoads().names()) {
        w->startLoads().replace(name, [&, name, p = w.get()] {
            ran << name;
            allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
            if (name == QLatin1String(kAnaBilgiAl))
                p->AnaBilgiAl();
        });
    }
    w->setAcilisReklamGoster([&](TForm1 &) {
        ran << QStringLiteral("AcilisReklamGoster");
        allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
    });
    const QStringList once = pushReloadSteps() + QStringList{QStringLiteral("AcilisReklamGoster")};
    EXPECT_EQ(pushReloadSteps(), w->startLoads().names().mid(0, 7));

    // The header follows the session record on a push.
    w->session().record().setADI(QStringLiteral("YENİ AD"));
    demo.server()->push(QStringLiteral("yenile"));
    ASSERT_TRUE(spinUntil([&] { return ran.size() == once.size(); }, 10000));
    EXPECT_EQ(ran, once);
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("YENİ AD"));

    // A second push, another complete reload; the department list is never reloaded.
    demo.server()->push(QStringLiteral("{\"x\":1}"));
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 2 * once.size(); }, 10000));
    EXPECT_EQ(ran, once + once);
    EXPECT_TRUE(allOnUiThread);
    EXPECT_FALSE(ran.contains(QStringLiteral("DepartmanDoldur")));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(StartupTest, ThePushReloadAgainstTheServerLeavesTheWindowFilledAndAnErrorSkipsNothing)
{
    startDemo(QStringLiteral("bayi"));
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    w->session().record().setADI(QStringLiteral("BAYI1"));

    // The real steps against the server; the window stays usable while they run.
    w->GeriBildirimAlQue();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("BAYI1"));
    EXPECT_FALSE(ui.kayanyazi->text().isEmpty());
    EXPECT_EQ(w->openingAdvertCount(), demo.server()->methods().AcilisReklamAdet());
    EXPECT_EQ(ui.comdepartman->count(), 0) << "not part of a push";
    EXPECT_EQ(advertShows, 1);
    EXPECT_TRUE(services.messages.isEmpty());

    // An error raised by a step stays inside the reload: the steps after it and the adverts still
    // run, then it is shown once.
    w->startLoads().replace(QLatin1String(kKayanYaziAl), [] { throw std::runtime_error("kayan yazı yok"); });
    w->setOpeningAdvertCount(-1);
    w->GeriBildirimAlQue();
    ASSERT_TRUE(spinUntil([&] { return !services.messages.isEmpty(); }, 10000));
    spinFor(100);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text, QStringLiteral("kayan yazı yok"));
    EXPECT_EQ(w->openingAdvertCount(), demo.server()->methods().AcilisReklamAdet()) << "the advert count after it ran";
    EXPECT_EQ(advertShows, 2);
}

TEST_F(StartupTest, ForCustomerTypeFourTheCampaignTabStaysHiddenThroughPushesAndCampaignKeys)
{
    startDemo(QStringLiteral("bayi2"));
    ScriptedLogin login;
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    w->logInAndStart();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    ASSERT_EQ(w->session().record().MusteriTipi(), 4);
    EXPECT_FALSE(ui.sPageControl1->isPageVisible(ui.skampanyali));

    w->GeriBildirimAlQue();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 2; }, 30000));
    EXPECT_FALSE(ui.sPageControl1->isPageVisible(ui.skampanyali))
        << "a push reload writes its count, not its visibility";

    // An announcement's or an advert's campaign key does not bring the hidden tab forward.
    searchKeyActions(*w).kampanya();
    spinFor(100);
    EXPECT_NE(ui.sPageControl1->currentWidget(), ui.skampanyali);
    EXPECT_FALSE(ui.skampanyali->isBusy());
    EXPECT_FALSE(ui.skampanyali->table().isOpen()) << "never loaded";
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
}

// The opening adverts a push brings never open over a dialog the user is working in (the order
// confirmation, the product dialog): they open once it has closed.
TEST_F(StartupTest, OpeningAdvertsWaitUntilTheDialogTheUserIsInHasClosed)
{
    startDemo(QStringLiteral("bayi"));
    TForm1 w; // with its own advert handler
    w.setOpeningAdvertCount(demo.server()->methods().AcilisReklamAdet());
    ASSERT_GT(w.openingAdvertCount(), 0);
    w.show();

    QDialog onay(&w);
    onay.setWindowTitle(QStringLiteral("Sipariş Onay"));
    bool overTheDialog = false;
    int shownAfter = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        auto *advert = qobject_cast<Tacilisreklam *>(QApplication::activeModalWidget());
        if (!advert)
            return;
        if (onay.isVisible())
            overTheDialog = true;
        else
            ++shownAfter;
        advert->reject();
    });
    watch.start();
    QTimer::singleShot(0, &onay, [&] {
        w.AcilisReklamGoster(); // the end of a push's reload
        QTimer::singleShot(600, &onay, [&] { onay.accept(); });
    });
    onay.exec();
    EXPECT_TRUE(spinUntil([&] { return shownAfter == 1; }, 10000));
    EXPECT_FALSE(overTheDialog);
    spinFor(500);
    EXPECT_EQ(shownAfter, 1) << "one showing";
}
