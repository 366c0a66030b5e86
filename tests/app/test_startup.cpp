#include "tests/app/test_startup_fixture.h"
#include "tests/app/mainwindowparts.h"

#include "app/mainwindow/startloads.h"
#include "common/linkcheck.h"
#include "ui/counttabwidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>

#include <stdexcept>

using namespace velkor;
using namespace velkor::test;

TEST_F(StartupTest, EveryWayOutOfTheLoginButSuccessEndsTheProcessWithZero)
{
    struct Case
    {
        const char *name;
        bool dialogOk;
        QString externalIp;
        bool loggedIn;
    };
    const Case cases[] = {
        {"dialog not OK", false, QStringLiteral("203.0.113.7"), false},
        {"empty external IP", true, QString(), false},
        {"blank external IP", true, QStringLiteral("  \t "), false},
        {"logged in", true, QStringLiteral(" 203.0.113.7 "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.exitCodes.clear();
        TForm1 w;
        const MainWindowParts ui(w);
        w.session().record().setMusteriTipi(1);
        int dialogs = 0;
        setLoginDialogRunner([&](QWidget *, DataSnapConnection &, TSonucBilgisi &sbilgi) {
            ++dialogs;
            sbilgi.setDisip(c.externalIp);
            return c.dialogOk;
        });
        EXPECT_EQ(GirisYap(w), c.loggedIn);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(services.exitCodes, c.loggedIn ? QList<int>{} : QList<int>{0});
        // The window is adapted to the user type only after a login (type 1: "Başka Cari Seç").
        EXPECT_EQ(!ui.musteritus->isHidden(), c.loggedIn);
    }
    // Without a dialog nobody logs in.
    services.exitCodes.clear();
    setLoginDialogRunner({});
    TForm1 w;
    EXPECT_FALSE(GirisYap(w));
    EXPECT_EQ(services.exitCodes, QList<int>{0});
}

TEST_F(StartupTest, FailedLoginStartsNoLoadsAndNoPushChannel)
{
    startDemo(QStringLiteral("bayi"));
    ScriptedLogin login;
    login.cancel = true;
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    w->logInAndStart();
    spinFor(300);
    EXPECT_EQ(services.exitCodes, QList<int>{0});
    EXPECT_EQ(advertShows, 0);
    EXPECT_TRUE(ui.kullanicilbl->text().isEmpty());
    EXPECT_EQ(demo.server()->pushListeners(), 0);
}

TEST_F(StartupTest, TheProcessLogsInBeforeBuildingTheWindowWhichThenWorksOnThatSession)
{
    // The order the program runs in: the session prepared and logged in with no main window,
    // then the window built over it, adapted to the user and loading.
    startDemo(QStringLiteral("temsilci"));
    ScriptedLogin login;
    setLoginDialogRunner(login.runner());
    Session session;
    prepareSession(session);
    EXPECT_EQ(session.record().BILGISAYARID(), BilgisayarIdAl());
    EXPECT_EQ(session.bagc.port(), serviceConfig().port);
    ASSERT_TRUE(GirisYap(session));
    EXPECT_EQ(login.runs, 1);
    const qint32 chosen = session.record().CARINO();
    EXPECT_NE(chosen, 0); // the representative's customer choice came with the login

    TForm1 w(session);
    const MainWindowParts ui(w);
    w.startLoads().linkPause = noPause;
    w.setAcilisReklamGoster([this](TForm1 &) { ++advertShows; });
    w.adaptToUserType();
    w.startAfterLogin();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));
    EXPECT_EQ(&w.session(), &session);
    EXPECT_EQ(w.session().record().CARINO(), chosen);
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("TEMSILCI1"));
    EXPECT_FALSE(ui.musteritus->isHidden()); // a representative may switch customers
    EXPECT_TRUE(services.messages.isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(services.exitCodes.isEmpty());
}

TEST_F(StartupTest, StartLoadsFillTheWindowInOrderThenShowTheAdverts)
{
    startDemo(QStringLiteral("bayi"));
    ScriptedLogin login;
    setLoginDialogRunner(login.runner());
    auto w = makeWindow();
    const MainWindowParts ui(*w);
    EXPECT_EQ(w->startLoads().names(),
              (QStringList{"AnaBilgiAl", "KayanYaziAl", "BannerREsimAl", "BannerREsimAlUst", "BannerREsimAlAlt",
                           "AcilisReklamAdetAl", "BalonYaz", "DepartmanDoldur"}));
    // Record the order in which the steps actually start, and on which thread.
    QStringList ran;
    QList<QThread *> threads;
    for (const QString &name : w->startLoads().names()) {
        const StartStep original = w->startLoads().step(name);
        ASSERT_TRUE(original) << name.toStdString();
        w->startLoads().replace(name, StartStep([&ran, &threads, name, original](StepDone done) {
                                    ran << name;
                                    threads << QThread::currentThread();
                                    original(std::move(done));
                                }));
    }
    int advertCountAtShow = -1;
    w->setAcilisReklamGoster([&](TForm1 &f) {
        ++advertShows;
        advertCountAtShow = f.openingAdvertCount();
    });

    w->logInAndStart();
    ASSERT_TRUE(spinUntil([&] { return advertShows == 1; }, 30000));

    EXPECT_EQ(ran, w->startLoads().names());
    // Each step starts on the UI thread once the one before it has ended; the server work runs
    // on workers (the UI thread stayed free: this test's event loop kept turning).
    EXPECT_EQ(threads.count(qApp->thread()), 8);

    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("BAYI1"));
    EXPECT_FALSE(ui.cariadilbl->text().isEmpty());
    EXPECT_TRUE(ui.saticilbl->text().contains(QStringLiteral(" Telefonu: ")));
    EXPECT_FALSE(ui.kayanyazi->text().isEmpty());
    EXPECT_GT(ui.comdepartman->count(), 0);
    EXPECT_EQ(ui.comdepartman->currentIndex(), 0);
    EXPECT_EQ(advertCountAtShow, w->openingAdvertCount());
    EXPECT_EQ(w->openingAdvertCount(), demo.server()->methods().AcilisReklamAdet());
    EXPECT_TRUE(services.messages.isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(services.exitCodes.isEmpty());
    // A dealer of type 3: no customer switch, no reports.
    EXPECT_TRUE(ui.musteritus->isHidden());
    EXPECT_FALSE(ui.R1->isVisible());
}

TEST_F(StartupTest, WithTheServerDownEveryServerLoadShowsTheLinkMessageOnceAndTheWindowStillWorks)
{
    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 deadPort = probe.serverPort();
    probe.close();

    TForm1 w;
    const MainWindowParts ui(w);
    w.startLoads().linkPause = noPause;
    w.session().bagc.setHostName(QStringLiteral("127.0.0.1"));
    w.session().bagc.setPort(QString::number(deadPort));
    w.session().record().setADI(QStringLiteral("BAYI1"));
    ui.comdepartman->addItem(QStringLiteral("ELDEKİ"));
    ui.kayanyazi->setText(QStringLiteral("eski yazı"));
    bool continued = false;
    w.setAcilisReklamGoster([&](TForm1 &) { continued = true; });

    runStartLoads(w);
    // The UI thread stays free while the loads run.
    ui.araedit->setText(QStringLiteral("FREN"));
    ASSERT_TRUE(spinUntil([&] { return continued; }, 60000));

    // Loads 2 to 8 talk to the server: seven messages, all the link check's own.
    EXPECT_EQ(messageTexts(), QStringList(7, kLinkFailedText));
    for (const auto &m : services.messages)
        EXPECT_EQ(m.type, Msg::Error);
    // The header needs no server; the rest stays as it was.
    EXPECT_EQ(ui.kullanicilbl->text(), QStringLiteral("BAYI1"));
    EXPECT_EQ(ui.comdepartman->count(), 1);
    EXPECT_EQ(ui.kayanyazi->text(), QStringLiteral("eski yazı"));
    EXPECT_EQ(w.openingAdvertCount(), 0);
    EXPECT_EQ(ui.araedit->text(), QStringLiteral("FREN"));
    EXPECT_TRUE(services.exitCodes.isEmpty());
}

TEST_F(StartupTest, AnErrorInALoadSkipsNothingAndIsShownAfterTheContinuation)
{
    TForm1 w;
    QStringList ran;
    StartLoads &loads = w.startLoads();
    for (const QString &name : loads.names())
        loads.replace(name, [&ran, name] { ran << name; });
    // The scrolling text and the top strip fail; the banners, counts, balloons and departments
    // after them still load. The same error twice is shown once.
    for (const char *failing : {kKayanYaziAl, kBannerREsimAlUst, kBalonYaz})
        loads.replace(QLatin1String(failing), [&ran, failing] {
            ran << QLatin1String(failing);
            throw std::runtime_error(failing == kKayanYaziAl ? "Kayan yazı okunamadı" : "Sunucu hatası: resim yok");
        });
    int messagesAtContinuation = -1;
    w.setAcilisReklamGoster([&](TForm1 &) { messagesAtContinuation = int(services.messages.size()); });

    runStartLoads(w);
    ASSERT_TRUE(spinUntil([&] { return services.messages.size() == 2; }, 10000));
    spinFor(50);

    EXPECT_EQ(ran, loads.names());
    EXPECT_EQ(messagesAtContinuation, 0) << "the continuation runs before the error box";
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages.at(0).text, QStringLiteral("Kayan yazı okunamadı"));
    EXPECT_EQ(services.messages.at(1).text, QStringLiteral("Sunucu hatası: resim yok"));
}

TEST_F(StartupTest, AMinimisedWindowComesBackMaximisedWhenTheLoadsEnd)
{
    TForm1 w;
    for (const QString &name : w.startLoads().names())
        w.startLoads().replace(name, [] {});
    bool continued = false;
    w.setAcilisReklamGoster([&](TForm1 &) { continued = true; });
    w.showMinimized();
    runStartLoads(w);
    ASSERT_TRUE(spinUntil([&] { return continued; }));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST(StartLoads, DepartmentEntries)
{
    const struct
    {
        QString server;
        QStringList entries;
    } cases[] = {
        {QStringLiteral("FREN|MOTOR"), {"FREN", "MOTOR"}},
        {QStringLiteral("HEPSİ|FREN"), {" ", "FREN"}},
        {QStringLiteral(" HEPSİ\t|FREN|"), {" ", "FREN", ""}},
        {QStringLiteral("HEPSI| FREN "), {"HEPSI", " FREN "}}, // only the dotted İ stands for all
        {QString(), {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(departmentEntries(c.server), c.entries) << c.server.toStdString();
}

TEST_F(StartupTest, RunsRequestedWhileLoadsRunAreRememberedAndRunOnceAfterThem)
{
    TForm1 w;
    StartLoads &loads = w.startLoads();
    QStringList ran;
    // Every step ends a little later, from the event loop, as a server load would.
    for (const QString &name : loads.names())
        loads.replace(name, StartStep([&ran, name](StepDone done) {
                          ran << name;
                          QTimer::singleShot(5, [done] { done(nullptr); });
                      }));
    QStringList ends;
    loads.runAll([&](bool completed) { ends << (completed ? "start" : "start failed"); });
    EXPECT_TRUE(loads.isRunning());
    // Three pushes while the start loads run: one reload afterwards, the newest one.
    for (int i = 0; i < 3; ++i)
        loads.run({QLatin1String(kKayanYaziAl)}, [&ends, i](bool) { ends << QStringLiteral("push %1").arg(i); });
    ASSERT_TRUE(spinUntil([&] { return ends.size() == 2; }));
    spinFor(50);

    EXPECT_EQ(ends, (QStringList{"start", "push 2"}));
    EXPECT_EQ(ran, loads.names() + QStringList{kKayanYaziAl});
    EXPECT_FALSE(loads.isRunning());
}
