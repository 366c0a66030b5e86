// The overdue warning under the basket and the card-payment tab against a scripted server.

#include "account/accountwarning.h"
#include "account/cardpayment.h"
#include "common/recordingservices.h"
#include "link/session.h"

#include "dbx/servererror.h"
#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/scriptedserver.h"

#include <QLabel>
#include <QMutex>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

// A scripted server for the two calls: CariVadeGunGecmismiBul answers from the uyarilar and
// bekleme queues one entry per call, and CariDurumVer returns durum or raises. The mutex guards
// the queues and the customer list, which the handlers and the test body both touch.
struct DurumSunucusu
{
    test::ScriptedServer server;
    QMutex mutex;
    QStringList uyarilar; // answers of CariVadeGunGecmismiBul, in turn; "!" raises
    QList<int> bekleme;   // milliseconds each answer waits, in turn
    // What CariDurumVer returns while durumHatasi is false.
    QString durum = QStringLiteral("1.250,00 TL (B)");
    bool durumHatasi = false;
    // The customer number of each call, in the order calls arrived.
    QList<int> sorulanCariler;

    DurumSunucusu()
    {
        // The answer and delay are taken under the lock, but the sleep is outside it, so a second
        // call can take its own answer while the first still waits.
        server.serve(QStringLiteral("CariVadeGunGecmismiBul"), [this](dbx::CallContext &ctx) {
            QString cevap;
            int ms = 0;
            {
                QMutexLocker lock(&mutex);
                sorulanCariler << int(ctx.toInt(0));
                // An empty queue answers an empty text, which the tests treat as nothing overdue.
                cevap = uyarilar.isEmpty() ? QString() : uyarilar.takeFirst();
                ms = bekleme.isEmpty() ? 0 : bekleme.takeFirst();
            }
            QThread::msleep(ms);
            if (cevap == QStringLiteral("!"))
                throw dbx::ServerError(QStringLiteral("Vade tablosu okunamadı"));
            ctx.setReturn(cevap);
        });
        server.serve(QStringLiteral("CariDurumVer"), [this](dbx::CallContext &ctx) {
            QMutexLocker lock(&mutex);
            sorulanCariler << int(ctx.toInt(0));
            if (durumHatasi)
                throw dbx::ServerError(QStringLiteral("Cari bulunamadı"));
            ctx.setReturn(durum);
        });
    }

    // The same settings on an unused loopback port, so every call fails to connect.
    ConnectionSettings kopuk() const
    {
        ConnectionSettings s = server.settings();
        s.port = QString::number(test::unusedLoopbackPort());
        return s;
    }
};

class AccountWarningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sunucu.server.started());
        session.bagc.setSettings(sunucu.server.settings());
        // The name holds '&' and Turkish letters, which the card page's address must encode.
        session.record().setCARINO(1001);
        session.record().setCariAdi(QStringLiteral("ÖZ & OĞUL OTO YEDEK"));
        uyari.setLinkPause(test::noPause);
    }

    // Starts one check per answer at once and waits for all of them.
    void bak(int checks = 1)
    {
        // All checks start at once; the wait lasts until none is running, up to 20 s.
        for (int i = 0; i < checks; ++i)
            uyari.CariBakiyeUyariBak();
        ASSERT_TRUE(test::spinUntil([&] { return uyari.running() == 0; }, 20000));
    }

    DurumSunucusu sunucu;
    Session session;
    RecordingServices services;
    QLabel lbluyarbakiye;
    // Members are built in declaration order, so the session and label exist before the warning
    // that takes them.
    CariBakiyeUyarisi uyari{session, &lbluyarbakiye};
};

TEST_F(AccountWarningTest, TheServersTextIsShownAnErrorOrAnUnreachableServerKeepsIt)
{
    struct Step
    {
        const char *what;
        QString answer; // "!" raises
        bool linkDown;
        QString label;
    } steps[] = {
        {"overdue", QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var"), false,
         QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var")},
        {"server down", QString(), true, QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var")},
        {"nothing overdue", QString(), false, QString()},
        {"overdue again", QStringLiteral("Vade aşımı"), false, QStringLiteral("Vade aşımı")},
        // A passing fault of the check keeps the last known warning.
        {"the call raises", QStringLiteral("!"), false, QStringLiteral("Vade aşımı")},
    };
    for (const Step &s : steps) {
        // Each step switches between the live and unreachable server and queues exactly one
        // answer.
        session.bagc.setSettings(s.linkDown ? sunucu.kopuk() : sunucu.server.settings());
        sunucu.uyarilar = {s.answer};
        bak();
        EXPECT_EQ(lbluyarbakiye.text(), s.label) << s.what;
    }
    EXPECT_TRUE(services.messages.isEmpty()) << "the check is silent";
    // Four asks, not five: the step with the server down never reaches it.
    EXPECT_EQ(sunucu.sorulanCariler, (QList<int>{1001, 1001, 1001, 1001}));
}

TEST_F(AccountWarningTest, TheCheckThatFinishesLastSetsTheText)
{
    // The first check answers late, the second at once: the first one's text stays.
    sunucu.uyarilar = {QStringLiteral("GEÇ"), QStringLiteral("ERKEN")};
    // The first call waits 400 ms, the second answers at once.
    sunucu.bekleme = {400, 0};
    uyari.CariBakiyeUyariBak();
    // The second check starts only after the first has taken its answer, so "GEÇ" surely goes to
    // the first call and arrives last.
    ASSERT_TRUE(test::spinUntil([&] {
        QMutexLocker lock(&sunucu.mutex);
        return sunucu.uyarilar.size() == 1;
    }));
    uyari.CariBakiyeUyariBak();
    ASSERT_TRUE(test::spinUntil([&] { return uyari.running() == 0; }, 20000));
    EXPECT_EQ(lbluyarbakiye.text(), QStringLiteral("GEÇ"));
}

TEST_F(AccountWarningTest, APreviousCustomersCheckNeverReachesTheLabel)
{
    // Customer 1001's check answers late; meanwhile the session acts for 1002, whose warning goes.
    lbluyarbakiye.setText(QStringLiteral("1001'in uyarısı"));
    sunucu.uyarilar = {QStringLiteral("1001 vadesi geçmiş")};
    sunucu.bekleme = {400};
    uyari.CariBakiyeUyariBak();
    // An empty queue means the late call is in flight.
    ASSERT_TRUE(test::spinUntil([&] {
        QMutexLocker lock(&sunucu.mutex);
        return sunucu.uyarilar.isEmpty();
    }));
    session.setCustomer({1002, QStringLiteral("120.02"), QStringLiteral("İKİNCİ CARİ")});
    // The label is cleared at once on the switch, and the late answer for 1001 must not write into
    // it.
    uyari.cariDegisti();
    EXPECT_EQ(lbluyarbakiye.text(), QString());
    ASSERT_TRUE(test::spinUntil([&] { return uyari.running() == 0; }, 20000));
    EXPECT_EQ(lbluyarbakiye.text(), QString());
}

class CardPaymentTest : public AccountWarningTest
{
protected:
    void SetUp() override
    {
        AccountWarningTest::SetUp();
        ss.setLinkPause(test::noPause);
        // The path is given with spaces and a newline around it; the expected start below uses it
        // trimmed.
        ss.chromeYolu = [this] { return chrome; };
        QObject::connect(&ss, &CardPaymentScreen::stockPageRequested, [this] { ++stokSayfasi; });
        QObject::connect(&ss, &CardPaymentScreen::handled, [this] { ++islenen; });
    }

    CardPaymentScreen ss{session};
    QString chrome = QStringLiteral("  /opt/google/chrome/chrome \n");
    int stokSayfasi = 0;
    int islenen = 0; // shows handled
};

TEST_F(CardPaymentTest, ShowingTheTabOpensThePaymentPageMaximisedWithTheEncodedAddress)
{
    ss.show();
    ASSERT_TRUE(test::spinUntil([&] { return !services.startedMaximised.isEmpty(); }));
    // The '&' in the name is sent as %26 and spaces as %20, so the name cannot split the query.
    const QString adres = QStringLiteral(
        "https://127.0.0.1/zelvankart.html?carino=1001&sube=MERKEZ&firmasi=%C3%96Z%20%26%20O%C4%9EUL%20OTO%20YEDEK"
        "&bakiye=1.250%2C00%20TL%20%28B%29");
    // One maximised start with two arguments: the trimmed browser path and the address.
    EXPECT_EQ(services.startedMaximised, (QList<QStringList>{{QStringLiteral("/opt/google/chrome/chrome"), adres}}))
        << "the address is the only argument";
    EXPECT_TRUE(services.started.isEmpty());
    EXPECT_TRUE(services.opened.isEmpty());
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(stokSayfasi, 0);
}

TEST_F(CardPaymentTest, TheCustomerNameReachesThePageAsWritten)
{
    // Whatever the name holds, the page reads back exactly that name and the same other values.
    const QString names[] = {QStringLiteral("%100 YERLİ OTO"), QStringLiteral("A%26B & OĞUL"),
                             QStringLiteral("ÖZ+OĞUL=OTO #1")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        session.record().setCariAdi(name);
        services.startedMaximised.clear();
        // Hiding and showing again opens the page again for each name.
        ss.hide();
        ss.show();
        ASSERT_TRUE(test::spinUntil([&] { return !services.startedMaximised.isEmpty(); }));
        // Parsed in strict mode and read back fully decoded, each value must equal what was sent.
        const QUrlQuery query(QUrl(services.startedMaximised.first().value(1), QUrl::StrictMode));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("firmasi"), QUrl::FullyDecoded), name);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("bakiye"), QUrl::FullyDecoded), sunucu.durum);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("carino")), QStringLiteral("1001"));
    }
}

TEST_F(CardPaymentTest, WithoutChromeItWarnsAndStays)
{
    // A path of only blanks counts as no browser.
    chrome = QStringLiteral("   ");
    ss.ssShow();
    // handled is emitted once the background status has arrived.
    ASSERT_TRUE(test::spinUntil([&] { return islenen == 1; })); // the status comes in the background
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().text,
              QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"));
    EXPECT_EQ(services.messages.first().type, Msg::Warning);
    EXPECT_TRUE(services.startedMaximised.isEmpty());
    EXPECT_TRUE(services.started.isEmpty() && services.opened.isEmpty()) << "no other browser is tried";
    EXPECT_EQ(stokSayfasi, 0);
}

TEST_F(CardPaymentTest, WithoutAStatusItSaysSoAndGoesBackToTheStockTab)
{
    // Three ways to get no status; the arrangements are not undone, so later cases also carry the
    // earlier ones.
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"an empty status", [&] { sunucu.durum.clear(); }},
        {"the call raises", [&] { sunucu.durumHatasi = true; }},
        {"the server is down", [&] { session.bagc.setSettings(sunucu.kopuk()); }},
    };
    for (const Case &c : cases) {
        services.messages.clear();
        stokSayfasi = 0;
        c.arrange();
        // The count is taken before the call, so the wait looks for exactly one more handled.
        const int once = islenen;
        ss.ssShow();
        ASSERT_TRUE(test::spinUntil([&] { return islenen == once + 1; }, 20000)) << c.what;
        ASSERT_EQ(services.messages.size(), 1) << c.what;
        EXPECT_EQ(services.messages.first().text, QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"))
            << c.what;
        EXPECT_EQ(services.messages.first().type, Msg::Error) << c.what;
        // The stock tab is asked for once, and no browser is started.
        EXPECT_EQ(stokSayfasi, 1) << c.what;
        EXPECT_TRUE(services.startedMaximised.isEmpty()) << c.what;
    }
}

} // namespace
} // namespace velkor
