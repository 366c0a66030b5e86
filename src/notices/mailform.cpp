/*
 * A dialog that sends a subject and a message to the server in the background. Ac gives the window
 * its own connection settings and session record. Button2Click checks both fields, disables Gönder
 * and hands the worker copies of everything it needs. The outcome callback shows the result and
 * enables Gönder again. A disabled Gönder button is the only sending flag, and Kapat, Escape
 * (through reject) and the frame's close all consult it.
 */
#include "notices/mailform.h"

#include "ui/dialogbuttons.h"
#include "common/commatext.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/servermethodsclient.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

namespace velkor {

Tmailform::Tmailform(QWidget *parent)
    : QDialog(parent)
    , m_load(new BackgroundLoad(this))
{
    setObjectName(QStringLiteral("mailform"));
    setWindowTitle(QStringLiteral("Mail Gönder"));
    resize(671, 451);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    auto *konuLabel = new QLabel(QStringLiteral("Konu:"), this);
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    konuLabel->setBuddy(baslik);
    grid->addWidget(konuLabel, 0, 0);
    grid->addWidget(baslik, 0, 1);

    auto *mailLabel = new QLabel(QStringLiteral("Mail:"), this);
    mailLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    // Lines are the lines the user ends: no wrapping, both scroll bars.
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setTabChangesFocus(true);
    mailLabel->setBuddy(konu);
    grid->addWidget(mailLabel, 1, 0);
    grid->addWidget(konu, 1, 1);
    // Row 1 and column 1 take all the extra space, so the message box grows with the window.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    QHBoxLayout *bar =
        dialogButtonRow(this, {{Button2, "Button2", "Gönder"}}, {{Button1, "Button1", "Kapat"}}, QSize(100, 0));
    grid->addLayout(bar, 2, 0, 1, 2);

    setTabOrder(baslik, konu);
    setTabOrder(konu, Button2);
    setTabOrder(Button2, Button1);
    baslik->setFocus();

    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);
    // The link message and the send's own box come in that order (see Button2Click).
    m_load->setLinkFailure(LinkFailure::Silent);
}

Tmailform::~Tmailform() = default;

void Tmailform::Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b)
{
    // Only the settings are copied into con, so the send runs on this window's connection and not
    // on the caller's.
    con.setSettings(_c.settings());
    Bilgim = _b;
}

void Tmailform::setLinkPause(Pause pause)
{
    m_load->setLinkPause(std::move(pause));
}

bool Tmailform::isSending() const
{
    // Gönder is disabled exactly while a send runs, so its state doubles as the flag. Anything
    // else that disabled it would also block closing.
    return !Button2->isEnabled();
}

void Tmailform::Button2Click()
{
    if (isSending())
        return;
    // The subject is checked first, then the message. A field that is blank or only whitespace
    // fails the check, and its text is selected and focused.
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        UyariMesaji(QString::fromUtf8(kMailBaslikYok));
        return;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        UyariMesaji(QString::fromUtf8(kMailKonuYok));
        return;
    }
    // Gönder is disabled before the request, so a second click or a close waits for the outcome.
    Button2->setEnabled(false);

    // Everything the worker needs, taken here.
    const QString idsi = Bilgim.BILGISAYARID();
    const QString konuBasligi = baslik->text();
    const QString mesaj = CommaText(memoLines(konu->toPlainText()));
    m_load->request<int>(
        con,
        [idsi, konuBasligi, mesaj](TServerMethods1Client &c, int &sonuc) {
            // A missing record sends its fields empty.
            const TMobilCariBilgisi cari = c.MobilCariBilgisiGetir(0, idsi).value_or(TMobilCariBilgisi());
            // A missing record gives a default-constructed one, whose fields are sent empty.
            sonuc = c.MailGonserCariNormal(idsi, konuBasligi, cari.CARIADI(), cari.ADRES1(), cari.ADRES2(), cari.ILCE(),
                                           cari.SEHIR(), cari.TEL1(), cari.FAX1(), cari.VERGIDAIRESI(), cari.VERGINO(),
                                           cari.YETKILI(), cari.KULLANICIADI(), cari.SIFRE(), cari.MAIL(), QString(),
                                           mesaj);
        },
        [](int &) {},
        [this](const LoadOutcome &outcome) {
            // Because the load was set silent, the link message is shown here. The delivered check
            // below then adds its own box after it.
            if (outcome.linkFailed)
                HataMesaji(kLinkFailedText);
            if (outcome.delivered)
                BilgiMesaji(QString::fromUtf8(kMailGonderildi));
            else
                HataMesaji(QString::fromUtf8(kMailHatasi));
            // Gönder is enabled again on every outcome, which also lets the window close.
            Button2->setEnabled(true);
        });
}

void Tmailform::Button1Click()
{
    if (!isSending())
        QDialog::reject();
}

void Tmailform::reject()
{
    // Escape reaches reject, which is routed here so that it obeys the same rule as Kapat.
    Button1Click();
}

void Tmailform::closeEvent(QCloseEvent *event)
{
    // The window and its connection stay until the running send has ended.
    if (isSending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace velkor
