/*
 * Builds the customer choice dialog and runs its server work: the constructor lays out the status
 * buttons, the search field, the grid with a details panel and the context menu, and connects each
 * control to its handler. The customer list loads through the grid host's own loader; the basket
 * count, the status counts and the reports each use a BackgroundLoad from newLoad. All of these
 * loaders join the host's busy group, so the indicator, isBusy and the idle signal cover them
 * together. Every call reports its errors through hataGosterici, which uses m_sonHata and
 * m_gosterilenHata to drop repeats. A valid focused row fills m_secilen and accepts the dialog;
 * cariSec runs that sequence modally.
 */
#include "account/customerchoice.h"

#include "account/balances.h"
#include "account/customerdetailgroup.h"
#include "account/datechoice.h"
#include "account/reportfile.h"
#include "account/customerlistcolumns.h"
#include "account/searchtext.h"

#include "common/async.h"
#include "common/folders.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/tablehelpers.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/busyindicator.h"
#include "ui/gridhost.h"
#include "ui/gridproxymodel.h"
#include "ui/gridview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

// Registers the compiled-in resource that holds the status button icons. It is a free function
// because Q_INIT_RESOURCE cannot be used inside a namespace. The constructor calls it before
// buildTopBar loads the ":/velkor/account/" icons.
static void initCustomerChoiceResources()
{
    Q_INIT_RESOURCE(customerchoice);
}

namespace velkor {

namespace {

// Holds the handlers installed by setMenuActions. Each window copies them in its constructor, so a
// later setMenuActions does not reach windows that are already open.
Tseccari::MenuActions &defaultMenuActions()
{
    static Tseccari::MenuActions actions;
    return actions;
}

// List codes the server knows for the status buttons.
enum ListeKodu : int {
    // These values are sent as the code to CariSepetVer; each status button handler passes one of
    // them.
    SepetteStokOlan = 1,
    YeniAlinan = 2,
    Onaylanan = 3,
    Gorulen = 4,
    EksikHazirlanan = 5,
    Hazirlanan = 6,
    SevkEdilen = 7,
};

// This is the only key NEdit1KeyDown acts on. The event filter turns both Return and Enter into
// this value, so the handler can be called without a Qt key event.
constexpr int kEnterKey = 13;

} // namespace

void Tseccari::setMenuActions(MenuActions actions)
{
    defaultMenuActions() = std::move(actions);
}

Tseccari::Tseccari(const DataSnapConnection &bag, TSonucBilgisi bilgim, QWidget *parent)
    : QDialog(parent)
    , m_bag(bag)
    , m_bilgim(std::move(bilgim))
    , m_menuActions(defaultMenuActions())
{
    // This must run before buildTopBar creates the icon buttons.
    initCustomerChoiceResources();
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    auto *topBar = new QHBoxLayout;
    buildTopBar(topBar);
    root->addLayout(topBar);

    auto *middle = new QHBoxLayout;
    // The grid host owns the table, the grid and the list loader. m_grid and CARILER() both reach
    // it through the host.
    m_host = new GridHost(QStringLiteral("CARILER"), QStringLiteral("cxGrid1"), CariListesiKolonlari(), this);
    // The indicator turns while any of the window's calls runs; the list stays usable meanwhile.
    m_host->setGridDisabledWhileBusy(false);
    // busy is created by buildTopBar above, so this call must come after that one.
    m_host->setBusyIndicator(busy);
    // idle fires only when the state changes to not busy. That happens after the last running call
    // of the busy group ends, not after each call.
    connect(m_host, &GridHost::busyChanged, this, [this](bool nowBusy) {
        if (!nowBusy)
            emit idle();
    });
    // On each new list, the handler fits the columns and focuses the first row when there is one.
    // It then refreshes the details panel directly, so an empty list also hides the panel.
    connect(m_host, &GridHost::tableShown, this, [this] {
        m_grid->bestFit();
        if (m_grid->gridModel()->rowCount() > 0)
            m_grid->setFocusedTableRow(m_grid->gridModel()->tableRow(0));
        cxGrid1DBTableView1FocusedRecordChanged();
    });
    m_grid = m_host->grid();
    m_grid->setRowHeight(28);
    m_grid->setFooterItems({{QStringLiteral("CARIKOD"), FooterItem::Count}});
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    middle->addWidget(m_grid, 1);

    GroupBox1 = new CariBilgileriGrubu(this);
    GroupBox1->setFixedWidth(340);
    GroupBox1->hide();
    middle->addWidget(GroupBox1);
    root->addLayout(middle, 1);

    auto *bottomBar = new QHBoxLayout;
    bottomBar->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button1, Button2}) {
        // Enter belongs to the search field, never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(120, 34);
        bottomBar->addWidget(b);
    }
    root->addLayout(bottomBar);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"));
    C1->setObjectName(QStringLiteral("C1"));
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 = PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    CariAlSatTablosuSatcl1->setObjectName(QStringLiteral("CariAlSatTablosuSatcl1"));
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    CariTopluAlacakVadeleri1->setObjectName(QStringLiteral("CariTopluAlacakVadeleri1"));

    // textEdited fires only for user edits, not for setText, so this rewrite does not call itself
    // again. The cursor is restored because setText moves it to the end.
    connect(NEdit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The field shows capitals only.
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = NEdit1->cursorPosition();
            NEdit1->setText(upper);
            NEdit1->setCursorPosition(cursor);
        }
    });
    // The filter catches Return and Enter before the dialog sees them, so they start a search
    // instead of pressing a button.
    NEdit1->installEventFilter(this);
    connect(sBitBtn2, &QToolButton::clicked, this, &Tseccari::sBitBtn2Click);
    connect(sepettus, &QToolButton::clicked, this, &Tseccari::sepettusClick);
    connect(alinditus, &QToolButton::clicked, this, &Tseccari::alinditusClick);
    connect(onaylanditus, &QToolButton::clicked, this, &Tseccari::onaylanditusClick);
    connect(goruldutus, &QToolButton::clicked, this, &Tseccari::goruldutusClick);
    connect(parcalihazirlandi, &QToolButton::clicked, this, &Tseccari::parcalihazirlandiClick);
    connect(hazirlanditus, &QToolButton::clicked, this, &Tseccari::hazirlanditusClick);
    connect(sevktus, &QToolButton::clicked, this, &Tseccari::sevktusClick);
    connect(m_grid, &GridView::focusedRowChanged, this, &Tseccari::cxGrid1DBTableView1FocusedRecordChanged);
    connect(m_grid, &GridView::rowDoubleClicked, this, &Tseccari::cxGrid1DBTableView1DblClick);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(Button1, &QPushButton::clicked, this, &Tseccari::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tseccari::Button2Click);
    connect(C1, &QAction::triggered, this, &Tseccari::C1Click);
    connect(B1, &QAction::triggered, this, &Tseccari::B1Click);
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this, &Tseccari::CariAlSatTablosuSatcl1Click);
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this, &Tseccari::CariTopluAlacakVadeleri1Click);

    // The list uses the host's loader; the counts, the status results and the reports each get a
    // separate one. All four are opened plainly, with no link check.
    m_listeYukleme = &m_host->loader();
    m_listeYukleme->setLinkOpening(LinkOpening::Plain);
    m_sepetSayisi = newLoad();
    m_tusSonuclari = newLoad();
    m_rapor = newLoad();

    setTabOrder(NEdit1, m_grid);
    NEdit1->setFocus();
}

Tseccari::~Tseccari() = default;

LocalTable &Tseccari::CARILER() const
{
    return m_host->table();
}

QToolButton *Tseccari::statusButton(const char *name, const char *icon, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QStringLiteral(":/velkor/account/%1.svg").arg(QLatin1String(icon))));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(hint);
    b->setAutoRaise(false);
    b->setMinimumSize(64, 44);
    QFont bold = b->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    b->setFont(bold);
    return b;
}

void Tseccari::buildTopBar(QHBoxLayout *bar)
{
    bar->setSpacing(6);
    sBitBtn2 = statusButton("sBitBtn2", "tumcariler", QStringLiteral("Tüm Carileri Listeler"));
    sBitBtn2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sepettus = statusButton("sepettus", "sepet", QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    alinditus = statusButton("alinditus", "alindi", QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
    onaylanditus = statusButton("onaylanditus", "onaylandi", QStringLiteral("Onaylanan Siparişler"));
    goruldutus = statusButton("goruldutus", "goruldu", QStringLiteral("Görülen Siparişler"));
    parcalihazirlandi =
        statusButton("parcalihazirlandi", "parcalihazirlandi", QStringLiteral("Eksik Hazırlanan siparişler"));
    hazirlanditus = statusButton("hazirlanditus", "hazirlandi", QStringLiteral("Hazırlanan Siparişler"));
    sevktus = statusButton("sevktus", "sevk", QStringLiteral("Sevk Edilen Siparişler"));
    for (QToolButton *b :
         {sBitBtn2, sepettus, alinditus, onaylanditus, goruldutus, parcalihazirlandi, hazirlanditus, sevktus})
        bar->addWidget(b);

    bar->addSpacing(12);
    NEdit1 = new QLineEdit(this);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    QFont big = NEdit1->font();
    big.setPixelSize(20);
    NEdit1->setFont(big);
    NEdit1->setMinimumWidth(280);
    NEdit1->setMinimumHeight(36);
    bar->addWidget(NEdit1, 1);

    busy = new BusyIndicator(this);
    busy->setObjectName(QStringLiteral("busy"));
    bar->addWidget(busy);
}

int Tseccari::focusedRow() const
{
    // This returns -1 both before the grid exists and when no row is focused. Every handler treats
    // a negative value as "no customer".
    return m_grid ? m_grid->focusedTableRow() : -1;
}

// ---- Server work ---------------------------------------------------------------------------

BackgroundLoad *Tseccari::newLoad()
{
    // The load is parented to the dialog and joined to the busy group, so isBusy() and the
    // indicator include it.
    auto *load = new BackgroundLoad(this);
    load->setLinkOpening(LinkOpening::Plain);
    m_host->addToBusyGroup(load);
    return load;
}

std::function<void(const LoadOutcome &)> Tseccari::hataGosterici()
{
    // The lambda captures how many boxes had been shown when the call was asked. Example: the two
    // counts on opening are asked at 0 and both fail with text X. The first shows X and raises the
    // counter to 1. The second finds X equal to m_sonHata and 0 < 1, so it is skipped. A call
    // asked later captures 1, so the same X is shown again.
    return [this, askedAfter = m_gosterilenHata](const LoadOutcome &outcome) {
        if (!outcome.error)
            return;
        const QString text = errorMessage(outcome.error);
        if (text == m_sonHata && askedAfter < m_gosterilenHata)
            return; // asked together with a call whose box already said it
        m_sonHata = text;
        ++m_gosterilenHata;
        HataMesaji(text);
    };
}

bool Tseccari::isBusy() const
{
    return m_host->isBusy();
}

void Tseccari::setLinkPause(Pause pause)
{
    for (BackgroundLoad *load : {m_listeYukleme, m_sepetSayisi, m_tusSonuclari, m_rapor})
        load->setLinkPause(pause);
}

void Tseccari::listeYukle(std::function<void(TServerMethods1Client &, LocalTable &)> fill)
{
    m_host->load(m_bag, std::move(fill), {}, hataGosterici());
}

void Tseccari::SepetSayisiYaz()
{
    // The work lambda gets its own copy of the session record and sends a fresh KopyaOlustur copy
    // with each call. The result callback writes the number, and a count of 0 leaves the button
    // with no text.
    m_sepetSayisi->request<int>(
        m_bag, [bil = m_bilgim](TServerMethods1Client &client, int &n) { n = client.SepetSayisi(KopyaOlustur(bil)); },
        [this](int &n) { sepettus->setText(n < 1 ? QString() : QString::number(n)); }, hataGosterici());
}

void Tseccari::TusSonuclari()
{
    m_tusSonuclari->request<TTusSonuclari>(
        m_bag,
        [bil = m_bilgim](TServerMethods1Client &client, TTusSonuclari &sonuc) {
            // No answer leaves every count at 0.
            sonuc = TTusSonuclari::Create();
            // An empty optional leaves the values from Create(). Otherwise, Kopyala takes the
            // server's counts.
            if (std::optional<TTusSonuclari> t = client.TusSonuclariVer(KopyaOlustur(bil)))
                sonuc.Kopyala(*t);
        },
        [this](TTusSonuclari &sonuc) {
            alinditus->setText(QString::number(sonuc.Alindi()));
            onaylanditus->setText(QString::number(sonuc.Onaylandi()));
            goruldutus->setText(QString::number(sonuc.Goruldu()));
            parcalihazirlandi->setText(QString::number(sonuc.ParcaliHazirlandi()));
            hazirlanditus->setText(QString::number(sonuc.Hazirlandi()));
            sevktus->setText(QString::number(sonuc.SevkEdildi()));
        },
        hataGosterici());
}

void Tseccari::CarileriAra()
{
    // The search text is read and trimmed when the search is asked. A later edit does not change a
    // request that is already on its way.
    const QString aranan = IHarfiDuzelt(NEdit1->text()).trimmed();
    listeYukle([aranan, bil = m_bilgim](TServerMethods1Client &client, LocalTable &table) {
        client.CariAra(KopyaOlustur(bil), aranan, table);
    });
}

void Tseccari::CariSepetGetir(int code)
{
    listeYukle([code, bil = m_bilgim](TServerMethods1Client &client, LocalTable &table) {
        client.CariSepetVer(KopyaOlustur(bil), code, table);
    });
}

// ---- Handlers ------------------------------------------------------------------------------

void Tseccari::aramaKutusunaDon()
{
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::NEdit1KeyDown(int key)
{
    if (key != kEnterKey)
        return;
    CarileriAra();
    // The whole text is selected so that the next typing replaces it.
    aramaKutusunaDon();
}

void Tseccari::sBitBtn2Click()
{
    // The field is cleared before the search, so the server gets an empty search text.
    NEdit1->clear();
    CarileriAra();
    aramaKutusunaDon();
}

void Tseccari::sepettusClick()
{
    CariSepetGetir(SepetteStokOlan);
    aramaKutusunaDon();
}

void Tseccari::alinditusClick()
{
    CariSepetGetir(YeniAlinan);
}
void Tseccari::onaylanditusClick()
{
    CariSepetGetir(Onaylanan);
}
void Tseccari::goruldutusClick()
{
    CariSepetGetir(Gorulen);
}
void Tseccari::parcalihazirlandiClick()
{
    CariSepetGetir(EksikHazirlanan);
}
void Tseccari::hazirlanditusClick()
{
    CariSepetGetir(Hazirlanan);
}
void Tseccari::sevktusClick()
{
    CariSepetGetir(SevkEdilen);
}

void Tseccari::cxGrid1DBTableView1FocusedRecordChanged()
{
    const int row = focusedRow();
    // With no focused row, the panel hides instead of showing stale facts.
    if (row < 0) {
        GroupBox1->hide();
        return;
    }
    GroupBox1->Doldur(CARILER(), row);
    GroupBox1->show();
}

void Tseccari::CariSec()
{
    const int row = focusedRow();
    // Each guard below returns without accepting, so the window stays open. Examples are no
    // focused row, a list without CARINO, or a number of 0 or one above the qint32 range.
    if (row < 0)
        return;
    const int carinoColumn = CARILER().fieldIndex(QStringLiteral("CARINO"));
    if (carinoColumn < 0)
        return;
    const qint64 carino = CARILER().intValue(row, carinoColumn);
    if (carino <= 0 || carino > std::numeric_limits<qint32>::max())
        return;
    m_secilen = SecilenCari{qint32(carino), CARILER().textValue(row, CARILER().fieldIndex(QStringLiteral("CARIKOD"))),
                            CARILER().textValue(row, CARILER().fieldIndex(QStringLiteral("CARIADI")))};
    accept();
}

void Tseccari::Button1Click()
{
    CariSec();
}
void Tseccari::cxGrid1DBTableView1DblClick()
{
    CariSec();
}

void Tseccari::Button2Click()
{
    // "Vazgeç" leaves the whole program, at login and later alike.
    services().exitProcess(0);
}

// This uses the same bounds as CariSec. The representative is empty when the list has no SATICISI
// column.
bool Tseccari::odakliCari(int &carino, QString &satici) const
{
    const int row = focusedRow();
    const int carinoColumn = CARILER().fieldIndex(QStringLiteral("CARINO"));
    if (row < 0 || carinoColumn < 0)
        return false;
    const qint64 n = CARILER().intValue(row, carinoColumn);
    if (n <= 0 || n > std::numeric_limits<qint32>::max())
        return false;
    carino = int(n);
    const int saticiColumn = CARILER().fieldIndex(QStringLiteral("SATICISI"));
    satici = saticiColumn < 0 ? QString() : CARILER().textValue(row, saticiColumn);
    return true;
}

void Tseccari::raporIste(int raporno, int carino, const QString &saticiadi, bool tekTarih)
{
    // tekTarih asks for one date instead of a range. If the date choice is cancelled, nothing is
    // requested.
    const std::optional<SecilenTarihler> tarihler = TarihSec(tekTarih, this);
    if (!tarihler)
        return;
    RaporAc(*m_rapor, m_bag,
            RaporTalebi{raporno, carino, m_bilgim.Sirano(), saticiadi, tarihler->tarih1, tarihler->tarih2},
            m_raporKlasoru.isNull() ? BelgelerKlasoru() : m_raporKlasoru);
}

void Tseccari::C1Click()
{
    // An installed handler runs instead of the window's own and gets the window, so it can read
    // bag(), bilgim() and focusedRow().
    if (m_menuActions.C1Click) {
        m_menuActions.C1Click(*this);
        return;
    }
    // The customer's summary on one date.
    int carino = 0;
    QString satici;
    if (odakliCari(carino, satici))
        raporIste(6, carino, satici, true);
}

void Tseccari::B1Click()
{
    if (m_menuActions.B1Click) {
        m_menuActions.B1Click(*this);
        return;
    }
    const int row = focusedRow();
    const int carinoColumn = CARILER().fieldIndex(QStringLiteral("CARINO"));
    if (row < 0 || carinoColumn < 0)
        return;
    // Here the row's number is passed as it stands, without the range check that odakliCari
    // applies.
    CariBakiyeleriniGoster(m_bag, m_bilgim, int(CARILER().intValue(row, carinoColumn)), this);
}

void Tseccari::CariAlSatTablosuSatcl1Click()
{
    if (m_menuActions.CariAlSatTablosuSatcl1Click) {
        m_menuActions.CariAlSatTablosuSatcl1Click(*this);
        return;
    }
    // Over a date range, for the session's customer and the focused row's representative.
    int carino = 0;
    QString satici;
    // odakliCari requires a focused row with a valid number and supplies the representative. The
    // report itself is for the session's customer.
    if (odakliCari(carino, satici))
        raporIste(7, m_bilgim.CARINO(), satici, false);
}

void Tseccari::CariTopluAlacakVadeleri1Click()
{
    if (m_menuActions.CariTopluAlacakVadeleri1Click) {
        m_menuActions.CariTopluAlacakVadeleri1Click(*this);
        return;
    }
    // All customers' receivables on one date; a type-1 representative sees his own.
    raporIste(6, 0, m_bilgim.MusteriTipi() == 1 ? m_bilgim.ADI() : QStringLiteral("."), true);
}

// ---- Window events -------------------------------------------------------------------------

void Tseccari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show sizes the window to the screen's available area less 50 pixels on each
    // side. For example, a 1920×1040 area gives 1820×940. Later shows keep the size the user left.
    if (!m_sized) {
        m_sized = true;
        if (QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            setGeometry(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 100);
        }
    }
    NEdit1->setFocus();
}

void Tseccari::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the window: at login that would end the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tseccari::eventFilter(QObject *watched, QEvent *event)
{
    // This handles only key presses on the search field. Every other event goes to the dialog as
    // usual.
    if (watched == NEdit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            NEdit1KeyDown(kEnterKey);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<SecilenCari> cariSec(const DataSnapConnection &bag, const TSonucBilgisi &bilgim, QWidget *owner)
{
    // The counts are asked before exec, so they load while the window opens. Only CariSec accepts
    // the dialog. Escape is swallowed and "Vazgeç" ends the process, so any other way of closing
    // it gives nullopt.
    Tseccari window(bag, KopyaOlustur(bilgim), owner);
    window.SepetSayisiYaz();
    window.TusSonuclari();
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.secilen();
}

} // namespace velkor
