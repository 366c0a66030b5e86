#pragma once
// The main window against the reference server running in this process, with a login that
// stands in for the dialog: it asks the server for this machine's account, as the dialog does
// after a correct user name and password, and lets a representative choose a customer.

#include "app/login/login.h"
#include "app/login/loginhooks.h"
#include "app/mainwindow/mainwindow.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "app/startup/serviceconfig.h"
#include "app/startup/startup.h"
#include "account/customerchoice.h"
#include "appserver/server.h"
#include "common/async.h"
#include "common/localtable.h"
#include "common/machineinfo.h"
#include "common/recordingservices.h"
#include "link/callshapes.h"
#include "ui/gridview.h"
#include "basket/basket.h"
#include "catalogue/stocklist.h"

#include "tests/app/inprocessdemo.h"
#include "tests/common/fakemachinefacts.h"
#include "tests/support/eventloop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velkor::test {

inline void noPause(int) {}

// Chooses the first listed customer of the customer choice window once it is open and loaded.
inline void chooseFirstCustomerWhenShown()
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto *w = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        if (!w || w->isBusy())
            return;
        if (w->CARILER().rowCount() == 0) {
            w->sBitBtn2Click(); // "Tüm Carileri Listeler"
            return;
        }
        w->cxGrid1()->setFocus();
        w->Button1->click(); // "Seç" on the focused (first) customer
        poll->deleteLater();
    });
    poll->start();
}

// The stand-in login: the account registered for this machine, the external IP, and for a
// representative the customer choice. Answers false (a cancelled login) when `cancel` is set.
struct ScriptedLogin
{
    bool cancel = false;
    QString externalIp = QStringLiteral("203.0.113.7");
    int runs = 0;

    LoginDialogRunner runner()
    {
        return [this](QWidget *owner, DataSnapConnection &bagc, TSonucBilgisi &sbilgi) {
            ++runs;
            if (cancel)
                return false;
            std::optional<TSonucBilgisi> account;
            DirectCallOnClone(bagc, [&](TServerMethods1Client &c) { account = c.BuyukGetir(sbilgi.BILGISAYARID()); });
            if (!account || !account->Varmi())
                return false;
            const QString machineId = sbilgi.BILGISAYARID();
            sbilgi.Kopyala(*account);
            sbilgi.setBILGISAYARID(machineId);
            sbilgi.setDisip(externalIp);
            if (sbilgi.MusteriTipi() == 1 || sbilgi.MusteriTipi() == 2) {
                chooseFirstCustomerWhenShown();
                Tseccari choice(bagc, KopyaOlustur(sbilgi), owner);
                choice.setLinkPause(noPause);
                choice.SepetSayisiYaz();
                choice.TusSonuclari();
                if (choice.exec() != QDialog::Accepted || !choice.secilen())
                    return false;
                CariyiUygula(sbilgi, *choice.secilen());
            }
            return true;
        };
    }
};

// The real login dialog, typed into the way a person would: user name, password, "Giriş". Its
// settings file goes to a folder of its own; the windows it opens are the application's.
struct TypedLogin
{
    QString userName;
    QString password = QStringLiteral("1234");
    QTemporaryDir folder;
    FakeMachineFacts facts;
    int runs = 0;

    TypedLogin()
    {
        facts.diskSerial = QStringLiteral("DEMO-TEST-DISK");
        facts.folders.insert(UserFolder::RoamingAppData, folder.path());
        facts.folders.insert(UserFolder::LocalAppData, folder.path());
    }
    QString machineId() const { return BilgisayarIdAl(facts); }

    LoginDialogRunner runner()
    {
        return [this](QWidget *, DataSnapConnection &bagc, TSonucBilgisi &sbilgi) {
            ++runs;
            Tgirisform dialog(bagc, sbilgi, nullptr, facts);
            QTimer::singleShot(0, &dialog, [&] {
                QTest::keyClicks(dialog.adi, userName);
                QTest::keyClicks(dialog.sifre, password);
                dialog.Button1->click();
            });
            return dialog.exec() == QDialog::Accepted;
        };
    }
};

// A demo server for one demo user, the configuration pointed at it, and recording services.
class StartupTest : public ::testing::Test
{
protected:
    void startDemo(const QString &who, const QString &machineId = BilgisayarIdAl()) { startWith(demo, who, machineId); }

    // Starts a demo server with `runner` (in process, or the server program) for the demo user
    // `who` and points the configuration at it until the test ends.
    template <class Runner>
    void startWith(Runner &runner, const QString &who, const QString &machineId)
    {
        const std::optional<DemoUser> user = findDemoUser(who);
        ASSERT_TRUE(user);
        QString error;
        ASSERT_TRUE(runner.start(*user, machineId, serviceConfig(), &error)) << error.toStdString();
        saved = serviceConfig();
        setServiceConfig(runner.config());
        configChanged = true;
    }

    std::unique_ptr<TForm1> makeWindow()
    {
        auto w = std::make_unique<TForm1>();
        w->startLoads().linkPause = noPause;
        w->setAcilisReklamGoster([this](TForm1 &) {
            EXPECT_TRUE(QThread::currentThread() == qApp->thread());
            ++advertShows;
        });
        return w;
    }

    void TearDown() override
    {
        setLoginDialogRunner({});
        varsayilanGirisKancalari() = {};
        if (configChanged)
            setServiceConfig(saved);
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &m : services.messages)
            out << m.text;
        return out;
    }

    RecordingServices services;
    InProcessDemo demo;
    ServiceConfig saved;
    bool configChanged = false;
    int advertShows = 0;
};

} // namespace velkor::test
