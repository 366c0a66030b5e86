/*
 * Builds and drives the login dialog. The constructor places its controls at fixed positions and
 * loads the saved settings. Enter in a field, or the Giriş button, then starts a login in three
 * steps chained through RunAsync and Await. First the external IP lookup runs on a worker, then
 * Devamet runs BilgiGetir on a worker with a cloned connection and a copy of the record, and
 * finally Kapilar applies the gates back on the UI thread. Every worker and continuation holds the
 * shared cancel flag and guards the dialog with a QPointer, so late results are dropped. m_suruyor
 * blocks a second login until bitir clears it.
 */
#include "app/login/login.h"

#include "app/login/loginbackground.h"
#include "app/startup/serviceconfig.h"
#include "app/login/settingsfile.h"
#include "app/update/update.h"
#include "common/async.h"
#include "common/linkcheck.h"
#include "common/machineinfo.h"
#include "common/messages.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/busyindicator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velkor {
namespace {

// A message type outside the four typed boxes: the toolkit's plain box, no caption of ours.
constexpr int kDuzMesaj = -1;

const QColor kOrange(0xF0, 0x7D, 0x00);

// Keeps a line edit's text in upper case as it is typed or pasted (locale-free: "i" → "I").
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the input in place and always accepts, so any text passes; typing "abc" leaves
    // "ABC" in the field.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Shows a password field's characters as '*'.
class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // QLineEdit asks for this hint when its echo mode is Password; every other hint goes to
        // the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void playHandSound()
{
#ifdef Q_OS_WIN
    // On Windows this is the system's stop sound; elsewhere it is the toolkit's plain beep.
    MessageBeep(MB_ICONHAND);
#else
    QApplication::beep();
#endif
}

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kOrange);
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    // Under the theme the same look comes from its rule for this role (a style sheet of the
    // label's own would cost the login's first showing a parse and a style of its own).
    label->setProperty("role", "fieldcaption");
    return label;
}

QString contactText()
{
    // Only the web address comes from the service configuration; the other lines are fixed.
    return QStringLiteral("Velkor Otomotiv Yedek Parça San. ve Tic. A.Ş.\n"
                          "Sipariş ve destek hattı: 0 (212) 555 40 40\n") +
        serviceConfig().webAddress;
}

} // namespace

Tgirisform::Tgirisform(DataSnapConnection &bagimIn, TSonucBilgisi &BilgimIn, QWidget *parent, const MachineFacts &facts)
    : QDialog(parent)
    , bagim(bagimIn)
    , Bilgim(BilgimIn)
    , m_facts(facts)
{
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(kGirisBaslik);
    // A small fixed window with its own taskbar button: a top-level dialog (no owner window),
    // title bar with the close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kGirisGenislik, kGirisYukseklik);
    elSesi = playHandSound;

    // Controls are stacked by hand: a 40-pixel margin on each side leaves 288 pixels of width (368
    // − 80). y starts 30 pixels below the title band and grows by each control's height plus a
    // gap.
    const int left = 40;
    const int width = kGirisGenislik - 2 * left;
    int y = kGirisBaslikYuksekligi + 30;

    QFont fieldFont = font();
    fieldFont.setPixelSize(17);
    QFont captionFont = font();
    captionFont.setPixelSize(14);
    captionFont.setBold(true);

    Label1 = fieldCaption(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(captionFont);
    Label1->setGeometry(left, y, width, 24);
    y += 24;
    adi = new QLineEdit(this);
    adi->setObjectName(QStringLiteral("adi"));
    adi->setFont(fieldFont);
    adi->setGeometry(left, y, width, 32);
    // Both fields hold upper case only, which matches what AyarOku restores and what Kapilar
    // compares with the server's ADI and SIFRE.
    adi->setValidator(new UpperCaseValidator(adi));
    y += 44;

    Label2 = fieldCaption(QStringLiteral(" Şifre:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(captionFont);
    Label2->setGeometry(left, y, width, 24);
    y += 24;
    sifre = new QLineEdit(this);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setFont(fieldFont);
    sifre->setGeometry(left, y, width, 32);
    sifre->setValidator(new UpperCaseValidator(sifre));
    // QWidget::setStyle does not take ownership, so the style is parented to the field and is
    // deleted with it.
    auto *stars = new StarPasswordStyle;
    stars->setParent(sifre);
    sifre->setStyle(stars);
    sifre->setEchoMode(QLineEdit::Password);
    y += 42;

    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setObjectName(QStringLiteral("benihatirla"));
    benihatirla->setChecked(true);
    benihatirla->setGeometry(left, y, width, 24);
    y += 34;

    // The two buttons share the width with a 12-pixel gap: (288 − 12) / 2 = 138 each, and the
    // second is aligned to the right margin.
    const int buttonWidth = (width - 12) / 2;
    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(left, y, buttonWidth, 36);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(left + width - buttonWidth, y, buttonWidth, 36);
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false); // Enter belongs to the fields, never to a default button
        b->setDefault(false);
    }
    y += 44;

    RxGIFAnimator1 = new BusyIndicator(this);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    // Centred horizontally: (368 − 24) / 2 = 172.
    RxGIFAnimator1->setGeometry((kGirisGenislik - 24) / 2, y, 24, 24);
    RxGIFAnimator1->hide();

    Label3 = new QLabel(contactText(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    QFont contactFont = font();
    contactFont.setPixelSize(11);
    Label3->setFont(contactFont);
    Label3->setProperty("role", "contact");
    QPalette contactPalette = Label3->palette();
    contactPalette.setColor(QPalette::WindowText, QColor(0x4A, 0x25, 0x78));
    Label3->setPalette(contactPalette);
    // The contact text is anchored 62 pixels above the bottom edge, independent of the running y.
    Label3->setGeometry(12, kGirisYukseklik - 62, kGirisGenislik - 24, 54);

    setTabOrder(adi, sifre);
    setTabOrder(sifre, benihatirla);
    setTabOrder(benihatirla, Button1);
    setTabOrder(Button1, Button2);

    adi->installEventFilter(this);
    sifre->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    // Centred on the primary screen's available area; without a screen the window system places
    // it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    adi->setFocus();

    // FormCreate
    idsi = BilgisayarIdAl(m_facts);
    m_ayarDosyasi = AyarDosyasi(m_facts);
    AyarOku();
}

Tgirisform::~Tgirisform()
{
    // Workers and continuations hold their own shared_ptr to the flag, so it outlives the dialog.
    // Cancelling makes a running DisIpAl return empty and makes the continuations return without
    // touching anything.
    m_iptal->cancel(); // a lookup still running on a worker gives up
}

void Tgirisform::AyarOku()
{
    // With no settings the controls keep their defaults: the box ticked and the fields empty.
    const std::optional<GirisAyarlari> ayarlar = velkor::AyarOku(m_ayarDosyasi);
    if (!ayarlar)
        return;
    benihatirla->setChecked(ayarlar->hatirla);
    if (benihatirla->isChecked()) {
        adi->setText(ayarlar->isim.toUpper());
        sifre->setText(ayarlar->sifre.toUpper());
    }
}

void Tgirisform::AyarKaydet()
{
    QString error;
    // Saves the current texts and the box state, also when the box is unticked; success returns
    // quietly.
    if (velkor::AyarKaydet(m_ayarDosyasi, {adi->text(), sifre->text(), benihatirla->isChecked()}, &error))
        return;
    qWarning().noquote() << "ayar.ini could not be written:" << m_ayarDosyasi << error;
    // Said once: "Beni hatırla" cannot work, and the user should know why.
    if (m_ayarUyarildi)
        return;
    m_ayarUyarildi = true;
    UyariMesaji(AyarYazilamadiMetni(m_ayarDosyasi));
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both handlers return true, so Enter in a field is consumed and never reaches the
        // dialog's own Enter handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == adi)
                return adiKeyDown();
            if (watched == sifre)
                return sifreKeyDown();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::bosAlanUyarisi(const QString &text, QLineEdit *field)
{
    if (elSesi)
        elSesi();
    MesajGoster(text, Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
    field->selectAll();
    field->setFocus();
}

bool Tgirisform::adiKeyDown()
{
    // A name made only of blanks counts as empty.
    if (adi->text().trimmed().isEmpty()) {
        bosAlanUyarisi(kKullaniciAdiGirin, adi);
        return true;
    }
    sifre->selectAll();
    sifre->setFocus();
    return true;
}

bool Tgirisform::sifreKeyDown()
{
    if (sifre->text().trimmed().isEmpty()) {
        bosAlanUyarisi(kSifreGirin, sifre);
        return true;
    }
    // Button1 is disabled while a login runs.
    if (Button1->isEnabled()) // a login already under way is not started twice
        Button1Click();
    return true;
}

void Tgirisform::Button1Click()
{
    // Enter in the password field and the button both arrive here, so the flag is checked first.
    if (m_suruyor)
        return;
    m_suruyor = true;
    Button1->setText(kBaglaniyor);
    Button1->setEnabled(false);
    RxGIFAnimator1->show();
    RxGIFAnimator1->start();

    QPointer<Tgirisform> self(this);
    auto iptal = m_iptal;
    auto ayarlar = disIp;
    auto ip = std::make_shared<QString>();
    // The worker writes into a shared string that both lambdas hold, and it gets copies of the
    // flag and settings, so it never reads the dialog.
    RunAsync([iptal, ayarlar, ip] { *ip = DisIpAl(ayarlar, *iptal); })->Await([self, iptal, ip] {
        if (!self || iptal->isCancelled())
            return;
        self->Button1->setText(kGirisTamam);
        self->RxGIFAnimator1->stop();
        self->RxGIFAnimator1->hide();
        self->Devamet(*ip);
    });
}

void Tgirisform::Button2Click()
{
    // Cancels first so that no worker result is applied, then ends the process through the
    // services seam.
    m_iptal->cancel();
    services().exitProcess(0);
}

void Tgirisform::done(int result)
{
    // Any way out other than acceptance, including the close button, stops further lookups.
    if (result != QDialog::Accepted)
        m_iptal->cancel(); // closed without logging in: nothing more is looked up
    QDialog::done(result);
}

void Tgirisform::Devamet(const QString &disIpText)
{
    const QString ip = disIpText.trimmed();
    // Empty here covers a cancelled or timed-out lookup as well as a service that answered with
    // blanks only.
    if (ip.isEmpty()) {
        HataMesaji(kIpAlinamadi);
        Button1->setEnabled(true);
        bitir();
        return;
    }
    Bilgim.setDisip(ip);
    bagim.setHostName(serviceConfig().host);

    // The server step works on its own clone and its own copy of the record; the dialog takes the
    // answer over when it is back on the UI thread.
    RxGIFAnimator1->show();
    RxGIFAnimator1->start();
    // The worker gets settings, a copy of the record and the id by value, and the facts through a
    // pointer to the caller's object.
    const ConnectionSettings ayar = bagim.settings(); // the clone is made from these on the worker
    auto sonuc = std::make_shared<TSonucBilgisi>(Bilgim);
    auto basarili = std::make_shared<bool>(false);
    QPointer<Tgirisform> self(this);
    auto iptal = m_iptal;
    auto ayarlar = disIp;
    const QString id = idsi;
    const MachineFacts *facts = &m_facts;
    RunAsync([ayar, sonuc, basarili, iptal, ayarlar, id, facts] {
        *basarili = BilgiGetir(ayar, id, *sonuc, *facts, ayarlar, *iptal);
    })->Await([self, iptal, sonuc, basarili] {
        if (!self || iptal->isCancelled())
            return;
        self->Kapilar(*basarili, *sonuc);
    });
}

bool Tgirisform::BilgiGetir(const ConnectionSettings &bagimAyarlari, const QString &idsi, TSonucBilgisi &bilgi,
                            const MachineFacts &facts, const DisIpAyarlari &disIp, const IptalBayragi &iptal)
{
    // A clone of the shared connection: same settings, a link of its own.
    auto clone = std::make_unique<DataSnapConnection>(bagimAyarlari);
    // When the link check fails nothing is shown here, and bilgi stays untouched.
    if (!BaglantiKontrol(*clone, 0))
        return false;
    std::optional<TSonucBilgisi> answer;
    try {
        clone->open();
        TServerMethods1Client client(*clone);
        answer = client.BuyukGetir(idsi);
    } catch (...) {
        clone->close();
        MesajGoster(errorMessage(std::current_exception()), kDuzMesaj, Msg::set(Msg::Ok), Msg::Ok);
        return false;
    }
    clone->close();
    clone.reset();
    if (!answer) // the server sent no account: as good as a failed call
        return false;

    // The server's fields come first, then the local machine facts overwrite theirs. The closing
    // second IP lookup can take up to giveUpAfterMs, and it leaves Disip empty when cancelled or
    // out of time.
    bilgi.Kopyala(*answer);
    bilgi.setBilgiSayarAdi(BilgisayarAdiAl(facts));
    bilgi.setBilgisayarKullanici(KullaniciAdiAl(facts));
    bilgi.setIcip(YerelIpAl(facts));
    bilgi.setBILGISAYARID(BilgisayarIdAl(facts));
    bilgi.setDisip(DisIpAl(disIp, iptal));
    return true;
}

void Tgirisform::Kapilar(bool basarili, const TSonucBilgisi &bilgi)
{
    RxGIFAnimator1->stop();
    RxGIFAnimator1->hide();

    if (!basarili) {
        HataMesaji(kBaglantiKurulamadi);
        girisiGeriVer(adi);
        return;
    }
    Bilgim.Kopyala(bilgi);

    // A differing version goes to the update hook, or to a plain exit when no hook is set.
    if (Bilgim.Version() != kIstemciSurumu) {
        YeniSurumIndir(); // ends the process
        bitir();
        return;
    }
    // An unregistered machine sees the request form, and then the process ends.
    if (!Bilgim.Varmi()) {
        IstekFormuAc();
        bitir();
        services().exitProcess(0);
        return;
    }
    // An exact string comparison with the server's values; the settings are saved only on a match.
    // An account whose AKTIF is not 1 falls through to the wrong-login warning.
    if (Bilgim.ADI() == adi->text() && Bilgim.SIFRE() == sifre->text()) {
        AyarKaydet();
        if (Bilgim.AKTIF() == 1) {
            // For MusteriTipi 1 or 2 the customer choice must succeed; declining it ends the
            // process.
            if (Bilgim.MusteriTipi() == 1 || Bilgim.MusteriTipi() == 2) {
                if (!CariSecimiAc()) {
                    bitir();
                    services().exitProcess(0);
                    return;
                }
            }
            bitir();
            accept();
            return;
        }
    }
    UyariMesaji(kGirisHatali);
    girisiGeriVer(adi);
}

void Tgirisform::YeniSurumIndir()
{
    if (kancalar.YeniSurumIndir)
        kancalar.YeniSurumIndir(this, bagim, Bilgim.Version());
    else
        services().exitProcess(0);
}

void Tgirisform::IstekFormuAc()
{
    // Without a hook nothing is shown, and Kapilar still ends the process.
    if (kancalar.IstekFormuAc)
        kancalar.IstekFormuAc(this, serviceConfig().webAddress, Bilgim);
}

bool Tgirisform::CariSecimiAc()
{
    if (!kancalar.CariSecimiAc)
        return false;
    // The chooser gets a copy of the record, so Bilgim changes only through CariyiUygula.
    const std::optional<SecilenCari> secilen = kancalar.CariSecimiAc(this, bagim, KopyaOlustur(Bilgim));
    if (!secilen)
        return false;
    CariyiUygula(Bilgim, *secilen);
    return true;
}

// Re-enables the button and hands the chosen field back selected, so the user can retype at once.
void Tgirisform::girisiGeriVer(QLineEdit *focus)
{
    Button1->setEnabled(true);
    focus->selectAll();
    focus->setFocus();
    bitir();
}

void Tgirisform::bitir()
{
    // Clears the guard before the signal, so a listener may start a new login straight away.
    m_suruyor = false;
    emit girisBitti();
}

void Tgirisform::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints the whole client area; the child widgets draw on top of it.
    drawLoginBackground(painter, rect());
}

} // namespace velkor
