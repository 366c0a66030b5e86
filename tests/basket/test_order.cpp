// Sending an order from the basket tab against a scripted server: the summary and the choices of
// the confirmation, its checks, what the save sends, and what follows a save, a refusal or an
// error.

#include "basket/basket.h"
#include "ui/gridview.h"
#include "basket/orderconfirmation.h"
#include "common/linkcheck.h"
#include "common/numbers.h"
#include "common/recordingservices.h"
#include "orderserver.h"
#include "link/session.h"
#include "ui/radiogroup.h"

#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::sepetSatiri;

// The confirmation's lists come in the background: waits until none is on its way.
void hazir(TONAYSIP &d)
{
    // EXPECT rather than ASSERT, so a 15 s timeout is recorded but the calling test goes on with a
    // dialog whose lists may still be loading.
    EXPECT_TRUE(test::spinUntil([&] { return !d.isBusy(); }, 15000));
}

// Success text, compared whole, so the save must give exactly this one message.
const QString kGonderildi = QStringLiteral("Siparişiniz Gönderildi !");
// Failure text, matched with contains in AFailedSaveLeavesTheBasketAsItWas, so a longer error
// message that includes it still passes.
const QString kHata = QStringLiteral("Sipariş Göndermede Hata");

class OrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here stops SetUp, so no test body runs against a server that never
        // started.
        ASSERT_TRUE(sunucu.server.started());
        session.bagc.setSettings(sunucu.server.settings());
        session.record().setCARINO(1001);
        session.record().setSirano(42);
        session.record().setADI(QStringLiteral("AHMET YILMAZ"));
        session.record().setCariAdi(QStringLiteral("ÖRNEK OTO & YEDEK PARÇA"));
        sunucu.satirlar = {sepetSatiri(11, 1, 501, 3, 100, 300, 43.5, 51.3),
                           sepetSatiri(12, 0, 502, 2, 10, 20, 0, 3.6)};
        screen = std::make_unique<BasketScreen>(session);
        // The screen's link pauses are replaced by test::noPause, as are those of the dialogs
        // built by onay().
        screen->setLinkPause(test::noPause);
        // Loading before every test fills geneltoplaml, the total that the confirmation's summary
        // repeats.
        yukle();
    }

    void yukle()
    {
        screen->SepetAl();
        // An ASSERT in a helper returns only from yukle, not from the test, so the caller keeps
        // running after a timed-out load.
        ASSERT_TRUE(bekle());
    }
    bool bekle()
    {
        return test::spinUntil([&] { return !screen->isBusy(); }, 15000);
    }

    // Presses "Gönder"; `act` works the confirmation as the user would.
    void gonder(const std::function<void(TONAYSIP &)> &act)
    {
        // Replaces the modal run: shows the dialog, waits for its lists, lets act press its
        // buttons, and hands back result(), so Button1Click sees Accepted only if act's click was
        // accepted. act is captured by copy because the hook outlives this call.
        screen->onayGoster = [this, act](TONAYSIP &d) {
            ++acilan;
            d.show();
            hazir(d);
            act(d);
            return d.result();
        };
        screen->Button1Click();
        // The save runs in the background; the messages come once it has ended.
        EXPECT_TRUE(bekle());
    }
    // Builds a confirmation outside the basket screen, so its delivery and cargo lists can be
    // checked without any save following.
    TONAYSIP onay() { return TONAYSIP(nullptr, session.bagc, {}, session.record(), {}, 0, 0, 0, test::noPause); }

    QStringList mesajlar() const
    {
        QStringList out;
        for (const auto &m : services.messages)
            out << m.text;
        return out;
    }
    // The first item is always the blank " " entry, so an empty firm list reads as {" "}.
    QStringList firmalar(const TONAYSIP &d) const
    {
        QStringList out;
        for (int i = 0; i < d.kargocombo->count(); ++i)
            out << d.kargocombo->itemText(i);
        return out;
    }
    // The same settings on a loopback port with nothing listening, so every call fails to connect
    // and gives kLinkFailedText.
    ConnectionSettings kopukBaglanti() const
    {
        ConnectionSettings s = sunucu.server.settings();
        s.port = QString::number(test::unusedLoopbackPort());
        return s;
    }

    // Tests steer the scripted server through its fields (teslimler, firmaHatasi, kaydetCevabi,
    // kaydetHatasi, kaydetBeklesin) and read what it received (kayitlar, yuklemeler, secimler).
    test::SiparisSunucusu sunucu;
    Session session;
    RecordingServices services;
    std::unique_ptr<BasketScreen> screen;
    // Counts the runs of onayGoster, that is, how many confirmations opened.
    int acilan = 0;
};

TEST_F(OrderTest, TheSaveSendsItsArgumentTableAndTheBasketIsReloaded)
{
    screen->lbluyarbakiye->setText(QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var"));
    const QString pattern = QString::fromLatin1(kMoneyPattern);
    const QString toplam = screen->geneltoplaml->text();
    ASSERT_EQ(toplam, formatNumber(307.8, pattern));

    struct Case
    {
        QString not_, gonderilen;
    } cases[] = {{QStringLiteral("Acil gönderin"), QStringLiteral("\r\nAcil gönderin")},
                 {QString(), QStringLiteral("\r\n")},
                 {QStringLiteral("iki\nsatır"), QStringLiteral("\r\niki\nsatır")}};
    for (const Case &c : cases) {
        const int yuklemeler = sunucu.yuklemeler;
        services.messages.clear();
        gonder([&](TONAYSIP &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Sipariş Onay"));
            // The summary repeats the basket total in all three amount lines.
            EXPECT_EQ(d.Label2->text(),
                      QStringLiteral("Kullanıcı: AHMET YILMAZ\r\n"
                                     "Cari              : ÖRNEK OTO & YEDEK PARÇA\r\n"
                                     "Tutar             : %1\r\n"
                                     "Tek Çekim Tutarı  : %1\r\n"
                                     "Nakit Ödeme Tutarı: %1")
                          .arg(toplam));
            // A fixed-pitch font keeps the padded colons of the summary lined up.
            EXPECT_TRUE(d.Label2->font().fixedPitch());
            EXPECT_EQ(d.Label3->text(), screen->lbluyarbakiye->text());
            EXPECT_TRUE(d.Button3->isHidden() && d.Button4->isHidden());
            // Picking cargo type 0 loads its firms in the background; it has one firm, which is
            // taken at once, so nothing else has to be chosen before confirming.
            d.boxkargo->button(0)->click(); // one firm: chosen at once
            hazir(d);
            d.aciklamagir->setPlainText(c.not_);
            d.Button1->click();
        });
        // takeFirst empties kayitlar, so the next case again expects exactly one save.
        ASSERT_EQ(sunucu.kayitlar.size(), 1) << c.not_.toStdString();
        const test::SiparisSunucusu::Kayit k = sunucu.kayitlar.takeFirst();
        EXPECT_EQ(k.bb.value(QStringLiteral("FCARINO")).toInt(), 1001);
        EXPECT_EQ(k.bb.value(QStringLiteral("FSirano")).toInt(), 42);
        EXPECT_EQ(k.carino, 1001);
        EXPECT_EQ(k.teslim, 2) << "the second delivery type is preselected";
        EXPECT_EQ(k.kargo, 10);
        EXPECT_EQ(k.aciklama, c.gonderilen);
        EXPECT_EQ(k.verenid, 42);
        EXPECT_EQ(k.kargoyeni, 7);
        EXPECT_EQ(k.ekindirim, 0.0);
        EXPECT_TRUE(k.ebilgi.isEmpty());
        ASSERT_EQ(mesajlar(), QStringList{kGonderildi});
        EXPECT_EQ(services.messages.first().type, Msg::Information);
        // The reload after a save runs in the background, so it is waited for before the load
        // count is compared.
        ASSERT_TRUE(bekle());
        EXPECT_EQ(sunucu.yuklemeler, yuklemeler + 1) << "the basket is loaded again";
    }
}

TEST_F(OrderTest, ConfirmingChecksDeliveryCargoTypeAndFirmInOrder)
{
    gonder([&](TONAYSIP &d) {
        struct Step
        {
            std::function<void()> choose;
            QString warning;
        } steps[] = {
            {[&] { d.teslimbox->setItemIndex(-1); }, QStringLiteral("Lütfen Teslim Durumu Seçiniz !")},
            {[&] { d.teslimbox->button(0)->click(); }, QStringLiteral("Lütfen Kargo Türünü Seçiniz !")},
            // Two firms: the blank entry stays until the user picks one.
            {[&] { d.boxkargo->button(1)->click(); }, QStringLiteral("Lütfen Kargo  Seçiniz !")},
        };
        for (const Step &s : steps) {
            services.messages.clear();
            s.choose();
            hazir(d);
            d.Button1->click();
            ASSERT_EQ(mesajlar(), QStringList{s.warning});
            EXPECT_EQ(services.messages.first().type, Msg::Warning);
            EXPECT_NE(d.result(), QDialog::Accepted) << "the dialog stays";
        }
        // After the firm warning, focus is on kargocombo.
        EXPECT_EQ(d.focusWidget(), d.kargocombo) << "the firm list takes the focus";

        // Index 2 is YAVAŞ, the second firm of cargo type 1 (index 0 is the blank entry); its
        // warning appears as soon as it is chosen.
        d.kargocombo->setCurrentIndex(2);
        EXPECT_EQ(d.uyarikargo->text(), QStringLiteral("Geç gelir."));
        services.messages.clear();
        d.Button1->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Accepting through the normal confirm path yields sNormal from Sonuc().
        EXPECT_EQ(d.Sonuc(), sNormal);
    });
    ASSERT_EQ(sunucu.kayitlar.size(), 1);
    EXPECT_EQ(sunucu.kayitlar.first().teslim, 1);
    EXPECT_EQ(sunucu.kayitlar.first().kargo, 20);
    EXPECT_EQ(sunucu.kayitlar.first().kargoyeni, 9);
}

TEST_F(OrderTest, DeliveryPreselectionFollowsTheListAndFirmsTheirCount)
{
    struct Case
    {
        int deliveries, preselected;
    } cases[] = {{3, 1}, {2, 1}, {1, 0}, {0, -1}};
    for (const Case &c : cases) {
        sunucu.teslimler.clear();
        for (int i = 0; i < c.deliveries; ++i)
            sunucu.teslimler.append({i + 1, QStringLiteral("T%1").arg(i + 1)});
        TONAYSIP d = onay();
        hazir(d);
        EXPECT_EQ(d.teslimbox->count(), c.deliveries);
        EXPECT_EQ(d.teslimbox->itemIndex(), c.preselected) << c.deliveries;
        // There are two cargo types whatever the delivery count, and neither is chosen in advance.
        EXPECT_EQ(d.boxkargo->count(), 2);
        EXPECT_EQ(d.boxkargo->itemIndex(), -1) << "no cargo type is preselected";
    }

    TONAYSIP d = onay();
    hazir(d);
    // Before a cargo type is chosen, the firm list holds only the blank entry.
    EXPECT_EQ(firmalar(d), QStringList{QStringLiteral(" ")});
    d.boxkargo->button(1)->click();
    hazir(d);
    EXPECT_EQ(firmalar(d), (QStringList{QStringLiteral(" "), QStringLiteral("HIZLI"), QStringLiteral("YAVAŞ")}));
    EXPECT_EQ(d.kargocombo->currentIndex(), 0);
    EXPECT_TRUE(d.uyarikargo->text().isEmpty());
    d.kargocombo->setCurrentIndex(2);
    EXPECT_EQ(d.uyarikargo->text(), QStringLiteral("Geç gelir."));

    d.boxkargo->button(0)->click();

    hazir(d);
    EXPECT_EQ(firmalar(d), (QStringList{QStringLiteral(" "), QStringLiteral("TEK KARGO")}));
    // Switching to a type with one firm selects it and shows that firm's warning, replacing
    // YAVAŞ's.
    EXPECT_EQ(d.kargocombo->currentIndex(), 1) << "a single firm is chosen";
    EXPECT_EQ(d.uyarikargo->text(), QStringLiteral("Pazar dağıtım yok."));
}

TEST_F(OrderTest, FirmsOfATypeThatCannotBeLoadedAreNotKeptFromTheTypeBefore)
{
    TONAYSIP d = onay();
    hazir(d);
    d.boxkargo->button(1)->click();
    hazir(d);
    d.kargocombo->setCurrentIndex(1);

    // The server raises for the next type.
    sunucu.firmaHatasi = QStringLiteral("Kargo tablosu kilitli");
    // Firm loading fails on the server: the list falls back to the blank entry instead of keeping
    // type 1's firms.
    d.boxkargo->button(0)->click();
    hazir(d);
    ASSERT_EQ(mesajlar().size(), 1);
    EXPECT_TRUE(mesajlar().first().contains(QStringLiteral("Kargo tablosu kilitli")));
    EXPECT_EQ(firmalar(d), QStringList{QStringLiteral(" ")});

    // The link is down for the next one.
    sunucu.firmaHatasi.clear();
    d.boxkargo->button(1)->click();
    hazir(d);
    d.kargocombo->setCurrentIndex(1);
    // The link goes down before the next firm load, so the load fails and the warning of the
    // earlier choice is cleared too.
    session.bagc.setSettings(kopukBaglanti());
    services.messages.clear();
    d.boxkargo->button(0)->click();
    hazir(d);
    EXPECT_EQ(mesajlar(), QStringList{kLinkFailedText});
    EXPECT_EQ(firmalar(d), QStringList{QStringLiteral(" ")});
    EXPECT_TRUE(d.uyarikargo->text().isEmpty());

    services.messages.clear();
    // Only the blank firm is left, so confirming stops at the firm check.
    d.Button1->click();
    EXPECT_EQ(mesajlar(), QStringList{QStringLiteral("Lütfen Kargo  Seçiniz !")});
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(OrderTest, WithTheLinkDownTheDialogOpensEmptyAndCannotBeConfirmed)
{
    session.bagc.setSettings(kopukBaglanti());
    // The dialog still opens with the link down: its lists load empty, and confirming then fails
    // at the delivery check.
    gonder([&](TONAYSIP &d) {
        EXPECT_EQ(d.teslimbox->count(), 0);
        EXPECT_EQ(d.boxkargo->count(), 0);
        d.Button1->click();
    });
    EXPECT_EQ(acilan, 1);
    // Two messages: the link failure from loading the lists, then the first check's warning.
    EXPECT_EQ(mesajlar(), (QStringList{kLinkFailedText, QStringLiteral("Lütfen Teslim Durumu Seçiniz !")}));
    EXPECT_TRUE(sunucu.kayitlar.isEmpty());
}

TEST_F(OrderTest, WhileTheSaveRunsTheWindowAnswersAndASecondPressSendsNothing)
{
    // The server holds the save, so Button1Click returns to the test while the order is still on
    // its way.
    sunucu.kaydetBeklesin = true;
    screen->onayGoster = [this](TONAYSIP &d) {
        ++acilan;
        d.show();
        hazir(d);
        d.boxkargo->button(0)->click();
        hazir(d);
        d.Button1->click();
        return d.result();
    };
    screen->Button1Click();
    // Back on the UI thread with the server still holding the save.
    EXPECT_TRUE(screen->isBusy());
    EXPECT_FALSE(screen->Button1->isEnabled());
    EXPECT_FALSE(screen->grid()->isEnabled());
    // Pressed again while busy: no second confirmation opens and no message is shown.
    screen->Button1Click();
    EXPECT_EQ(acilan, 1) << "a second press while the order is on its way opens nothing";
    EXPECT_TRUE(mesajlar().isEmpty());

    // Releasing the hold lets the held save finish, after which the button and the grid are
    // enabled again.
    sunucu.kaydetBeklesin = false;
    ASSERT_TRUE(bekle());
    EXPECT_EQ(sunucu.kayitlar.size(), 1);
    EXPECT_EQ(mesajlar(), QStringList{kGonderildi});
    EXPECT_TRUE(screen->Button1->isEnabled());
    EXPECT_TRUE(screen->grid()->isEnabled());
}

TEST_F(OrderTest, AFailedSaveLeavesTheBasketAsItWas)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QStringList messages;
    } cases[] = {
        {"the server answers false", [&] { sunucu.kaydetCevabi = false; }, {kHata}},
        {"the server raises",
         [&] { sunucu.kaydetHatasi = QStringLiteral("Sipariş tablosu dolu"); },
         {QStringLiteral("Sipariş tablosu dolu")}},
        {"the link is down at the save", [&] { session.bagc.setSettings(kopukBaglanti()); }, {kLinkFailedText, kHata}},
    };
    for (const Case &c : cases) {
        services.messages.clear();
        const int yuklemeler = sunucu.yuklemeler;
        gonder([&](TONAYSIP &d) {
            d.boxkargo->button(0)->click();
            hazir(d);
            // Arranged after the firm is chosen, so the lists load from a working server and only
            // the save meets the failure.
            c.arrange();
            d.Button1->click();
        });
        QStringList got = mesajlar();
        ASSERT_EQ(got.size(), c.messages.size()) << c.what;
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got.at(i).contains(c.messages.at(i))) << c.what << ": " << got.at(i).toStdString();
        EXPECT_EQ(services.messages.last().type, Msg::Error) << c.what;
        // Gives a reload time to show up before the load count is compared.
        test::spinFor(50);
        EXPECT_EQ(sunucu.yuklemeler, yuklemeler) << c.what << ": the basket is not loaded again";
        EXPECT_EQ(screen->table().rowCount(), 2) << c.what;
        // Back to a working server for the next case.
        sunucu.kaydetCevabi = true;
        sunucu.kaydetHatasi.clear();
        session.bagc.setSettings(sunucu.server.settings());
    }
}

TEST_F(OrderTest, NothingTickedOpensNoConfirmation)
{
    // Field 1 is the tick, so every line is unticked; the basket is then loaded again.
    for (auto &satir : sunucu.satirlar)
        satir[1] = 0;
    yukle();
    gonder([](TONAYSIP &) {});
    EXPECT_EQ(acilan, 0);
    ASSERT_EQ(mesajlar(), QStringList{QStringLiteral("Gönderilecek Parça Yok ")});
    EXPECT_EQ(services.messages.first().type, Msg::Warning);

    // An empty basket gives the same warning as one with no ticks.
    sunucu.satirlar.clear();
    yukle();
    services.messages.clear();
    gonder([](TONAYSIP &) {});
    EXPECT_EQ(acilan, 0);
    EXPECT_EQ(mesajlar(), QStringList{QStringLiteral("Gönderilecek Parça Yok ")});
}

TEST_F(OrderTest, SendingWaitsForTicksStillOnTheirWay)
{
    QList<std::pair<int, int>> secimlerAcilirken;
    screen->Button4Click(); // tick all: two calls on their way
    gonder([&](TONAYSIP &d) {
        // secimler is read under the server's mutex, because the server records ticks outside the
        // UI thread.
        QMutexLocker lock(&sunucu.mutex);
        secimlerAcilirken = sunucu.secimler;
        d.Button2->click(); // "Vazgeç"
    });
    ASSERT_TRUE(test::spinUntil([&] { return acilan == 1; }, 15000));
    // Both ticks had reached the server before the confirmation opened, so sending waited for
    // them.
    EXPECT_EQ(secimlerAcilirken, (QList<std::pair<int, int>>{{11, 1}, {12, 1}}));
    EXPECT_TRUE(sunucu.kayitlar.isEmpty()) << "cancelled: nothing is sent";
    EXPECT_TRUE(mesajlar().isEmpty());
}

} // namespace
} // namespace velkor
