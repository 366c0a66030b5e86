/*
 * Builds a dialog that collects company and user details and sends them in one background server
 * call. Ac copies the connection settings and the session record and fills the ID label, the user
 * name and the company name. It then fetches the customer record, whose fields fill only the edits
 * the user has not typed into. Button2Click checks the required fields in order before sending.
 * While the send runs, the Send button is disabled and every way of closing is refused.
 */
#include "notices/passwordrequest.h"

#include "ui/dialogbuttons.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/servermethodsclient.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace velkor {
namespace {

QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// One row of a details group: the label, then one edit across or two side by side.
void addRow(QGridLayout *grid, const QString &caption, QLineEdit *first, QLineEdit *second = nullptr)
{
    // The new row goes below the rows already placed in the grid.
    const int row = grid->rowCount();
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(first);
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (second) {
        grid->addWidget(first, row, 1);
        grid->addWidget(second, row, 2);
    } else {
        // A single edit spans both edit columns, so it lines up with the pairs in other rows.
        grid->addWidget(first, row, 1, 1, 2);
    }
}

// Writes `text` unless the user has typed into the edit already.
void fillIn(QLineEdit *e, const QString &text)
{
    // QLineEdit::setText clears the modified flag, so only the user's typing protects an edit; a
    // fetch answer that arrives after typing leaves that text alone.
    if (!e->isModified())
        e->setText(text);
}

} // namespace

Tkullanicikayit::Tkullanicikayit(QWidget *parent)
    : QDialog(parent)
    , m_bilgiYukleme(new BackgroundLoad(this))
    , m_gonderme(new BackgroundLoad(this))
{
    setObjectName(QStringLiteral("kullanicikayit"));
    setWindowTitle(QString::fromUtf8(kSifreIstegiBasligi));
    resize(705, 514);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    lblid->setAlignment(Qt::AlignCenter);
    lblid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont strong = lblid->font();
    strong.setBold(true);
    lblid->setFont(strong);
    column->addWidget(lblid);

    auto *firma = new QGroupBox(QStringLiteral("Firma Bilgileri"), this);
    auto *firmaGrid = new QGridLayout(firma);
    firmaadi = edit("firmaadi", firma);
    adres1 = edit("adres1", firma);
    adres2 = edit("adres2", firma);
    ilce = edit("ilce", firma);
    sehir = edit("sehir", firma);
    telefon = edit("telefon", firma);
    fax = edit("fax", firma);
    vd = edit("vd", firma);
    vn = edit("vn", firma);
    addRow(firmaGrid, QStringLiteral("Firma Adı:"), firmaadi);
    addRow(firmaGrid, QStringLiteral("Adres:"), adres1);
    addRow(firmaGrid, QStringLiteral("Adres2:"), adres2);
    addRow(firmaGrid, QStringLiteral("İlçe/Şehir:"), ilce, sehir);
    addRow(firmaGrid, QStringLiteral("Telefon/Fax:"), telefon, fax);
    addRow(firmaGrid, QStringLiteral("Vergi Dairesi / No:"), vd, vn);
    firmaGrid->setColumnStretch(1, 1);
    firmaGrid->setColumnStretch(2, 1);
    column->addWidget(firma);

    auto *kullanici = new QGroupBox(QStringLiteral("Kullanıcı Bilgileri"), this);
    auto *kullaniciGrid = new QGridLayout(kullanici);
    yetkili = edit("yetkili", kullanici);
    kullaniciadi = edit("kullaniciadi", kullanici);
    sifre = edit("sifre", kullanici); // shown in plain text
    mail = edit("mail", kullanici);
    kargoambar = edit("kargoambar", kullanici);
    addRow(kullaniciGrid, QStringLiteral("Yetkili:"), yetkili);
    addRow(kullaniciGrid, QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    addRow(kullaniciGrid, QStringLiteral("Şifre:"), sifre);
    addRow(kullaniciGrid, QStringLiteral("Mail:"), mail);
    addRow(kullaniciGrid, QStringLiteral("Kargo Ambar:"), kargoambar);
    kullaniciGrid->setColumnStretch(1, 1);
    kullaniciGrid->setColumnStretch(2, 1);
    column->addWidget(kullanici);
    column->addStretch(1);

    // The labels of both groups line up.
    const int labelWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("Vergi Dairesi / No:")) + 8;
    firmaGrid->setColumnMinimumWidth(0, labelWidth);
    kullaniciGrid->setColumnMinimumWidth(0, labelWidth);

    QHBoxLayout *bar =
        dialogButtonRow(this, {{Button2, "Button2", "Gönder"}}, {{Button1, "Button1", "Kapat"}}, QSize(100, 0));
    column->addLayout(bar);

    QWidget *order[] = {firmaadi, adres1,  adres2,       ilce,  sehir, telefon,    fax,     vd,
                        vn,       yetkili, kullaniciadi, sifre, mail,  kargoambar, Button2, Button1};
    // Consecutive pairs are linked, so Tab runs through the company edits, then the user edits,
    // then Send and Close.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    firmaadi->setFocus();

    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tkullanicikayit::Button1Click);
    // Only the send load drives setSending; the details fetch never disables Send.
    connect(m_gonderme, &BackgroundLoad::busyChanged, this, &Tkullanicikayit::setSending);
}

Tkullanicikayit::~Tkullanicikayit() = default;

void Tkullanicikayit::setLinkPause(Pause pause)
{
    // The pause is copied into the first load before it is moved into the second; moving it first
    // would leave the copy empty.
    m_bilgiYukleme->setLinkPause(pause);
    m_gonderme->setLinkPause(std::move(pause));
}

bool Tkullanicikayit::isBusy() const
{
    // A details fetch that is running or queued counts as busy, as does a send.
    return m_sending || m_bilgiYukleme->isLoading() || m_bilgiYukleme->hasPendingRequest();
}

QList<Tkullanicikayit::Zorunlu> Tkullanicikayit::zorunluAlanlar() const
{
    // List order is check order. adres2, fax, vd, vn and kargoambar are not required.
    return {{firmaadi, QStringLiteral("Firma Adı boş olamaz !")},
            {adres1, QStringLiteral("Adres boş olamaz !")},
            {ilce, QStringLiteral("İlçe Adı boş olamaz !")},
            {sehir, QStringLiteral("Şehir Adı boş olamaz !")},
            {telefon, QStringLiteral("Telefon  boş olamaz !")},
            {yetkili, QStringLiteral("Yetkili  boş olamaz !")},
            {kullaniciadi, QStringLiteral("Kullanıcı  boş olamaz !")},
            {sifre, QStringLiteral("Şifre  boş olamaz !")},
            {mail, QStringLiteral("Mail  boş olamaz !")}};
}

void Tkullanicikayit::Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b)
{
    con.setSettings(_c.settings());
    Bilgim = _b;
    _idsi = Bilgim.BILGISAYARID();
    lblid->setText(QStringLiteral("Bilgisayar ID: ") + _idsi);
    kullaniciadi->setText(Bilgim.ADI());
    firmaadi->setText(Bilgim.CariAdi());

    // The ID is copied into the worker, so the worker reads no member of the window.
    const QString idsi = _idsi;
    m_bilgiYukleme->request<std::optional<TMobilCariBilgisi>>(
        con,
        [idsi](TServerMethods1Client &c, std::optional<TMobilCariBilgisi> &cari) {
            cari = c.MobilCariBilgisiGetir(0, idsi);
        },
        [this](std::optional<TMobilCariBilgisi> &cari) {
            // An empty answer changes no edit; firmaadi and kullaniciadi always keep what Ac
            // wrote.
            if (!cari)
                return; // no record: the edits stay as they are
            fillIn(adres1, cari->ADRES1());
            fillIn(adres2, cari->ADRES2());
            fillIn(ilce, cari->ILCE());
            fillIn(sehir, cari->SEHIR());
            fillIn(telefon, cari->TEL1());
            fillIn(fax, cari->FAX1());
            fillIn(vd, cari->VERGIDAIRESI());
            fillIn(vn, cari->VERGINO());
        });

    setWindowTitle(QString::fromUtf8(kSifreIstegiBasligi));
    durum = TIstek::teski;
}

void Tkullanicikayit::Button2Click()
{
    if (m_sending)
        return;
    // Whitespace-only text counts as empty. For example, with firmaadi filled and adres1 holding
    // spaces, adres1 is selected and focused and its warning is shown.
    for (const Zorunlu &z : zorunluAlanlar()) {
        if (z.edit->text().trimmed().isEmpty()) {
            z.edit->selectAll();
            z.edit->setFocus();
            UyariMesaji(z.uyari);
            return;
        }
    }

    // The edit texts as typed, taken here for the worker.
    const QStringList a{_idsi,
                        QString::fromUtf8(kSifreIstegiBasligi),
                        firmaadi->text(),
                        adres1->text(),
                        adres2->text(),
                        ilce->text(),
                        sehir->text(),
                        telefon->text(),
                        fax->text(),
                        vd->text(),
                        vn->text(),
                        yetkili->text(),
                        kullaniciadi->text(),
                        sifre->text(),
                        mail->text(),
                        kargoambar->text()};
    // Setting the flag before the request blocks Close and a second Send even before busyChanged
    // arrives.
    setSending(true);
    m_gonderme->request<int>(
        con,
        [a](TServerMethods1Client &c, int &sonuc) {
            // The sixteen values go in exactly the order in which the list was built: ID, title,
            // then the edits from firmaadi to kargoambar.
            sonuc = c.MailGonserCari(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                     a[13], a[14], a[15]);
        },
        [](int &) { BilgiMesaji(QString::fromUtf8(kIstekGonderildi)); });
}

void Tkullanicikayit::setSending(bool sending)
{
    // busyChanged also calls this, so the end of the send clears the flag, enables Send again and
    // allows closing.
    m_sending = sending;
    Button2->setEnabled(!sending);
}

void Tkullanicikayit::Button1Click()
{
    if (!m_sending)
        QDialog::reject();
}

// Escape reaches reject, so routing it through Button1Click gives it the same guard against
// closing during a send.
void Tkullanicikayit::reject()
{
    Button1Click();
}

void Tkullanicikayit::closeEvent(QCloseEvent *event)
{
    // The window and its connection stay until the running send has ended.
    if (m_sending) {
        // A close from the title bar is refused while a send runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace velkor
