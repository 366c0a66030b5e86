// The mail and password-change windows: the message's comma text, the checks before a send, what
// the reference server receives, and a window that outlives its send.
#include "appserver/recordjson.h"
#include "appserver/records.h"
#include "appserver/store.h"
#include "common/commatext.h"
#include "common/linkcheck.h"
#include "common/recordingservices.h"
#include "notices/mailform.h"
#include "notices/passwordrequest.h"
#include "link/connection.h"

#include "tests/support/eventloop.h"
#include "tests/support/linkdown.h"
#include "tests/support/referenceserver.h"
#include "tests/support/scriptedserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

// CommaText quotes a line that holds a space, comma, quote or tab, doubling any quote inside it.
// An empty line becomes an empty field, and an empty list gives an empty text.
TEST(MailText, LinesAreJoinedByCommasAndQuotedWhenTheyMustBe)
{
    const struct
    {
        QStringList lines;
        QString expected;
    } cases[] = {
        {{"Merhaba dünya", "Teşekkürler"}, "\"Merhaba dünya\",Teşekkürler"},
        {{"Tek"}, "Tek"},
        {{"fren,balata"}, "\"fren,balata\""},
        {{"5\" jant"}, "\"5\"\" jant\""},
        {{"sekme\tvar"}, "\"sekme\tvar\""},
        {{"ŞĞÜÇÖİı€"}, "ŞĞÜÇÖİı€"}, // letters of any script are no reason to quote
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommaText(c.lines), c.expected) << c.lines.join('|').toStdString();
}

// memoLines splits on \n and \r\n and drops only the empty tail after one final break, so
// "bir\n\n" keeps one blank line. Empty text has no lines.
TEST(MailText, TheMemoCountsLinesAsTheUserEndsThem)
{
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {"bir", {"bir"}},
        {"bir\niki", {"bir", "iki"}},
        {"bir\r\niki\r\n", {"bir", "iki"}}, // a final line break starts no line
        {"bir\n\niki", {"bir", "", "iki"}}, // a blank line inside is kept
        {"bir\n\n", {"bir", ""}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memoLines(c.text), c.lines) << c.text.toStdString();
}

// The last mail the reference server stored: its kind, machine, subject and fields.
struct StoredMail
{
    // These are the kind, idsi and baslik columns; govde is the parsed JSON body.
    QString kind, idsi, baslik;
    QJsonObject govde;
};

class ReferenceMail : public test::SharedReferenceServer
{
protected:
    // This reads the newest row by id and returns empty fields when the table has no rows.
    StoredMail lastMail()
    {
        QSqlQuery q = reference().store().exec(
            QStringLiteral("SELECT kind, idsi, baslik, govde FROM mails ORDER BY id DESC LIMIT 1"));
        StoredMail m;
        if (q.next())
            m = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object()};
        return m;
    }
    // The row count lets tests show that nothing new was stored.
    int mailCount() { return reference().store().scalar(QStringLiteral("SELECT count(*) FROM mails")).toInt(); }

    RecordingServices services;
    DataSnapConnection bagc{settings()};
};

// The mail is sent with subject and message as typed. The customer's details come from the record
// fetched by the machine id.
TEST_F(ReferenceMail, TheMailCarriesTheCustomerDetailsAndTheMessageAsCommaText)
{
    const TSonucBilgisi bilgi = dealer();
    ASSERT_FALSE(bilgi.BILGISAYARID().isEmpty());
    const std::optional<TMobilCariBilgisi> cari = client().MobilCariBilgisiGetir(0, bilgi.BILGISAYARID());
    ASSERT_TRUE(cari.has_value());

    Tmailform w;
    w.Ac(bagc, bilgi);
    w.show();
    w.baslik->setText(QStringLiteral(" Sipariş hakkında "));
    w.konu->setPlainText(QStringLiteral("Merhaba dünya\nFren, balata\n\nTeşekkürler\n"));
    // The send button stays disabled while the send runs and comes back once it ends.
    w.Button2Click();
    EXPECT_FALSE(w.Button2->isEnabled());
    ASSERT_TRUE(test::spinUntil([&] { return w.Button2->isEnabled(); }));

    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Mail Gönderildi !"));
    EXPECT_EQ(services.messages[0].type, Msg::Information);
    EXPECT_TRUE(w.isVisible()); // ready for the next mail

    const StoredMail m = lastMail();
    EXPECT_EQ(m.kind, QStringLiteral("mesaj"));
    EXPECT_EQ(m.idsi, bilgi.BILGISAYARID());
    EXPECT_EQ(m.baslik, QStringLiteral(" Sipariş hakkında ")); // as typed
    // The memo gives four lines, since the final break is dropped. The first two are quoted for a
    // space and a comma, and the blank line becomes the empty field between the commas.
    EXPECT_EQ(m.govde.value("konu").toString(), QStringLiteral("\"Merhaba dünya\",\"Fren, balata\",,Teşekkürler"));
    EXPECT_EQ(m.govde.value("firmaadi").toString(), cari->CARIADI());
    EXPECT_EQ(m.govde.value("adres1").toString(), cari->ADRES1());
    EXPECT_EQ(m.govde.value("telefon").toString(), cari->TEL1());
    EXPECT_EQ(m.govde.value("vn").toString(), cari->VERGINO());
    EXPECT_EQ(m.govde.value("kullaniciadi").toString(), cari->KULLANICIADI());
    EXPECT_EQ(m.govde.value("mail").toString(), cari->MAIL());
    // kargoambar goes as an empty string.
    EXPECT_EQ(m.govde.value("kargoambar").toString(), QString());
}

// A subject or message of blanks only counts as empty. The subject is checked first, so when both
// are empty the subject warning wins.
TEST_F(ReferenceMail, ABlankSubjectOrMessageIsAskedForAndNothingIsSent)
{
    const struct
    {
        QString baslik, konu, warning;
        const char *focused;
    } cases[] = {
        {"   ", "Merhaba", "Lütfen Başlık Giriniz !", "baslik"},
        {"Konu", "  \n\n \t\n", "Lütfen Konu Giriniz !", "konu"},
        {"", "", "Lütfen Başlık Giriniz !", "baslik"},
    };
    const int before = mailCount();
    for (const auto &c : cases) {
        services.messages.clear();
        Tmailform w;
        w.Ac(bagc, dealer());
        w.show();
        w.baslik->setText(c.baslik);
        w.konu->setPlainText(c.konu);
        // Focus starts on the button, so the focused edit after the click shows which field the
        // check picked.
        w.Button2->setFocus();
        w.Button2Click();
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].text, c.warning);
        EXPECT_EQ(services.messages[0].type, Msg::Warning);
        EXPECT_EQ(w.focusWidget()->objectName(), QLatin1String(c.focused));
        EXPECT_TRUE(w.Button2->isEnabled());
    }
    // A 100 ms wait lets any late send reach the server before the count is compared.
    test::spinFor(100);
    EXPECT_EQ(mailCount(), before);
}

// The window is filled first from bilgi and then, after its fetch, from the customer record. The
// send stores every edit exactly as typed.
TEST_F(ReferenceMail, ThePasswordRequestIsPrefilledAndSendsTheEditsAsTyped)
{
    const TSonucBilgisi bilgi = dealer();
    const std::optional<TMobilCariBilgisi> cari = client().MobilCariBilgisiGetir(0, bilgi.BILGISAYARID());
    ASSERT_TRUE(cari.has_value());

    Tkullanicikayit w;
    w.Ac(bagc, bilgi);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    EXPECT_EQ(w.lblid->text(), QStringLiteral("Bilgisayar ID: ") + bilgi.BILGISAYARID());
    // Name and company come from bilgi straight away; the address fields appear once the fetch is
    // no longer busy.
    EXPECT_EQ(w.kullaniciadi->text(), bilgi.ADI());
    EXPECT_EQ(w.firmaadi->text(), bilgi.CariAdi());
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    EXPECT_EQ(w.adres1->text(), cari->ADRES1());
    EXPECT_EQ(w.adres2->text(), cari->ADRES2());
    EXPECT_EQ(w.ilce->text(), cari->ILCE());
    EXPECT_EQ(w.sehir->text(), cari->SEHIR());
    EXPECT_EQ(w.telefon->text(), cari->TEL1());
    EXPECT_EQ(w.fax->text(), cari->FAX1());
    EXPECT_EQ(w.vd->text(), cari->VERGIDAIRESI());
    EXPECT_EQ(w.vn->text(), cari->VERGINO());
    EXPECT_TRUE(w.yetkili->text().isEmpty());
    EXPECT_TRUE(w.sifre->text().isEmpty());
    EXPECT_TRUE(w.mail->text().isEmpty());

    // The optional edits may stay empty; texts go as typed, blanks included.
    for (QLineEdit *e : {w.adres2, w.fax, w.vd, w.vn, w.kargoambar})
        e->clear();
    w.yetkili->setText(QStringLiteral(" Ayşe Yılmaz "));
    w.sifre->setText(QStringLiteral("yeni şifre"));
    w.mail->setText(QStringLiteral("ayse@example.test"));
    w.Button2Click();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("İsteğiniz Gönderildi!"));
    EXPECT_EQ(services.messages[0].type, Msg::Information);
    EXPECT_TRUE(w.isVisible());

    const StoredMail m = lastMail();
    EXPECT_EQ(m.kind, QStringLiteral("kayit"));
    EXPECT_EQ(m.idsi, bilgi.BILGISAYARID());
    EXPECT_EQ(m.baslik, QStringLiteral("Şifre Değiştirme İsteği"));
    // firmaadi comes from bilgi.CariAdi, not from the fetched record. All 14 keys are stored, and
    // the cleared edits go as empty strings.
    const QJsonObject expected{{"firmaadi", bilgi.CariAdi()},
                               {"adres1", cari->ADRES1()},
                               {"adres2", ""},
                               {"ilce", cari->ILCE()},
                               {"sehir", cari->SEHIR()},
                               {"telefon", cari->TEL1()},
                               {"fax", ""},
                               {"vd", ""},
                               {"vn", ""},
                               {"yetkili", " Ayşe Yılmaz "},
                               {"kullaniciadi", bilgi.ADI()},
                               {"sifre", "yeni şifre"},
                               {"mail", "ayse@example.test"},
                               {"kargoambar", ""}};
    EXPECT_EQ(m.govde, expected);
}

TEST_F(ReferenceMail, ThePasswordRequestStopsAtTheFirstEmptyRequiredEdit)
{
    Tkullanicikayit w;
    w.Ac(bagc, dealer());
    w.show();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    const int before = mailCount();

    // Every required edit in turn is the only blank one: its own warning, its own focus.
    const QList<Tkullanicikayit::Zorunlu> zorunlu = w.zorunluAlanlar();
    const QStringList warnings{"Firma Adı boş olamaz !",  "Adres boş olamaz !",    "İlçe Adı boş olamaz !",
                               "Şehir Adı boş olamaz !",  "Telefon  boş olamaz !", "Yetkili  boş olamaz !",
                               "Kullanıcı  boş olamaz !", "Şifre  boş olamaz !",   "Mail  boş olamaz !"};
    ASSERT_EQ(zorunlu.size(), warnings.size());
    const QStringList order{"firmaadi", "adres1",       "ilce",  "sehir", "telefon",
                            "yetkili",  "kullaniciadi", "sifre", "mail"};
    for (int i = 0; i < zorunlu.size(); ++i) {
        // All edits are filled and then one is set to blanks, which count as empty.
        for (const auto &z : zorunlu)
            z.edit->setText(QStringLiteral("dolu"));
        zorunlu[i].edit->setText(QStringLiteral("  "));
        services.messages.clear();
        w.Button2Click();
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].text, warnings[i]);
        EXPECT_EQ(services.messages[0].type, Msg::Warning);
        EXPECT_EQ(w.focusWidget(), zorunlu[i].edit);
        EXPECT_EQ(zorunlu[i].edit->objectName(), order[i]);
    }

    // Two blank ones: only the first is named.
    for (const auto &z : zorunlu)
        z.edit->setText(QStringLiteral("dolu"));
    w.firmaadi->clear();
    w.mail->clear();
    services.messages.clear();
    w.Button2Click();
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Firma Adı boş olamaz !"));
    EXPECT_EQ(w.focusWidget(), w.firmaadi);
    test::spinFor(100);
    EXPECT_EQ(mailCount(), before);
}

// The server's refusal reaches the person in its own words; the window stays usable.
TEST_F(ReferenceMail, ARefusedPasswordRequestShowsTheServersText)
{
    TSonucBilgisi bilgi = dealer();
    // The emptied id makes the fetch fail too, and the server refuses the request.
    bilgi.setBILGISAYARID(QString()); // the server knows no machine by an empty id
    Tkullanicikayit w;
    w.Ac(bagc, bilgi);
    w.show();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    services.messages.clear(); // the details could not be fetched either
    for (const auto &z : w.zorunluAlanlar())
        z.edit->setText(QStringLiteral("dolu"));
    w.Button2Click();
    ASSERT_TRUE(test::spinUntil([&] { return !w.isBusy(); }));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].type, Msg::Error);
    // The server's own sentence appears inside the error message.
    EXPECT_TRUE(services.messages[0].text.contains(QStringLiteral("Bilgisayar kimliği boş olamaz.")))
        << services.messages[0].text.toStdString();
    EXPECT_TRUE(w.Button2->isEnabled());
    EXPECT_TRUE(w.isVisible());
}

// The port is unused, so every call fails to connect. Each window shows the link message first and
// stays usable afterwards.
TEST(MailLinkDown, TheLinkMessageComesFirstAndTheWindowsStayUsable)
{
    RecordingServices services;
    DataSnapConnection down;
    down.setHostName(QStringLiteral("127.0.0.1"));
    // unusedLoopbackPort supplies the port that nothing listens on.
    down.setPort(QString::number(test::unusedLoopbackPort()));
    TSonucBilgisi bilgi;
    bilgi.setBILGISAYARID(QStringLiteral("PC-1"));
    bilgi.setADI(QStringLiteral("BAYI1"));
    bilgi.setCariAdi(QStringLiteral("Öztürk Oto"));

    Tmailform mail;
    mail.setLinkPause(test::noPause);
    mail.Ac(down, bilgi);
    mail.baslik->setText(QStringLiteral("Konu"));
    mail.konu->setPlainText(QStringLiteral("Mesaj"));
    mail.Button2Click();
    ASSERT_TRUE(test::spinUntil([&] { return mail.Button2->isEnabled(); }));
    // The link message comes first, then the mail window's own error.
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[0].text, kLinkFailedText);
    EXPECT_EQ(services.messages[1].text, QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"));
    EXPECT_EQ(services.messages[1].type, Msg::Error);

    // The password window: the details stay empty after the link message, a send shows only it.
    services.messages.clear();
    Tkullanicikayit kayit;
    kayit.setLinkPause(test::noPause);
    kayit.Ac(down, bilgi);
    ASSERT_TRUE(test::spinUntil([&] { return !kayit.isBusy(); }));
    // The company name from bilgi is still shown, while adres1 stays empty because the fetch
    // failed.
    EXPECT_EQ(kayit.firmaadi->text(), QStringLiteral("Öztürk Oto"));
    EXPECT_TRUE(kayit.adres1->text().isEmpty());
    for (const auto &z : kayit.zorunluAlanlar())
        z.edit->setText(QStringLiteral("dolu"));
    kayit.Button2Click();
    ASSERT_TRUE(test::spinUntil([&] { return !kayit.isBusy(); }));
    // Both messages are the link message: one from the fetch during Ac, one from the send.
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[0].text, kLinkFailedText);
    EXPECT_EQ(services.messages[1].text, kLinkFailedText);
    EXPECT_TRUE(kayit.Button2->isEnabled());
}

// A server that holds the mail's first call until the test lets it go.
class HeldMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        bagc.setSettings(server.settings());
        // This handler sets asked and busy-waits until released. The send is held inside it while
        // the test tries to close the window.
        server.serve(QStringLiteral("MobilCariBilgisiGetir"), [this](dbx::CallContext &ctx) {
            asked = true;
            while (!released)
                QThread::msleep(5);
            appserver::TMobilCariBilgisi cari;
            cari.CARIADI = QStringLiteral("Öztürk Oto");
            ctx.setReturn(appserver::recordJsonText(cari));
        });
        server.serve(QStringLiteral("MailGonserCariNormal"), [this](dbx::CallContext &ctx) {
            // konu records the message text as the server receives it.
            konu = ctx.toString(16);
            ctx.setReturn(1);
        });
    }
    // TearDown releases any waiting handler, so the held call can end before the fixture is torn
    // down.
    void TearDown() override { released = true; }

    RecordingServices services;
    test::ScriptedServer server;
    DataSnapConnection bagc;
    // These flags are shared between the handler and the test thread, hence atomic.
    std::atomic<bool> asked{false};
    std::atomic<bool> released{false};
    QString konu;
};

TEST_F(HeldMail, NoWayOfClosingWorksWhileTheSendRuns)
{
    TSonucBilgisi bilgi;
    bilgi.setBILGISAYARID(QStringLiteral("PC-1"));
    Tmailform w;
    w.Ac(bagc, bilgi);
    w.show();
    w.baslik->setText(QStringLiteral("Konu"));
    w.konu->setPlainText(QStringLiteral("Tek"));
    w.Button2Click();
    // Once asked is set, the send is known to be running.
    ASSERT_TRUE(test::spinUntil([&] { return bool(asked); }));

    // Four ways of closing are tried while the send runs. All are ignored: the window stays open,
    // the button stays disabled and no message appears.
    w.Button1Click();
    w.Button1->click();
    w.close();
    w.reject();
    test::spinFor(50);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Button2->isEnabled());
    EXPECT_TRUE(services.messages.isEmpty());

    // Releasing the handler lets the send finish and the button come back.
    released = true;
    ASSERT_TRUE(test::spinUntil([&] { return w.Button2->isEnabled(); }));
    EXPECT_EQ(konu, QStringLiteral("Tek")); // one plain line goes unchanged
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Mail Gönderildi !"));
    // After the send, Button1Click closes the window with a Rejected result.
    w.Button1Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

} // namespace
} // namespace velkor
