/*
 * Builds the main window as one column of parts: a header with the logo, session labels, banner
 * and general menu; an advert strip; the search bar; the tab widget holding the ten screens; the
 * stock-state legend; and the bottom marquee strip. Both constructors run build, which creates the
 * parts in that order, sets the titles and registers the start loads. The screens share m_session
 * and are linked to the window and to each other through signals and std::function hooks wired in
 * buildPages. Every close request goes through FormCloseQuery, which either ends the process or
 * refuses.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/mainwindow/framepictures.h"
#include "app/startup/serviceconfig.h"
#include "app/startup/startup.h"
#include "common/messages.h"
#include "ui/applicationtitle.h"
#include "ui/busyindicator.h"
#include "ui/counttabwidget.h"
#include "ui/elidedlabel.h"
#include "ui/gridview.h"
#include "ui/plaintooltip.h"
#include "ui/theme.h"
#include "account/accountwarning.h"
#include "account/allorders.h"
#include "account/balancestab.h"
#include "account/cardpayment.h"
#include "account/reports.h"
#include "account/previousorders.h"
#include "account/statement.h"
#include "basket/basket.h"
#include "basket/basketlines.h"
#include "catalogue/campaignproducts.h"
#include "catalogue/newproducts.h"
#include "catalogue/quickorder.h"
#include "catalogue/stocklist.h"
#include "notices/announcements.h"
#include "notices/documents.h"
#include "notices/gifresim.h"
#include "notices/marquee.h"
#include "notices/noticestartloads.h"
#include "ui/statusicons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {
namespace {

// Each strip is a frame with a fixed height, an object name and a "role" dynamic property, so its
// height does not change with the window's and it can be told apart by name or role.
QFrame *panel(const QString &name, const char *role, int height, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("role", role);
    f->setFixedHeight(height);
    return f;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Busy indicators are 24 by 24 and start hidden, so they take no visible room in the search bar
// until shown.
BusyIndicator *busyIndicator(const QString &name, QWidget *parent)
{
    auto *w = new BusyIndicator(parent);
    w->setObjectName(name);
    w->setFixedSize(24, 24);
    w->hide();
    return w;
}

} // namespace

// Creates and owns a new Session. Members initialise in declaration order, so m_ownSession must
// come before m_session, and m_session before sbilgi and bagc, which are initialised from it.
// prepareSession runs on the session before any part is built.
TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , m_ownSession(std::make_unique<Session>())
    , m_session(*m_ownSession)
    , sbilgi(m_session.record())
    , bagc(m_session.bagc)
{
    prepareSession(m_session);
    build();
}

// Uses a session the caller has already logged in. m_ownSession stays empty and prepareSession is
// not called; only build runs.
TForm1::TForm1(Session &loggedIn, QWidget *parent)
    : QMainWindow(parent)
    , m_session(loggedIn)
    , sbilgi(m_session.record())
    , bagc(m_session.bagc)
{
    build();
}

void TForm1::build()
{
    setObjectName(QStringLiteral("Form1"));
    // The window opens at the design size, 1350 by 710.
    resize(kDesignWidth, kDesignHeight);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    // The window's bold font is for its own controls. Fonts set on a parent do not reach the
    // children once a style sheet is active, so it is a style sheet too; and since a style sheet
    // reaches every window opened with its widget as parent, it sits on the client area, which
    // no dialog takes as its parent (dialogs are opened on the window itself).
    central->setFont(mainWindowFont());
    // Every widget under the client area defaults to 13-pixel bold text. The search box overrides
    // this with 20 pixels, and kayanyazi with 24-pixel normal-weight Arial.
    central->setStyleSheet(QStringLiteral(
        "QWidget { font-family: Tahoma, 'DejaVu Sans', sans-serif; font-size: 13px; font-weight: bold; }"
        "QLineEdit#araedit { font-size: 20px; }"
        "#kayanyazi { font-family: Arial, 'Liberation Sans', 'DejaVu Sans'; font-size: 24px; font-weight: normal; }"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    buildHeader();
    column->addWidget(Panel1);
    RxGIFAnimator2 = new TGifResim(central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->Center = true;
    // The advert strip has no height until a picture is given to it, so it takes no room at
    // start-up.
    RxGIFAnimator2->setFixedHeight(0); // no picture yet
    // A wide picture must not widen the window; the strip shows what fits.
    RxGIFAnimator2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(RxGIFAnimator2);
    buildSearchBar();
    column->addWidget(Panel2);
    buildPages();
    column->addWidget(sPageControl1, 1);
    buildLegend();
    column->addWidget(Panel3);
    buildBottomStrip();
    column->addWidget(Panel5);

    // The creation step (no opening adverts are known yet: the notices start with none). Titles:
    // the message boxes carry their own 15-point font. The application title is not the toolkit's
    // display name, which the platform would append to every window's caption.
    setWindowTitle(QString::fromUtf8(kMainWindowCaption));
    setApplicationTitle(QString::fromUtf8(kApplicationTitle));
    // The distributor's web address in the general menu.
    websiteMenuItem->setText(serviceConfig().webAddress);

    // What the login is followed by: the start loads.
    addStartLoads();
    connect(musteritus, &QPushButton::clicked, this, &TForm1::musteritusClick);
}

TForm1::~TForm1() = default;

void TForm1::buildHeader()
{
    // The header is 123 pixels high, the same as the banner drawn into it, so the banner fills its
    // full height.
    Panel1 = panel(QStringLiteral("Panel1"), "header", 123, this);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(14);

    Image1 = label(QStringLiteral("Image1"), QString(), Panel1);
    Image1->setPixmap(drawLogo(QSize(250, 96)));
    Image1->setFixedSize(250, 96);
    row->addWidget(Image1);

    auto *who = new QWidget(Panel1);
    auto *grid = new QGridLayout(who);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    // The three captions and values form a three-row grid: captions are right-aligned in column 0,
    // values sit in column 1, and column 1 alone stretches.
    const QString captions[] = {QStringLiteral("Kullanıcı: "), QStringLiteral("Firma: "), QStringLiteral("Temsilci: ")};
    const QString captionNames[] = {QStringLiteral("Label1"), QStringLiteral("Label3"), QStringLiteral("Label5")};
    // Long names must not widen the window: the labels show what fits, ending in "…".
    auto value = [who](const QString &name) {
        auto *l = new ElidedLabel(who);
        l->setObjectName(name);
        return l;
    };
    kullanicilbl = value(QStringLiteral("kullanicilbl"));
    cariadilbl = value(QStringLiteral("cariadilbl"));
    saticilbl = value(QStringLiteral("saticilbl"));
    QLabel *values[] = {kullanicilbl, cariadilbl, saticilbl};
    for (int i = 0; i < 3; ++i) {
        QLabel *c = label(captionNames[i], captions[i], who);
        c->setProperty("role", "caption");
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(c, i, 0);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The minimum width keeps an elided name from collapsing to nothing when the window is
        // narrow.
        values[i]->setMinimumWidth(80);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    // The name block is the only part of the header row with a stretch factor, so any extra window
    // width goes to the names.
    row->addWidget(who, 1, Qt::AlignVCenter);

    GifResim1 = new TGifResim(Panel1);
    GifResim1->setObjectName(QStringLiteral("GifResim1"));
    GifResim1->setFixedSize(519, 123);
    GifResim1->Stretch = GifResim1->Proportional = true;
    GifResim1->setTransparent(true);
    // The built-in banner is drawn at the widget's fixed 519 by 123 size.
    GifResim1->setPicture(drawBuiltInBanner(QSize(519, 123)).toImage());
    GifResim1->setAnimate(true);
    row->addWidget(GifResim1);

    // The menu's parent is the window, not the client area, so the client area's style sheet does
    // not reach it; its font is therefore set directly.
    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    Genelmenu->setFont(mainWindowFont());
    auto item = [this](const char *name, const QString &text) {
        QAction *a = Genelmenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    HizliSiparis1 = item("HizliSiparis1", QStringLiteral("Hızlı Sipariş"));
    connect(HizliSiparis1, &QAction::triggered, this, [this] { openQuickOrder(); });
    Genelmenu->addSeparator();
    M1 = item("M1", QStringLiteral("Mail Gönder"));
    Genelmenu->addSeparator();
    N4 = item("N4", QStringLiteral("Şifre Değiştirme İsteği"));
    Genelmenu->addSeparator();
    websiteMenuItem = item("websiteMenuItem", QString());
    Genelmenu->addSeparator();
    G1 = item("G1", QStringLiteral("Çıkış"));
    Genelmenu->addSeparator();
    R1 = item("R1", QStringLiteral("Raporlar"));
    // The reports item starts hidden. R1 is among the controls handed to applyUserType through
    // userTypeControls.
    R1->setVisible(false); // representatives only
    connect(G1, &QAction::triggered, this, &TForm1::G1Click);
    connect(M1, &QAction::triggered, this, &TForm1::M1Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(websiteMenuItem, &QAction::triggered, this, &TForm1::websiteMenuItemClick);

    Button3 = new QToolButton(Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setProperty("role", "menu");
    Button3->setText(QStringLiteral("Menü"));
    Button3->setMenu(Genelmenu);
    // With MenuButtonPopup, only the arrow opens the menu. Connecting clicked to showMenu makes
    // the main part of the button open it as well.
    Button3->setPopupMode(QToolButton::MenuButtonPopup);
    Button3->setMinimumHeight(36);
    connect(Button3, &QToolButton::clicked, Button3, &QToolButton::showMenu);
    row->addWidget(Button3, 0, Qt::AlignVCenter);
}

void TForm1::buildSearchBar()
{
    Panel2 = panel(QStringLiteral("Panel2"), "searchbar", 35, this);
    auto *row = new QHBoxLayout(Panel2);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);

    Image2 = label(QStringLiteral("Image2"), QString(), Panel2);
    Image2->setPixmap(drawSearchGlyph(24));
    Image2->setFixedSize(26, 26);
    row->addWidget(Image2);

    araedit = new QLineEdit(Panel2);
    araedit->setObjectName(QStringLiteral("araedit"));
    QFont big = mainWindowFont();
    big.setPixelSize(20);
    araedit->setFont(big);
    araedit->setFixedWidth(360);
    // The bar is 35 pixels high with top and bottom margins of 3, which leaves exactly 29 pixels,
    // the search box's fixed height.
    araedit->setFixedHeight(29);
    // What the box lets through, Enter, "Ara", "Temizle" and the departments are the stock list's
    // (StockListScreen::setSearchBar, in buildPages).
    row->addWidget(araedit);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(Panel2);
        b->setObjectName(QLatin1String(name));
        b->setProperty("role", "action");
        b->setText(text);
        b->setToolTip(text);
        b->setFixedHeight(27);
        b->setMinimumWidth(72);
        return b;
    };
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Ara"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Temizle"));
    row->addWidget(SpeedButton2);
    row->addWidget(SpeedButton1);

    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), Panel2);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    musteritus->setFixedHeight(27);
    // The button starts hidden. It is among the controls given to applyUserType, and its click is
    // connected at the end of build.
    musteritus->hide();
    row->addWidget(musteritus);

    row->addSpacing(12);
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("Markalar"), Panel2);
    Label9->setProperty("role", "brandlabel");
    Label9->setAutoFillBackground(true);
    // A palette with a filled window background gives the label its white-on-blue box without
    // relying on the style sheet.
    QPalette blue = Label9->palette();
    blue.setColor(QPalette::Window, QColor(0x1F, 0x4E, 0xB4));
    blue.setColor(QPalette::WindowText, Qt::white);
    Label9->setPalette(blue);
    Label9->setAlignment(Qt::AlignCenter);
    Label9->setFixedHeight(27);
    row->addWidget(Label9);

    comdepartman = new QComboBox(Panel2);
    comdepartman->setObjectName(QStringLiteral("comdepartman"));
    comdepartman->setFixedWidth(220);
    comdepartman->setFixedHeight(27);
    row->addWidget(comdepartman);

    // A table of pointers to the member pointers lets one loop create and store all seven
    // indicators. The busy and busyNames arrays must keep the same order and both have seven
    // entries.
    BusyIndicator **busy[] = {&gifstokara,   &gifyeniler,  &gifkampanyali, &gifduyuru,
                              &gifoncekiler, &gifdosyalar, &gifekstre};
    const char *busyNames[] = {"gifstokara",   "gifyeniler",  "gifkampanyali", "gifduyuru",
                               "gifoncekiler", "gifdosyalar", "gifekstre"};
    for (int i = 0; i < 7; ++i) {
        *busy[i] = busyIndicator(QLatin1String(busyNames[i]), Panel2);
        row->addWidget(*busy[i]);
    }
    row->addStretch(1);
}

void TForm1::buildPages()
{
    sPageControl1 = new CountTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setProperty("role", "main");
    sPageControl1->setIconSize(QSize(24, 24));
    sPageControl1->setDocumentMode(false);
    // On a narrow screen the tab row scrolls instead of widening the window.
    sPageControl1->setUsesScrollButtons(true);

    // A tab that shows a screen, with the screen's count captions.
    auto place = [this](QWidget *screen, const QString &caption, TabGlyph glyph) {
        sPageControl1->addTab(screen, tabIcon(glyph), caption);
        if (auto *table = qobject_cast<TableScreen *>(screen))
            connect(table, &TableScreen::captionChanged, this,
                    [this, screen](const QString &c) { sPageControl1->setTabCaption(screen, c); });
    };
    // The stock list takes over the search box, both buttons, the department list and a busy
    // indicator, so buildSearchBar must already have run.
    sstoklistesi = new StockListScreen(m_session, sPageControl1);
    sstoklistesi->setSearchBar({araedit, SpeedButton2, SpeedButton1, comdepartman, gifstokara});
    connect(sstoklistesi, &StockListScreen::pageRequested, this, [this] { showPage(MainPage::StockList); });
    ssepet = new BasketScreen(m_session, sPageControl1);
    syeniler = new NewProductsScreen(m_session, sPageControl1);
    syeniler->setBusyIndicator(gifyeniler);
    skampanyali = new CampaignProductsScreen(m_session, sPageControl1);
    skampanyali->setBusyIndicator(gifkampanyali);

    // The basket lines object needs the basket screen, so it is created after ssepet. The basket
    // screen's SepetSatiriDegistir hook then forwards to it.
    m_basketLines = new SepetSatirlari(m_session, *ssepet, this);
    m_basketLines->setObjectName(QStringLiteral("sepetSatirlari"));
    m_basketLines->setResimSunucusu(QUrl(serviceConfig().webHost));
    ssepet->SepetSatiriDegistir = [this](qint64 sirano) { m_basketLines->SepetSatiriDegistir(sirano); };
    m_accountWarning = new CariBakiyeUyarisi(m_session, ssepet->lbluyarbakiye, this);
    m_accountWarning->setObjectName(QStringLiteral("cariBakiyeUyarisi"));
    ssepet->HesapUyarisiBaslat = [this] { m_accountWarning->CariBakiyeUyariBak(); };
    // Focus returns to the search box only while the box is enabled.
    ssepet->AramayaDon = [this] {
        if (araedit->isEnabled()) {
            araedit->selectAll();
            araedit->setFocus();
        }
    };
    // A double-click on a product: its basket line when it is in the basket, else the add dialog.
    auto listeGirisi = [this](TableScreen *liste, UrunKaynagi kaynak) {
        connect(liste->grid(), &GridView::rowDoubleClicked, this,
                [this, liste, kaynak](int row) { ListedenSepete(*m_basketLines, *ssepet, kaynak, *liste, row); });
    };
    listeGirisi(syeniler, UrunKaynagi::Yeni);
    listeGirisi(skampanyali, UrunKaynagi::Kampanyali);
    // The stock list asks itself (double-click or "Sepete Ekle").
    connect(sstoklistesi, &StockListScreen::productRequested, this,
            [this](int row) { ListedenSepete(*m_basketLines, *ssepet, UrunKaynagi::Stok, *sstoklistesi, row); });

    // Tab order follows the order of the place calls, not the order in which the screens were
    // created. For example, syeniler is created third but becomes the fifth tab.
    place(sstoklistesi, QStringLiteral("Stok Listesi"), TabGlyph::Stok);
    place(ssepet, QStringLiteral("Sepet"), TabGlyph::Sepet);
    sonceki = new PreviousOrdersScreen(m_session, sPageControl1);
    sonceki->setBusyIndicator(gifoncekiler);
    place(sonceki, QStringLiteral("Önceki Siparişler"), TabGlyph::Onceki);
    ssepet->setHizliSiparis([this] { openQuickOrder(); });
    // A repeat order opens the quick order window, creating it if needed, and then hands it the
    // order number.
    sonceki->setTekrarSiparis([this](int idno) { openQuickOrder().TekrarSiparisVer(idno); });
    sccariekstre = new StatementScreen(m_session, sPageControl1);
    sccariekstre->setBusyIndicator(gifekstre);
    place(sccariekstre, QStringLiteral("Cari Ekstre"), TabGlyph::Ekstre);
    place(syeniler, QStringLiteral("Yeni Stoklar"), TabGlyph::Yeni);
    place(skampanyali, QStringLiteral("Kampanyalı Stoklar"), TabGlyph::Kampanya);
    // Announcements and documents are given only the connection, not the session.
    sTabSheetduyuru = new AnnouncementsScreen(bagc, sPageControl1);
    sTabSheetduyuru->setBusyIndicator(gifduyuru);
    place(sTabSheetduyuru, QStringLiteral("Duyurular"), TabGlyph::Duyuru);
    sTabbakiyeler = new BakiyelerSekmesi(m_session, sPageControl1);
    place(sTabbakiyeler, QStringLiteral("Bakiyeler"), TabGlyph::Bakiye);
    ss = new CardPaymentScreen(m_session, sPageControl1);
    place(ss, QStringLiteral("Sanal Pos"), TabGlyph::SanalPos);
    connect(ss, &CardPaymentScreen::stockPageRequested, this, [this] { showPage(MainPage::StockList); });
    tabdosya = new DocumentsScreen(bagc, sPageControl1);
    tabdosya->setBusyIndicator(gifdosyalar);
    place(tabdosya, QStringLiteral("Dosyalar"), TabGlyph::Dosya);
    // "Sipariş Bakiyeleriniz" of the stock list's menu: the balances tab.
    connect(sstoklistesi, &StockListScreen::balancesRequested, this, [this] { showPage(MainPage::Balances); });
    connect(sstoklistesi, &StockListScreen::allOrdersRequested, this,
            [this](int stokno) { TumSiparisleriGoster(bagc, sbilgi, stokno, this); });
    connect(R1, &QAction::triggered, this, [this] { RaporlariGoster(bagc, sbilgi, this); });
}

QuickOrderWindow &TForm1::openQuickOrder()
{
    // The quick order window is created once, on first use, with the window as its parent. Every
    // call then shows it, raises it and activates it, and the returned reference lets callers act
    // on it.
    if (!m_quickOrder)
        m_quickOrder = new QuickOrderWindow(m_session, *ssepet, this);
    m_quickOrder->show();
    m_quickOrder->raise();
    m_quickOrder->activateWindow();
    return *m_quickOrder;
}

QWidget *TForm1::page(MainPage page) const
{
    // Each MainPage value maps to its screen; a value outside the cases yields nullptr, which
    // showPage ignores.
    switch (page) {
    case MainPage::StockList:
        return sstoklistesi;
    case MainPage::Basket:
        return ssepet;
    case MainPage::PreviousOrders:
        return sonceki;
    case MainPage::Statement:
        return sccariekstre;
    case MainPage::NewProducts:
        return syeniler;
    case MainPage::CampaignProducts:
        return skampanyali;
    case MainPage::Announcements:
        return sTabSheetduyuru;
    case MainPage::Balances:
        return sTabbakiyeler;
    case MainPage::CardPayment:
        return ss;
    case MainPage::Documents:
        return tabdosya;
    }
    return nullptr;
}

void TForm1::showPage(MainPage which)
{
    // A hidden campaign tab (customer type 4) is not brought forward.
    QWidget *shown = page(which);
    if (shown && sPageControl1->isPageVisible(shown))
        sPageControl1->setCurrentWidget(shown);
}

void TForm1::searchText(const QString &text)
{
    // Setting the text and then clicking "Ara" sends the search through the stock list's own
    // button handler, with the same checks as a user's search.
    araedit->setText(text);
    SpeedButton2->click();
}

void TForm1::addStartLoads()
{
    // The notices' search keys act on this window.
    sTabSheetduyuru->setSearchKeyActions(searchKeyActions(*this));
    // NoticeLoads receives the header and bottom-strip picture and marquee widgets, the tab widget
    // with five of its pages, and the announcements screen, all of which must exist by now.
    m_notices = new NoticeLoads(*this,
                                {{GifResim1, RxGIFAnimator2, Panel5, RealTimeMarquee1, kayanyazi},
                                 {sPageControl1, {ssepet, syeniler, skampanyali, sTabSheetduyuru, sTabbakiyeler}},
                                 sTabSheetduyuru},
                                this);
    // The order of the steps; each owner adds its own.
    m_startLoads.add(QLatin1String(kAnaBilgiAl), std::function<void()>([this] { AnaBilgiAl(); }));
    m_notices->addStartLoads(m_startLoads);
    addStockListStartLoads(m_startLoads, *sstoklistesi, m_session);
}

void TForm1::AcilisReklamGoster()
{
    // A handler installed in m_showAdverts takes precedence; without one, the notices show the
    // adverts themselves.
    if (m_showAdverts)
        m_showAdverts(*this);
    else
        m_notices->showAdverts();
}

int TForm1::openingAdvertCount() const
{
    // Both the advert count getter and the setter forward to m_notices, which exists once
    // construction has finished.
    return m_notices->advertCount();
}

void TForm1::setOpeningAdvertCount(int count)
{
    m_notices->setAdvertCount(count);
}

void TForm1::buildLegend()
{
    Panel3 = panel(QStringLiteral("Panel3"), "legend", 27, this);
    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(2);
    row->addWidget(label(QStringLiteral("Label10"), QStringLiteral("Durum Açıklaması:    "), Panel3));
    // The stock states with the same icons the grids draw.
    for (const LegendEntry &e : legendEntries()) {
        auto *icon = label(QStringLiteral("legendIcon%1").arg(e.code), QString(), Panel3);
        icon->setPixmap(statusPixmap(StatusIconSet::StockStatus, e.code, 16));
        icon->setFixedSize(18, 18);
        row->addWidget(icon);
        row->addWidget(label(QStringLiteral("legendText%1").arg(e.code), e.label, Panel3));
    }
    row->addStretch(1);
}

void TForm1::buildBottomStrip()
{
    Panel5 = panel(QStringLiteral("Panel5"), "bottomstrip", 40, this);
    auto *col = new QVBoxLayout(Panel5);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    RealTimeMarquee1 = new TMarquee(Panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    // The second marquee starts hidden, so kayanyazi alone fills the 40-pixel strip.
    RealTimeMarquee1->hide();
    RealTimeMarquee1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(RealTimeMarquee1);
    kayanyazi = new TMarquee(Panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    kayanyazi->setFixedHeight(40);
    // A long text must not widen the window.
    kayanyazi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont marquee;
    marquee.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    marquee.setPixelSize(24);
    kayanyazi->setFont(marquee);
    col->addWidget(kayanyazi);
}

void TForm1::setHeaderLabels(const QString &user, const QString &customer, const QString &representative)
{
    kullanicilbl->setText(user);
    cariadilbl->setText(customer);
    saticilbl->setText(representative);
    // The labels show what fits; the whole text is in the hint. The names come from the server:
    // labels and hints show them as text, never as markup.
    kullanicilbl->setToolTip(plainToolTip(user));
    cariadilbl->setToolTip(plainToolTip(customer));
    saticilbl->setToolTip(plainToolTip(representative));
}

void TForm1::AnaBilgiAl()
{
    // The representative line joins the name, phone and email, as "<name> Telefonu: <phone> email:
    // <mail>"; only the first two labels show single values.
    setHeaderLabels(sbilgi.ADI(), sbilgi.CariAdi(),
                    sbilgi.SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi.SaticiTelefon() +
                        QStringLiteral(" email: ") + sbilgi.SaticiMail());
}

UserTypeControls TForm1::userTypeControls() const
{
    // These are aggregate-initialised in the member order of UserTypeControls, so this list must
    // follow that order.
    return {musteritus,         R1, sPageControl1, skampanyali, sstoklistesi->grid(), ssepet->grid(), syeniler->grid(),
            skampanyali->grid()};
}

void TForm1::adaptToUserType()
{
    // The customer type comes from the session record, and the controls are those listed by
    // userTypeControls.
    applyUserType(sbilgi.MusteriTipi(), userTypeControls());
}

void TForm1::G1Click()
{
    // close sends a close event, which reaches closeEvent and therefore the exit question.
    close();
}

bool TForm1::FormCloseQuery()
{
    // No is offered alongside Yes, and Yes is the default button.
    const int answer =
        MesajGoster(QString::fromUtf8(kExitQuestion), Msg::Question, Msg::set(Msg::Yes) | Msg::set(Msg::No), Msg::Yes);
    if (answer == Msg::ResultYes)
        services().exitProcess(0);
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Every close request, including the title bar's close button and G1, passes through the
    // question. Because FormCloseQuery always returns false, the event is always ignored whenever
    // control returns here.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace velkor
