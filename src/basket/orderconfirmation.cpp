/*
 * Builds and runs the order confirmation dialog: the constructor lays out the controls, writes the
 * summary and starts loading the delivery and cargo types, whose arrival fills the two radio
 * groups. Clicking a cargo type empties the firm combo and starts a second load for that type's
 * firms. When the firms arrive, the combo gets one entry per row of the firm table m_kargo after a
 * leading blank entry, so combo index minus one is the table row. Both loads report busyChanged to
 * mesgulGoster, which disables the pending lists and Evet. Evet checks the three choices, copies
 * their ids into td, kt and KN, stores the payment choice from the button's tag and accepts.
 */
#include "basket/orderconfirmation.h"

#include "common/async.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/records/tsonucbilgisi.h"
#include "ui/busyindicator.h"
#include "ui/radiogroup.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace velkor {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QFont fixedPitch(int pixelSize, bool bold)
{
    QFont f;
    // The families are tried in order, and the TypeWriter hint lets the matcher fall back to some
    // monospace face when none is installed, which keeps the padded summary lines aligned.
    f.setFamilies(
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Rows of a type list: the id in column 0, the name in column 1.
void turleriDoldur(RadioGroup &box, const LocalTable &t, const char *what)
{
    // Only an open table with fewer than two columns is refused; a table that is not open skips
    // this check. The exception is caught in turleriGoster.
    if (t.isOpen() && t.columnCount() < 2)
        throw std::runtime_error(std::string(what) + " listesi okunamadı: sunucunun cevabında sütun eksik.");
    box.clear();
    for (int r = 0; r < t.rowCount(); ++r)
        box.addItem(t.textValue(r, 1), int(t.intValue(r, 0)));
}

} // namespace

QString SiparisOzeti(const QString &kullanici, const QString &cari, const QString &toplam, double normaltutar,
                     double NakitFiyatIskonto, double TekCekimFiyatIskonto)
{
    // Both alternative amounts come from normaltutar, not from the toplam text: 1000 with a cash
    // discount of 5 gives 950 on the cash line, while the Tutar line shows toplam exactly as
    // passed.
    const QString pattern = QString::fromLatin1(kMoneyPattern);
    const QString T1 = formatNumber(IndirimliTutar(normaltutar, TekCekimFiyatIskonto), pattern);
    const QString T2 = formatNumber(IndirimliTutar(normaltutar, NakitFiyatIskonto), pattern);
    auto satir = [](const char *label, const QString &value) {
        // Labels are padded to 18 characters so the colons line up in the fixed-pitch font: "Cari"
        // is followed by 14 spaces, then ": ". The user line is not padded.
        return QString::fromUtf8(label).leftJustified(18) + QStringLiteral(": ") + value;
    };
    return QStringList{QStringLiteral("Kullanıcı: ") + kullanici, satir("Cari", cari), satir("Tutar", toplam),
                       satir("Tek Çekim Tutarı", T1), satir("Nakit Ödeme Tutarı", T2)}
        .join(kCrLf);
}

TONAYSIP::TONAYSIP(QWidget *owner, DataSnapConnection &_c, const QString &mesaj, const TSonucBilgisi &_sbilgi,
                   const QString &_toplam, double normaltutar, double NakitFiyatIskonto, double TekCekimFiyatIskonto,
                   Pause pause)
    : QDialog(owner)
    , bagc(_c)
    , sbilgi(_sbilgi)
    , toplam(_toplam)
    , m_kargo(std::make_shared<LocalTable>(QStringLiteral("kargo")))
    , m_pause(std::move(pause))
{
    // Two loaders let mesgulGoster tell which list is pending: a type load blocks every choice,
    // while a firm load blocks only the combo and Evet.
    m_turler = new BackgroundLoad(this);
    m_firmalar = new BackgroundLoad(this);
    for (BackgroundLoad *l : {m_turler, m_firmalar}) {
        l->setLinkPause(m_pause);
        connect(l, &BackgroundLoad::busyChanged, this, [this] { mesgulGoster(); });
    }
    // The controls must exist before Label2 and Label3 are written and before the load starts,
    // because the load's result handler fills teslimbox and boxkargo.
    buildControls();
    Label3->setText(mesaj);
    Label2->setText(
        SiparisOzeti(sbilgi.ADI(), sbilgi.CariAdi(), toplam, normaltutar, NakitFiyatIskonto, TekCekimFiyatIskonto));
    TeslimKargoDoldur();
}

TONAYSIP::~TONAYSIP() = default;

void TONAYSIP::buildControls()
{
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    // A tool window's border: a title and the close button only.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fixedPitch(14, true));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(Label2);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(fixedPitch(14, true));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    // A style sheet, since the application's style sheet decides the text colours.
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(Label3);

    auto *types = new QHBoxLayout;
    teslimbox = new RadioGroup(QStringLiteral("Teslim Durumu"), this);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    boxkargo = new RadioGroup(QStringLiteral("Kargo Türleri"), this);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));
    types->addWidget(teslimbox, 1);
    types->addWidget(boxkargo, 1);
    column->addLayout(types);
    // turleriGoster picks an item for teslimbox but not for boxkargo, so firms load only after the
    // user clicks a cargo type.
    connect(boxkargo, &RadioGroup::itemClicked, this, [this] { boxkargoClick(); });

    auto *kargoGroup = new QGroupBox(QStringLiteral("Kargo"), this);
    kargoGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto *kargoColumn = new QVBoxLayout(kargoGroup);
    kargocombo = new QComboBox(kargoGroup);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    kargocombo->setMinimumWidth(280);
    uyarikargo = new QLabel(kargoGroup);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo->setWordWrap(true);
    uyarikargo->setTextFormat(Qt::PlainText);
    uyarikargo->setStyleSheet(QStringLiteral("color: red;"));
    kargoColumn->addWidget(kargocombo);
    kargoColumn->addWidget(uyarikargo);
    column->addWidget(kargoGroup);
    // User changes refresh the firm's warning; the code's own fills block this signal and call
    // kargocomboChange themselves where needed.
    connect(kargocombo, &QComboBox::currentIndexChanged, this, [this] { kargocomboChange(); });
    // The combo starts with only its blank entry, so index 0 means no firm until a type's firms
    // arrive.
    firmalariBosalt();

    auto *mesajGroup = new QGroupBox(QStringLiteral("Mesaj"), this);
    mesajGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto *mesajColumn = new QVBoxLayout(mesajGroup);
    aciklamagir = new QPlainTextEdit(mesajGroup);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setTabChangesFocus(true);
    aciklamagir->setFixedHeight(80);
    mesajColumn->addWidget(aciklamagir);
    column->addWidget(mesajGroup);

    Label1 = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    column->addWidget(Label1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto evet = [this, buttons](const char *name, int tag) {
        auto *b = new QPushButton(QStringLiteral("Evet"), this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("tag", tag);
        // Buttons are not auto-default, so pressing Enter inside the dialog does not press Evet by
        // itself.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, tag] { Button1Click(tag); });
        buttons->addWidget(b);
        return b;
    };
    // Tag 0 is the normal instalment choice; it is the only Evet that stays visible.
    Button1 = evet("Button1", 0);
    // The single-charge and cash confirmations exist but are not offered.
    Button3 = evet("Button3", 1);
    Button3->hide();
    Button4 = evet("Button4", 2);
    Button4->hide();
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    gifyukleniyor = new BusyIndicator(this);
    gifyukleniyor->setObjectName(QStringLiteral("gifyukleniyor"));
    buttons->addWidget(gifyukleniyor);
    column->addLayout(buttons);
    for (QPushButton *b : {Button1, Button2})
        b->setMinimumWidth(110);
}

bool TONAYSIP::isBusy() const
{
    return m_turler->isLoading() || m_firmalar->isLoading();
}

void TONAYSIP::mesgulGoster()
{
    // While the types load, both groups, the combo and Evet are disabled. While only the firms
    // load, delivery and cargo types can still be picked. Checking isRunning stops each
    // busyChanged from restarting or stopping the indicator a second time.
    const bool turler = m_turler->isLoading();
    const bool firmalar = m_firmalar->isLoading();
    teslimbox->setEnabled(!turler);
    boxkargo->setEnabled(!turler);
    kargocombo->setEnabled(!turler && !firmalar);
    Button1->setEnabled(!turler && !firmalar);
    if (turler || firmalar) {
        if (!gifyukleniyor->isRunning())
            gifyukleniyor->start();
    } else if (gifyukleniyor->isRunning()) {
        gifyukleniyor->stop();
    }
}

void TONAYSIP::TeslimKargoDoldur()
{
    struct Turler
    {
        std::shared_ptr<LocalTable> teslim = std::make_shared<LocalTable>(QStringLiteral("teslim"));
        std::shared_ptr<LocalTable> kargo = std::make_shared<LocalTable>(QStringLiteral("kargoturleri"));
    };
    // self guards the reject in case the dialog is already gone when the outcome arrives.
    QPointer<TONAYSIP> self(this);
    m_turler->request<Turler>(
        bagc,
        [](TServerMethods1Client &c, Turler &t) {
            // Both tables are filled in the same background call, so turleriGoster always receives
            // them together.
            c.TeslimVer(*t.teslim);
            c.KargoVer(*t.kargo);
        },
        [this](Turler &t) { turleriGoster(*t.teslim, *t.kargo); },
        [self](const LoadOutcome &o) {
            // The link box comes from the load; a failed call ends the action without an order.
            if (!o.error)
                return;
            HataMesaji(errorMessage(o.error));
            if (self)
                self->reject();
        });
}

void TONAYSIP::turleriGoster(const LocalTable &teslim, const LocalTable &kargoTurleri)
{
    // Any throw from either list empties both groups and rejects, so the dialog never stays open
    // with only one type list.
    try {
        turleriDoldur(*teslimbox, teslim, "Teslim türleri");
        // The second delivery type is the usual one; a single one is chosen as it is.
        teslimbox->setItemIndex(teslimbox->count() == 1 ? 0 : 1);
        turleriDoldur(*boxkargo, kargoTurleri, "Kargo türleri");
    } catch (...) {
        teslimbox->clear();
        boxkargo->clear();
        HataMesaji(errorMessage(std::current_exception()));
        reject();
    }
}

void TONAYSIP::boxkargoClick()
{
    // The previous firm's warning disappears at once, even when no cargo type ends up chosen.
    uyarikargo->clear();
    const int i = boxkargo->itemIndex();
    // itemIndex is negative when the group has no chosen item; no firm load is started then.
    if (i < 0)
        return;
    KargolariDoldur(boxkargo->itemValue(i));
}

void TONAYSIP::firmalariBosalt()
{
    // A fresh empty table replaces m_kargo, so kargocomboChange and Button1Click find no rows and
    // treat every entry as no firm until the new firms arrive.
    m_kargo = std::make_shared<LocalTable>(QStringLiteral("kargo"));
    // The blocker keeps clear and addItem from running kargocomboChange while the combo is half
    // rebuilt.
    const QSignalBlocker quiet(kargocombo);
    kargocombo->clear();
    kargocombo->addItem(QStringLiteral(" "));
    kargocombo->setCurrentIndex(0);
    uyarikargo->clear();
}

void TONAYSIP::KargolariDoldur(int id)
{
    // Whatever happens, another cargo type's firms must not stay to be sent with this type.
    firmalariBosalt();
    // The type id is captured by value for the background call; the result handler replaces
    // m_kargo and appends the names after the blank entry.
    m_firmalar->requestTable(
        bagc, QStringLiteral("kargo"), [id](TServerMethods1Client &c, LocalTable &t) { c.KargolarVer(id, t); },
        [this](std::shared_ptr<LocalTable> t) { firmalariGoster(std::move(t)); },
        [](const LoadOutcome &o) {
            // The link box comes from the load; the firm list stays blank.
            if (o.error)
                HataMesaji(errorMessage(o.error));
        });
}

void TONAYSIP::firmalariGoster(std::shared_ptr<LocalTable> firmalar)
{
    const int adi = firmalar->fieldIndex(QStringLiteral("ADI"));
    // An empty answer without ADI is accepted and leaves the combo blank; rows without ADI are
    // refused, and m_kargo stays the empty table set by firmalariBosalt.
    if (firmalar->rowCount() > 0 && adi < 0) {
        HataMesaji(QStringLiteral("Kargo firmaları okunamadı: sunucunun cevabında ADI sütunu yok."));
        return;
    }
    m_kargo = std::move(firmalar);
    {
        const QSignalBlocker quiet(kargocombo);
        for (int r = 0; r < m_kargo->rowCount(); ++r)
            kargocombo->addItem(m_kargo->textValue(r, adi));
    }
    // A count of 2 means exactly one firm after the blank entry, and that firm is chosen for the
    // user: one firm row gives the entries blank and firm, so index 1.
    if (kargocombo->count() == 2) {
        const QSignalBlocker quiet(kargocombo);
        kargocombo->setCurrentIndex(1);
    }
    // This call is needed because the index changes above were made with the signal blocked.
    kargocomboChange();
}

void TONAYSIP::kargocomboChange()
{
    // The firm of the chosen entry: the entries after the blank one follow the rows of `kargo`.
    const int row = kargocombo->currentIndex() - 1;
    const int uyari = m_kargo->fieldIndex(QStringLiteral("UYARI"));
    // The blank entry (index 0) gives row -1 and clears the warning; a firm table without UYARI
    // also clears it.
    if (row < 0 || row >= m_kargo->rowCount() || uyari < 0) {
        uyarikargo->clear();
        return;
    }
    // Keeps the table's cursor on the firm shown, so readers of kargo() see the chosen row.
    m_kargo->setCurrentRow(row);
    uyarikargo->setText(m_kargo->textValue(row, uyari));
}

void TONAYSIP::Button1Click(int tag)
{
    // The checks follow the screen order and stop at the first missing choice.
    if (teslimbox->itemIndex() < 0) {
        UyariMesaji(QStringLiteral("Lütfen Teslim Durumu Seçiniz !"));
        return;
    }
    if (boxkargo->itemIndex() < 0) {
        UyariMesaji(QStringLiteral("Lütfen Kargo Türünü Seçiniz !"));
        return;
    }
    // Uses the same index-minus-one mapping as kargocomboChange. The blank entry, an empty firm
    // list or a table without SIRANO all count as no firm chosen.
    const int row = kargocombo->currentIndex() - 1;
    const int sirano = m_kargo->fieldIndex(QStringLiteral("SIRANO"));
    if (row < 0 || row >= m_kargo->rowCount() || sirano < 0) {
        UyariMesaji(QStringLiteral("Lütfen Kargo  Seçiniz !"));
        kargocombo->setFocus();
        return;
    }
    m_kargo->setCurrentRow(row);
    KN = int(m_kargo->intValue(row, sirano));
    td = teslimbox->itemValue(teslimbox->itemIndex());
    kt = boxkargo->itemValue(boxkargo->itemIndex());
    // Tags 1 and 2 belong to the hidden single-charge and cash buttons; any other tag gives
    // sNormal.
    setSonuc(tag == 1 ? sTekCEkim : tag == 2 ? sNakit : sNormal);
    // td, kt and KN are written only here, just before accept, so after Vazgeç they keep their
    // defaults of 0.
    accept();
}

} // namespace velkor
