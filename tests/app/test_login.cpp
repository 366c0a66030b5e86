// The login dialog driven as a user drives it, against a loopback DataSnap server that answers
// BuyukGetir with a record the test chooses, and a loopback IP-lookup responder.

#include "app/login/login.h"
#include "app/startup/serviceconfig.h"
#include "app/login/settingsfile.h"
#include "app/update/update.h"
#include "common/async.h"
#include "common/recordingservices.h"
#include "link/connection.h"
#include "ui/busyindicator.h"

#include "dbx/json.h"
#include "dbx/marshal.h"
#include "dbx/servererror.h"

#include "tests/app/test_externalip_responder.h"
#include "tests/common/fakemachinefacts.h"
#include "tests/support/scriptedserver.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::IpResponder;
using B = IpResponder::Behaviour;

namespace {

// The fake disk serial " WD-WCAV 12345678 " set in SetUp comes back as this id with its spaces
// gone; the tests expect it both as the dialog's idsi and as the argument BuyukGetir receives.
const QString kMachineId = QStringLiteral("WD-WCAV12345678");

// Types `text` into `field` key by key, as a keyboard does (any letters, Turkish ones too).
void type(QWidget *field, const QString &text)
{
    // Each character goes out as a press and a release with key code 0, and only the event text
    // carries it. Letters such as ı or ş therefore reach the field exactly as ASCII letters do,
    // with no key mapping needed.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

// The account the fake server answers with by default passes every gate. The version matches the
// client's, the machine is known, the account is active and the stored name is already in
// capitals. Customer type 3 logs in without the customer choice. Disip holds a value that a
// successful login replaces with the looked-up address.
TSonucBilgisi account(int musteriTipi = 3)
{
    TSonucBilgisi s;
    s.setADI(QStringLiteral("BAYI1"));
    s.setSIFRE(QStringLiteral("1234"));
    s.setAKTIF(1);
    s.setVarmi(true);
    s.setVersion(kIstemciSurumu);
    s.setMusteriTipi(musteriTipi);
    s.setCARINO(4711);
    s.setCariAdi(QStringLiteral("Öztürk Oto Yedek Parça"));
    s.setDisip(QStringLiteral("sunucunun bildigi"));
    return s;
}

// Each test runs the dialog against this fixture's scripted DataSnap server, its IP responder and
// fake machine facts, and reads back what was said and where the process was told to exit.
class Login : public ::testing::Test
{
protected:
    // The server must be listening before anything else runs. The service host points at loopback
    // for the test, and the saved config is put back in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        savedConfig = serviceConfig();
        ServiceConfig c = savedConfig;
        c.host = QStringLiteral("127.0.0.1");
        setServiceConfig(c);

        // The resolver maps the host name to the LAN address that becomes Icip. RoamingAppData
        // points into the temporary folder, so ayar.ini is written only there.
        facts.diskSerial = QStringLiteral(" WD-WCAV 12345678 ");
        facts.host = QStringLiteral("BAYI-PC");
        facts.user = QStringLiteral("ahmet");
        facts.resolver.insert(QStringLiteral("BAYI-PC"), {QStringLiteral("192.168.1.20")});
        facts.folders.insert(UserFolder::RoamingAppData, dir.path());

        // The handler keeps the first argument, the machine id, in askedFor. It reads answer and
        // record when the call arrives, so a test may change them after the dialog is open. A
        // thrown ServerError reaches the user as "Remote error: " plus its text, followed by
        // kBaglantiKurulamadi.
        server.serve(QStringLiteral("BuyukGetir"), [this](dbx::CallContext &ctx) {
            askedFor = ctx.toString(0);
            if (answer == Answer::Null)
                ctx.setReturn(QVariant());
            else if (answer == Answer::Error)
                throw dbx::ServerError(QStringLiteral("Veritabanına ulaşılamadı"));
            else
                ctx.setReturn(dbx::writeJson(dbx::toJson(record)));
        });
    }

    // The dialog is destroyed first, then the worker pool is drained for up to 10 s. This keeps a
    // lookup or server call from running on into the destruction of the server and responder
    // members below.
    void TearDown() override
    {
        dialog.reset();
        workerPool().waitForDone(10000);
        setServiceConfig(savedConfig);
    }

    // Assigning a new dialog destroys any earlier one. The IP lookup goes to the fixture's
    // responder with a 300 ms read timeout and a 50 ms pause, so a failing attempt costs little
    // time.
    Tgirisform &open()
    {
        dialog = std::make_unique<Tgirisform>(bagc, sbilgi, nullptr, facts);
        DisIpAyarlari a;
        a.url = ip.url();
        a.readTimeoutMs = 300;
        a.retryPauseMs = 50;
        dialog->disIp = a;
        // The warning beep is counted instead of played.
        dialog->elSesi = [this] { ++handSounds; };
        // The update hook must be handed the dialog as owner and the very same connection object.
        // Only the version number is recorded.
        dialog->kancalar.YeniSurumIndir = [this](QWidget *owner, DataSnapConnection &c, int surum) {
            EXPECT_EQ(owner, dialog.get());
            EXPECT_EQ(&c, &bagc);
            updateVersions << surum;
        };
        dialog->kancalar.IstekFormuAc = [this](QWidget *, const QString &web, const TSonucBilgisi &) {
            requestForms << web;
        };
        // The customer type is recorded for each opening of the choice. With customerChosen false
        // the choice answers nothing, and the gates test expects the process to exit with code 0.
        // Otherwise it returns customer 4242.
        dialog->kancalar.CariSecimiAc = [this](QWidget *, const DataSnapConnection &,
                                               const TSonucBilgisi &b) -> std::optional<SecilenCari> {
            customerChoices << b.MusteriTipi();
            if (!customerChosen)
                return std::nullopt;
            return SecilenCari{4242, QStringLiteral("120.01.4242"), QStringLiteral("SEÇİLEN CARİ")};
        };
        dialog->show();
        return *dialog;
    }

    // Types as a user does (lower case on purpose) and presses "Giriş"; waits for the outcome.
    void logIn(const QString &user, const QString &password)
    {
        // Both fields are cleared first, because a remembered ayar.ini may already have filled
        // them. The spy is made before the click so that girisBitti cannot be missed. The outcome
        // may take up to 20 s.
        Tgirisform &d = dialog ? *dialog : open();
        d.adi->clear();
        d.sifre->clear();
        type(d.adi, user);
        type(d.sifre, password);
        QSignalSpy finished(&d, &Tgirisform::girisBitti);
        d.Button1Click();
        ASSERT_TRUE(finished.wait(20000));
    }

    // Only the texts are kept, so that whole message sequences compare in one line.
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &m : services.messages)
            out << m.text;
        return out;
    }

    // This matches the dialog's own ayarDosyasi(), because RoamingAppData is mapped to the
    // temporary folder.
    QString settingsPath() const { return dir.filePath(QStringLiteral("velkoroto/ayar.ini")); }

    enum class Answer { Record, Null, Error };

    QTemporaryDir dir;
    test::FakeMachineFacts facts;
    RecordingServices services;
    test::ScriptedServer server;
    IpResponder ip{{B::Answer}};
    // The connection starts on the scripted server's settings. A test may move it to a dead port
    // and must restore it afterwards.
    DataSnapConnection bagc{server.settings()};
    // The session record that the dialog fills in place.
    TSonucBilgisi sbilgi;
    std::unique_ptr<Tgirisform> dialog;
    ServiceConfig savedConfig;

    // This is reset to the default account before each gate case, then adjusted by that case.
    TSonucBilgisi record = account();
    Answer answer = Answer::Record;
    QString askedFor;
    bool customerChosen = true;
    int handSounds = 0;
    QList<int> updateVersions;
    QStringList requestForms;
    QList<int> customerChoices;
};

} // namespace

TEST_F(Login, TheDialogAsItOpens)
{
    Tgirisform &d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Giriş"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized from 368×550.
    EXPECT_EQ(d.size(), QSize(368, 550));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.parentWidget(), nullptr); // its own top-level window, with a taskbar button
    EXPECT_EQ(d.Label1->text(), QStringLiteral(" Kullanıcı Adı:"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral(" Şifre:"));
    EXPECT_EQ(d.benihatirla->text(), QStringLiteral("Beni hatırla"));
    EXPECT_TRUE(d.benihatirla->isChecked());
    EXPECT_EQ(d.Button1->text(), QStringLiteral("Giriş"));
    EXPECT_EQ(d.Button2->text(), QStringLiteral("Vazgeç"));
    EXPECT_FALSE(d.RxGIFAnimator1->isVisible());
    EXPECT_EQ(d.focusWidget(), d.adi);
    EXPECT_EQ(d.idsi, kMachineId);
    EXPECT_EQ(d.ayarDosyasi(), settingsPath());
    EXPECT_TRUE(d.adi->text().isEmpty()); // no ayar.ini yet
    EXPECT_TRUE(d.sifre->text().isEmpty());

    // Typed text is upper case (without the Turkish dotted capital), the password shows stars.
    type(d.adi, QStringLiteral("bayi1 ışık"));
    // The "i" in "bayi1" becomes a plain I, not İ, and ı also becomes I. Ş keeps its capital.
    EXPECT_EQ(d.adi->text(), QStringLiteral("BAYI1 IŞIK"));
    type(d.sifre, QStringLiteral("ab"));
    // The password is upper-cased as well, which leaves a digit password such as "1234" unchanged.
    EXPECT_EQ(d.sifre->text(), QStringLiteral("AB"));
    EXPECT_EQ(d.sifre->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.sifre->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.sifre), int('*'));

    // White on orange captions; the background picture is drawn.
    const QImage shot = d.grab().toImage();
    // This samples Label1 4 px in from its right edge, where the orange caption fill is expected.
    const QPoint inCaption = d.Label1->geometry().center() + QPoint(d.Label1->width() / 2 - 4, 0);
    EXPECT_EQ(shot.pixelColor(inCaption), QColor(0xF0, 0x7D, 0x00));
    // A background of one flat colour would give equal pixels at the top and bottom left.
    EXPECT_NE(shot.pixelColor(5, 5), shot.pixelColor(5, 540));
    // The grab is saved only when the environment variable names a file.
    if (const QByteArray out = qgetenv("VELKOR_LOGIN_PNG"); !out.isEmpty())
        shot.save(QString::fromLocal8Bit(out));
}

TEST_F(Login, EnterMovesOnOrWarnsAboutAnEmptyField)
{
    // A blank name counts as empty. If Enter is pressed in adi with a name but no password, focus
    // just moves to sifre without a warning. A blank password warns only when Enter is pressed in
    // sifre.
    const struct
    {
        const char *adi;
        const char *sifre;
        bool onAdi; // Enter pressed in adi, else in sifre
        const char *warning;
        const char *focus;
        bool loginStarts;
    } cases[] = {
        {"", "", true, "Lütfen kullanıcı adını giriniz !", "adi", false},
        {"   ", "1234", true, "Lütfen kullanıcı adını giriniz !", "adi", false},
        {"bayi1", "", true, nullptr, "sifre", false},
        {"bayi1", "  ", false, "Lütfen kullanıcı şifresini giriniz !", "sifre", false},
        {"bayi1", "1234", false, nullptr, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.adi) + "/" + c.sifre);
        services.messages.clear();
        handSounds = 0;
        Tgirisform &d = open();
        type(d.adi, QString::fromUtf8(c.adi));
        type(d.sifre, QString::fromUtf8(c.sifre));
        // Focus is set to the field the case names, so Return goes to it.
        QLineEdit *field = c.onAdi ? d.adi : d.sifre;
        field->setFocus();
        QSignalSpy finished(&d, &Tgirisform::girisBitti);
        QTest::keyClick(field, Qt::Key_Return);

        if (c.warning) {
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0].text, QString::fromUtf8(c.warning));
            EXPECT_EQ(services.messages[0].type, int(Msg::Warning));
            EXPECT_EQ(services.messages[0].buttons, Msg::set(Msg::Ok));
            EXPECT_EQ(handSounds, 1);
            // After a warning the offending field's whole text is selected, ready to be typed
            // over.
            EXPECT_EQ(field->selectedText(), field->text());
        } else {
            EXPECT_TRUE(services.messages.isEmpty());
            EXPECT_EQ(handSounds, 0);
        }
        if (c.focus) {
            ASSERT_NE(d.focusWidget(), nullptr);
            EXPECT_EQ(d.focusWidget()->objectName(), QString::fromLatin1(c.focus));
        }
        // While a login runs, the button reads "Bağlanıyor...", is disabled and the animation is
        // running, until girisBitti.
        if (c.loginStarts) {
            EXPECT_EQ(d.Button1->text(), QStringLiteral("Bağlanıyor..."));
            EXPECT_FALSE(d.Button1->isEnabled());
            EXPECT_TRUE(d.RxGIFAnimator1->isRunning());
            ASSERT_TRUE(finished.wait(20000));
            EXPECT_EQ(d.result(), int(QDialog::Accepted));
        } else {
            EXPECT_TRUE(d.Button1->isEnabled());
            EXPECT_EQ(d.Button1->text(), QStringLiteral("Giriş"));
        }
        // The dialog is dropped and the pool drained between cases, so one case's login cannot
        // reach the next case's dialog or counters.
        dialog.reset();
        workerPool().waitForDone(10000);
    }
}

TEST_F(Login, ASuccessfulLoginFillsTheSessionRecordAndSavesTheSettings)
{
    logIn(QStringLiteral("bayi1"), QStringLiteral("1234"));
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_TRUE(services.messages.isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(services.exitCodes.isEmpty());
    // The server was asked for the normalised machine id, not the raw serial.
    EXPECT_EQ(askedFor, kMachineId);
    // After a finished login the caption is "Giriş!", which differs from the "Giriş" the dialog
    // opens with.
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Giriş!"));
    EXPECT_FALSE(dialog->RxGIFAnimator1->isVisible());

    // The account as the server sent it, then this machine's facts and the second IP lookup.
    EXPECT_EQ(sbilgi.ADI(), QStringLiteral("BAYI1"));
    EXPECT_EQ(sbilgi.CARINO(), 4711);
    EXPECT_EQ(sbilgi.CariAdi(), QStringLiteral("Öztürk Oto Yedek Parça"));
    EXPECT_EQ(sbilgi.BILGISAYARID(), kMachineId);
    EXPECT_EQ(sbilgi.BilgiSayarAdi(), QStringLiteral("BAYI-PC"));
    EXPECT_EQ(sbilgi.BilgisayarKullanici(), QStringLiteral("ahmet"));
    EXPECT_EQ(sbilgi.Icip(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(sbilgi.Disip(), QStringLiteral("85.105.12.34"));
    // There are two requests: the lookup before BuyukGetir and the one that fills Disip.
    EXPECT_EQ(ip.requests(), 2);
    EXPECT_EQ(bagc.hostName(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(bagc.isOpen()); // the call ran on a clone

    // The settings are read back through the same reader the dialog uses at start.
    const std::optional<GirisAyarlari> saved = AyarOku(settingsPath());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->isim, QStringLiteral("BAYI1"));
    EXPECT_EQ(saved->sifre, QStringLiteral("1234"));
    EXPECT_TRUE(saved->hatirla);
}

// An ayar.ini that cannot be written (here a folder stands in its place): the login goes on, and
// the user is told once that it will not be remembered.
TEST_F(Login, ASettingsFileThatCannotBeWrittenIsSaidOnce)
{
    // A folder at ayar.ini's path makes writing the file fail.
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    logIn(QStringLiteral("bayi1"), QStringLiteral("1234"));
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    ASSERT_EQ(messageTexts(), QStringList{AyarYazilamadiMetni(settingsPath())});
    EXPECT_EQ(services.messages[0].type, Msg::Warning);
    EXPECT_TRUE(messageTexts()[0].contains(QStringLiteral("hatırlanmayacak")));
    // A second save attempt on the same dialog must not add another message.
    dialog->AyarKaydet();
    EXPECT_EQ(services.messages.size(), 1) << "said once";
}

TEST_F(Login, TheGatesInTheirOrder)
{
    // The order of the cases below shows the order of the gates. A newer version with an unknown
    // machine gives Update, not RequestForm, so the version is checked first. An inactive account
    // still writes ayar.ini but is refused, so settings are saved after the credentials match and
    // before the active check. The stored "bayi1" never matches the upper-cased typed name.
    enum Outcome { LoggedIn, Update, RequestForm, WrongCredentials, ExitAfterCustomerChoice };
    const struct
    {
        const char *name;
        std::function<void(TSonucBilgisi &)> account;
        const char *typedName;
        bool chooses; // the representative picks a customer
        Outcome outcome;
        bool settingsWritten;
        int customerChoices;
    } cases[] = {
        {"customer type 4", [](TSonucBilgisi &s) { s.setMusteriTipi(4); }, "bayi1", true, LoggedIn, true, 0},
        {"newer version, unknown machine",
         [](TSonucBilgisi &s) {
             s.setVersion(12);
             s.setVarmi(false);
         },
         "bayi1", true, Update, false, 0},
        {"unknown machine", [](TSonucBilgisi &s) { s.setVarmi(false); }, "bayi1", true, RequestForm, false, 0},
        {"wrong password", [](TSonucBilgisi &s) { s.setSIFRE(QStringLiteral("4321")); }, "bayi1", true,
         WrongCredentials, false, 0},
        {"inactive account", [](TSonucBilgisi &s) { s.setAKTIF(0); }, "bayi1", true, WrongCredentials, true, 0},
        {"stored name in lower case", [](TSonucBilgisi &s) { s.setADI(QStringLiteral("bayi1")); }, "bayi1", true,
         WrongCredentials, false, 0},
        {"representative chooses", [](TSonucBilgisi &s) { s.setMusteriTipi(1); }, "bayi1", true, LoggedIn, true, 1},
        {"representative cancels", [](TSonucBilgisi &s) { s.setMusteriTipi(2); }, "bayi1", false,
         ExitAfterCustomerChoice, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file, message lists, hook records and account are reset so each case starts clean.
        QFile::remove(settingsPath());
        services.messages.clear();
        services.exitCodes.clear();
        updateVersions.clear();
        requestForms.clear();
        customerChoices.clear();
        record = account();
        c.account(record);
        customerChosen = c.chooses;

        open();
        logIn(QString::fromLatin1(c.typedName), QStringLiteral("1234"));
        Tgirisform &d = *dialog;

        // Only a LoggedIn outcome accepts the dialog. The other outcomes leave it open or end the
        // process.
        EXPECT_EQ(d.result() == QDialog::Accepted, c.outcome == LoggedIn);
        EXPECT_EQ(updateVersions, c.outcome == Update ? QList<int>{12} : QList<int>{});
        EXPECT_EQ(requestForms.size(), c.outcome == RequestForm ? 1 : 0);
        if (c.outcome == RequestForm) {
            // The request form is opened on the configured web address.
            EXPECT_EQ(requestForms.value(0), serviceConfig().webAddress);
        }
        EXPECT_EQ(customerChoices.size(), c.customerChoices);
        if (c.outcome == LoggedIn && c.customerChoices > 0) {
            // The login applies the customer the choice answered.
            EXPECT_EQ(sbilgi.CARINO(), 4242);
            EXPECT_EQ(sbilgi.CariAdi(), QStringLiteral("SEÇİLEN CARİ"));
        }
        // The request form and a cancelled customer choice both end the process with code 0,
        // through the services, not through the dialog result.
        const bool exits = c.outcome == RequestForm || c.outcome == ExitAfterCustomerChoice;
        EXPECT_EQ(services.exitCodes, exits ? QList<int>{0} : QList<int>{});
        EXPECT_EQ(QFile::exists(settingsPath()), c.settingsWritten);
        // Refused credentials give the single kGirisHatali warning, leave the button usable and
        // put focus back on adi with its text selected.
        if (c.outcome == WrongCredentials) {
            EXPECT_EQ(messageTexts(), QStringList{kGirisHatali});
            EXPECT_EQ(services.messages[0].type, int(Msg::Warning));
            EXPECT_TRUE(d.Button1->isEnabled());
            EXPECT_EQ(d.focusWidget(), d.adi);
            EXPECT_EQ(d.adi->selectedText(), d.adi->text());
        } else {
            EXPECT_TRUE(services.messages.isEmpty()) << messageTexts().join(u'|').toStdString();
        }
        dialog.reset();
        workerPool().waitForDone(10000);
    }
}

TEST_F(Login, AFailedServerStepGivesTheDialogBack)
{
    const QString callError = QStringLiteral("Veritabanına ulaşılamadı");
    // Null and unreachable cases show only kBaglantiKurulamadi. A raising call first shows its
    // remote error text.
    const struct
    {
        const char *name;
        Answer answer;
        bool serverDown;
        QStringList messages;
    } cases[] = {
        {"no account in the answer", Answer::Null, false, {kBaglantiKurulamadi}},
        {"the call raises", Answer::Error, false, {QStringLiteral("Remote error: ") + callError, kBaglantiKurulamadi}},
        {"server unreachable (quiet check)", Answer::Record, true, {kBaglantiKurulamadi}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsPath());
        services.messages.clear();
        answer = c.answer;
        const TSonucBilgisi before = sbilgi;
        // The listening object dies at the end of this block. No one then listens on the port it
        // got from the system, so the connection attempt fails at once.
        if (c.serverDown) {
            ConnectionSettings s = bagc.settings();
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            s.port = QString::number(closed.serverPort());
            bagc.setSettings(s);
        }
        logIn(QStringLiteral("bayi1"), QStringLiteral("1234"));
        Tgirisform &d = *dialog;
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_EQ(services.messages.last().type, int(Msg::Error));
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(services.exitCodes.isEmpty());
        EXPECT_TRUE(d.Button1->isEnabled());
        EXPECT_EQ(d.Button1->text(), QStringLiteral("Giriş!"));
        EXPECT_EQ(d.focusWidget(), d.adi);
        EXPECT_FALSE(d.RxGIFAnimator1->isVisible());
        // The session record keeps its previous name, so no part of a failed answer was copied in.
        EXPECT_EQ(sbilgi.ADI(), before.ADI()); // nothing of an account was taken over
        EXPECT_FALSE(QFile::exists(settingsPath()));

        // The button works again: the next try logs in.
        bagc.setSettings(server.settings());
        answer = Answer::Record;
        services.messages.clear();
        QSignalSpy finished(&d, &Tgirisform::girisBitti);
        d.Button1Click();
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        dialog.reset();
        workerPool().waitForDone(10000);
    }
}

TEST_F(Login, TheIpLookupRetriesWhileTheButtonWaits)
{
    // The responder's last behaviour repeats, so the second lookup after the server call is
    // answered too.
    IpResponder flaky({B::Close, B::ServerError, B::Answer});
    Tgirisform &d = open();
    d.disIp.url = flaky.url();
    type(d.adi, QStringLiteral("bayi1"));
    type(d.sifre, QStringLiteral("1234"));
    QSignalSpy finished(&d, &Tgirisform::girisBitti);
    d.Button1Click();
    // Checked right after the click, before any event loop turn: the lookup runs in the background
    // while the button waits.
    EXPECT_FALSE(d.Button1->isEnabled());
    EXPECT_EQ(d.Button1->text(), QStringLiteral("Bağlanıyor..."));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // This uses at least rather than exactly, because a dropped connection may be resent by the
    // HTTP client before it counts as a failure.
    EXPECT_GE(flaky.requests(), 4); // two failures, the answer, and the second lookup
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(Login, AnEmptyExternalIpIsAConnectionError)
{
    // The blank answer trims to nothing, and the login treats that as a failed lookup.
    IpResponder blank({B::Answer}, "  \r\n");
    Tgirisform &d = open();
    d.disIp.url = blank.url();
    logIn(QStringLiteral("bayi1"), QStringLiteral("1234"));
    EXPECT_EQ(messageTexts(), QStringList{kIpAlinamadi});
    EXPECT_EQ(services.messages[0].type, int(Msg::Error));
    EXPECT_TRUE(d.Button1->isEnabled());
    EXPECT_EQ(d.Button1->text(), QStringLiteral("Giriş!"));
    // The lookup comes before the server call, so an empty address stops the login before
    // BuyukGetir.
    EXPECT_TRUE(askedFor.isEmpty()); // the server was never asked
}

TEST_F(Login, VazgecEndsTheProcessEvenWhileTheLookupWaits)
{
    IpResponder silent({B::Silent});
    Tgirisform &d = open();
    d.disIp.url = silent.url();
    // With a 60 s read timeout, only cancellation can end this lookup quickly.
    d.disIp.readTimeoutMs = 60000;
    type(d.adi, QStringLiteral("bayi1"));
    type(d.sifre, QStringLiteral("1234"));
    d.Button1Click();
    // Waiting until the responder has the request ensures the lookup is really blocked when Vazgeç
    // is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(silent.requests(), 1, 5000);

    QTest::mouseClick(d.Button2, Qt::LeftButton);
    EXPECT_EQ(services.exitCodes, QList<int>{0});
    // The lookup gives up at once and nothing else happens.
    EXPECT_TRUE(workerPool().waitForDone(2000));
    // Queued events get a moment to run, so a late message or server call would show up.
    QTest::qWait(50);
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_TRUE(askedFor.isEmpty());

    // Closing the dialog another way ends it without OK, and stops a lookup as well.
    services.exitCodes.clear();
    dialog.reset();
    Tgirisform &again = open();
    again.disIp.url = silent.url();
    again.disIp.readTimeoutMs = 60000;
    type(again.adi, QStringLiteral("bayi1"));
    type(again.sifre, QStringLiteral("1234"));
    again.Button1Click();
    // Closing rejects the dialog and cancels the running lookup, but records no exit code.
    again.close();
    EXPECT_EQ(again.result(), int(QDialog::Rejected));
    EXPECT_TRUE(workerPool().waitForDone(2000));
    EXPECT_TRUE(services.exitCodes.isEmpty()); // the caller ends the process
}

TEST_F(Login, RememberedCredentialsFillTheFieldsOnlyWhenRemembered)
{
    // The settings file is written as windows-1254 bytes, and the dialog must read it in that
    // encoding.
    auto writeAnsi = [&](const QString &text) {
        QDir().mkpath(dir.filePath(QStringLiteral("velkoroto")));
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringEncoder("windows-1254").encode(text));
    };

    // With hatırla=1 the stored name and password fill the fields exactly as written, Turkish
    // capitals included.
    writeAnsi(QStringLiteral("[kullanici]\r\nisim=ŞÜKRÜ\r\nsifre=ÇİĞDEM\r\nhatırla=1\r\n"));
    Tgirisform &remembered = open();
    EXPECT_TRUE(remembered.benihatirla->isChecked());
    EXPECT_EQ(remembered.adi->text(), QStringLiteral("ŞÜKRÜ"));
    EXPECT_EQ(remembered.sifre->text(), QStringLiteral("ÇİĞDEM"));

    // With hatırla=0 the file still holds the credentials, yet the box is unticked and both fields
    // stay empty.
    writeAnsi(QStringLiteral("[kullanici]\r\nisim=ŞÜKRÜ\r\nsifre=ÇİĞDEM\r\nhatırla=0\r\n"));
    Tgirisform &forgotten = open();
    EXPECT_FALSE(forgotten.benihatirla->isChecked());
    EXPECT_TRUE(forgotten.adi->text().isEmpty());
    EXPECT_TRUE(forgotten.sifre->text().isEmpty());

    // Unticked, a successful login still writes the name and password; the next start leaves
    // the fields empty.
    QFile::remove(settingsPath());
    Tgirisform &d = open();
    // The box is unticked before logging in, so the file is written with hatırla set to false.
    d.benihatirla->setChecked(false);
    logIn(QStringLiteral("bayi1"), QStringLiteral("1234"));
    ASSERT_EQ(d.result(), int(QDialog::Accepted));
    const std::optional<GirisAyarlari> saved = AyarOku(settingsPath());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->isim, QStringLiteral("BAYI1"));
    EXPECT_EQ(saved->sifre, QStringLiteral("1234"));
    EXPECT_FALSE(saved->hatirla);
    // A fresh dialog reads that file and leaves the box unticked and the name empty.
    Tgirisform &next = open();
    EXPECT_FALSE(next.benihatirla->isChecked());
    EXPECT_TRUE(next.adi->text().isEmpty());
}
