/*
 * Implements the open-order balances view Tbakiyesiparisler, the BalancesWindow dialog that wraps
 * it, and the two modal openings. BakiyeAlalim loads the customer's balances through the view's
 * GridHost. Each time the table is shown, the columns are resized, the totals recomputed and the
 * first row focused. Each focus change then asks the server for that order's footer on a
 * BackgroundLoad of its own. The delete, quantity change and price change items read the focused
 * row, send one server call on a second BackgroundLoad and reload the list when the call ends.
 * Both extra loads join the host's busy group.
 */
#include "account/balances.h"

#include "account/balancechange.h"
#include "account/balancecolumns.h"
#include "account/documentparts.h"
#include "ui/excelsave.h"
#include "account/pricechange.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "account/ordertotals.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"
#include "ui/quantityspinbox.h"
#include "ui/statusicons.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace velkor {

namespace {

constexpr int kGenisEkran = 1152; // wider screens share the grid's width by the column weights

// "Durum Açıklaması:" and the stock states in the order this window lists them.
QWidget *durumAciklamasi(QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("durumAciklamasi"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), strip));
    const struct
    {
        int code;
        const char *text;
    } states[] = {{1, " Stok mevcut  "},      {2, " Telefon Açınız  "}, {3, " Yolda  "},
                  {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "},   {0, " Yok  "}};
    for (const auto &s : states) {
        auto *icon = new QLabel(strip);
        icon->setPixmap(statusPixmap(StatusIconSet::StockStatus, s.code, 16));
        icon->setFixedSize(18, 18);
        row->addWidget(icon);
        row->addWidget(new QLabel(QString::fromUtf8(s.text), strip));
    }
    row->addStretch(1);
    return strip;
}

} // namespace

QString GenelSayi(double value)
{
    // The 'g' form with 15 digits drops trailing zeros: 12.50 gives 12.5, 3.0 gives 3, and 1e20
    // gives 1e+20. The point is then swapped for the locale's own, so 12.5 reads 12,5 in a locale
    // that uses a comma.
    QString text = QString::number(value, 'g', 15);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

Tbakiyesiparisler::Tbakiyesiparisler(const DataSnapConnection &bagim, TSonucBilgisi bilgi, QWidget *parent)
    : QWidget(parent)
    , asagi(TSiparisDipAyrinti::Create())
    , m_bagim(bagim)
    , m_bilgi(std::move(bilgi))
{
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    m_host = new GridHost(QStringLiteral("bakiyesepet"), QStringLiteral("cxGrid2"), BakiyeKolonlari(), this);
    // Every focused row fetches its order's footer: the list stays usable meanwhile.
    m_host->setGridDisabledWhileBusy(false);
    m_host->loader().setLinkOpening(LinkOpening::Plain);
    connect(m_host, &GridHost::busyChanged, this, [this](bool busy) {
        if (!busy)
            emit idle();
    });
    // Because of the focusedTableRow check, a table shown with a row already focused keeps that
    // row, and an empty table asks for no footer.
    connect(m_host, &GridHost::tableShown, this, [this] {
        KolonlariOranla();
        BakiyeToplamHesapla();
        // The first row takes the focus, which asks for its order's footer.
        if (cxGrid2->focusedTableRow() < 0 && bakiyesepet().rowCount() > 0)
            cxGrid2->setFocusedTableRow(0);
    });
    cxGrid2 = m_host->grid();
    cxGrid2->setRowHeight(40);
    cxGrid2->setHeaderHeight(40);
    cxGrid2->setFooterItems({{QStringLiteral("VERILISTARIHI"), FooterItem::Count},
                             {QStringLiteral("MIKTAR"), FooterItem::Sum},
                             {QStringLiteral("KALAN"), FooterItem::Sum}});
    cxGrid2->setFooterShown(true);
    // With this filter, eventFilter refits the columns whenever the grid is resized.
    cxGrid2->installEventFilter(this);
    cxGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(cxGrid2, 1);
    m_legend = durumAciklamasi(this);
    root->addWidget(m_legend);

    auto *bottom = new QHBoxLayout;
    SiparisBilgiEtiketleri siparis;
    QGroupBox *bilgiler = siparisBilgileriKutusu(this, siparis);
    bottom->addWidget(bilgiler, 1);
    // The helper fills a struct of label pointers. They are kept as members so that DipYaz can
    // hand them back to siparisBilgileriniYaz on every footer.
    _sipdurun = siparis._sipdurun;
    _teslimcinsi = siparis._teslimcinsi;
    _kargocinsi = siparis._kargocinsi;
    _kargo = siparis._kargo;
    _veren = siparis._veren;
    _sizin = siparis._sizin;
    _bizim = siparis._bizim;

    TutarEtiketleri tutarlar;
    bottom->addWidget(tutarKutusu(this, tutarlar));
    aratoplaml = tutarlar.aratoplaml;
    indiriml = tutarlar.indiriml;
    nettutarl = tutarlar.nettutarl;
    vergil = tutarlar.vergil;
    geneltoplaml = tutarlar.geneltoplaml;

    bottom->addLayout(kapatVeExcel(this, "Button1", Button1, Button2));
    // The list gets the height; the footer keeps to what its labels need (the tab is low).
    for (QPlainTextEdit *m : {_sizin, _bizim})
        m->setMaximumHeight(96);
    bilgiler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    root->addLayout(bottom, 0);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    B2->setObjectName(QStringLiteral("B2"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setObjectName(QStringLiteral("F1"));
    // The price item stays hidden until KurallariUygula turns it on, which happens only for
    // customer type 2.
    F1->setVisible(false);

    connect(cxGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(cxGrid2->viewport()->mapToGlobal(pos)); });
    connect(cxGrid2, &GridView::focusedRowChanged, this, &Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged);
    connect(B1, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(B2, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(F1, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);
    connect(Button1, &QPushButton::clicked, this, &Tbakiyesiparisler::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbakiyesiparisler::Button2Click);

    // Both loads are created after m_host, because newLoad adds each one to the host's busy group.
    m_dip = newLoad();
    m_degisiklik = newLoad();

    // This runs once before any load, so the amount and footer boxes are first written from the
    // empty table and the freshly created asagi.
    BakiyeToplamHesapla();
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

LocalTable &Tbakiyesiparisler::bakiyesepet() const
{
    return m_host->table();
}

void Tbakiyesiparisler::embedInTab()
{
    // Used only for the tab: it hides the close button and the state legend, and it makes
    // keyPressEvent swallow Escape.
    m_inTab = true;
    Button1->hide();
    m_legend->hide();
}

void Tbakiyesiparisler::KurallariUygula(const BakiyeKurallari &k)
{
    // Shown and offered are set together, so an optional column that the rules hide is not offered
    // either.
    auto goster = [this](const char *field, bool shown) {
        cxGrid2->setColumnShown(QLatin1String(field), shown);
        cxGrid2->setColumnOffered(QLatin1String(field), shown);
    };
    goster("ILKFIYAT", k.ilkFiyat);
    F1->setVisible(k.ilkFiyat);
    goster("ELDEKI", k.eldeki);
    goster("ALINANSIPARIS", k.alinanVerilen);
    goster("VERILENSIPARIS", k.alinanVerilen);
    goster("DURUM", k.durum);
}

// ---- Server work ---------------------------------------------------------------------------

BackgroundLoad *Tbakiyesiparisler::newLoad()
{
    // Opened plainly, like the host's own loader. Joining the busy group ties these requests to
    // the host's busy state that isBusy reports.
    auto *load = new BackgroundLoad(this);
    load->setLinkOpening(LinkOpening::Plain);
    m_host->addToBusyGroup(load);
    return load;
}

bool Tbakiyesiparisler::isBusy() const
{
    return m_host->isBusy();
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    // The customer number is copied when the request is made; the server fills the host's table.
    m_host->load(m_bagim,
                 [carino = m_bilgi.CARINO()](TServerMethods1Client &c, LocalTable &t) { c.BakiyelerVer2(carino, t); });
}

void Tbakiyesiparisler::BakiyeToplamHesapla()
{
    // Totals come from the rows bakiyesepet holds at this moment, and then the footer is rewritten
    // from asagi.
    tutarlariYaz({aratoplaml, indiriml, nettutarl, vergil, geneltoplaml}, SiparisToplamlariHesapla(bakiyesepet()));
    DipYaz();
}

void Tbakiyesiparisler::DipYaz()
{
    siparisBilgileriniYaz({_sipdurun, _teslimcinsi, _kargocinsi, _kargo, _veren, _sizin, _bizim}, asagi,
                          asagi.BizimMesaj());
}

void Tbakiyesiparisler::KolonlariOranla()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // On a screen wider than 1152 pixels, such as 1366, the columns share the width by weight. At
    // 1152 or narrower, such as 1024, or when there is no screen at all, each column is fitted to
    // its content.
    if (s && s->geometry().width() > kGenisEkran)
        cxGrid2->applyWeightedLayout(30);
    else
        cxGrid2->bestFit();
}

void Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged()
{
    const int row = cxGrid2->focusedTableRow();
    const LocalTable &t = bakiyesepet();
    const int column = t.fieldIndex(QStringLiteral("IDNO"));
    // With no focused row, a row beyond the table or a table without IDNO, no footer is requested
    // and the previous footer stays.
    if (row < 0 || row >= t.rowCount() || column < 0)
        return;
    SiparisDipAl(int(t.intValue(row, column)));
}

void Tbakiyesiparisler::SiparisDipAl(int idno)
{
    using Dip = std::optional<TSiparisDipAyrinti>;
    m_dip->request<Dip>(
        m_bagim,
        // The first argument is always 0: the order id alone names the order.
        [idno](TServerMethods1Client &c, Dip &dip) { dip = c.SiparisAytintisiDip(0, idno); },
        [this](Dip &dip) {
            // No answer shows an empty footer rather than another order's.
            asagi = dip ? *dip : TSiparisDipAyrinti::Create();
            DipYaz();
        });
}

void Tbakiyesiparisler::degisiklikGonder(
    std::function<void(TServerMethods1Client &, TSonucBilgisi &&, const BakiyeDegisikligi &)> call,
    BakiyeDegisikligi args, std::function<void()> sonra)
{
    // The call's answer is not looked at: the reload shows the server's state.
    m_degisiklik->request<int>(
        m_bagim,
        [call = std::move(call), args = std::move(args), k = m_bilgi](TServerMethods1Client &c, int &) {
            // Each call gets a fresh KopyaOlustur result of the captured m_bilgi and moves it into
            // the server method, so the window's own record is left as it is.
            call(c, KopyaOlustur(k), args);
        },
        [this, sonra = std::move(sonra)](int &) {
            // The reload is started before sonra runs, so a message from sonra appears while the
            // list is being fetched again.
            BakiyeAlalim();
            if (sonra)
                sonra();
        });
}

void Tbakiyesiparisler::BakiyeDuzenleGonder(const BakiyeDegisikligi &args)
{
    // Sent by the delete item B1 with the row's own quantity and remaining balance; no message
    // follows it.
    degisiklikGonder(
        [](TServerMethods1Client &c, TSonucBilgisi &&k, const BakiyeDegisikligi &a) {
            c.BakiyeDuzenle(std::move(k), a.stokno, a.sepetsirano, a.siparissirano, a.Adet, a.Bakiye, a.barkod);
        },
        args, {});
}

void Tbakiyesiparisler::BakiyeDegistirGonder(const BakiyeDegisikligi &args)
{
    degisiklikGonder(
        [](TServerMethods1Client &c, TSonucBilgisi &&k, const BakiyeDegisikligi &a) {
            c.BakiyeDegistir(std::move(k), a.stokno, a.sepetsirano, a.siparissirano, a.Adet, a.Bakiye, a.barkod);
        },
        args, [] { BilgiMesaji(QStringLiteral("Bakiye Değiştirildi !")); });
}

void Tbakiyesiparisler::BakiyeFiyatDegistirGonder(const BakiyeDegisikligi &args)
{
    degisiklikGonder(
        [](TServerMethods1Client &c, TSonucBilgisi &&k, const BakiyeDegisikligi &a) {
            c.BakiyeFiyatDegistir(std::move(k), a.stokno, a.sepetsirano, a.siparissirano, a.Adet, a.Bakiye, a.barkod,
                                  a.fiyat, a.ind);
        },
        args, [] { BilgiMesaji(QStringLiteral("Fiyat Değiştirildi !")); });
}

// ---- Handlers ------------------------------------------------------------------------------

int Tbakiyesiparisler::satirOku(std::initializer_list<const char *> fields) const
{
    // Returns -1 when no row is focused or when a named field is missing. A missing field is also
    // reported, naming the first one not found.
    const int row = cxGrid2->focusedTableRow();
    if (row < 0 || row >= bakiyesepet().rowCount())
        return -1;
    for (const char *f : fields) {
        if (bakiyesepet().fieldIndex(QLatin1String(f)) < 0) {
            HataMesaji(QStringLiteral("Bakiye listesinde %1 alanı yok.").arg(QLatin1String(f)));
            return -1;
        }
    }
    return row;
}

namespace {

struct Okuyucu
{
    const LocalTable &t;
    int row;
    // tam casts the stored integer to int.
    int tam(const char *f) const { return int(t.intValue(row, QLatin1String(f))); }
    double sayi(const char *f) const { return t.realValue(row, QLatin1String(f)); }
    QString yazi(const char *f) const { return t.textValue(row, QLatin1String(f)); }
    // A number as text in the general form; a text field as it is.
    QString genel(const char *f) const
    {
        const int c = t.fieldIndex(QLatin1String(f));
        if (t.isNull(row, c))
            return QString();
        // A numeric value goes through GenelSayi, so 5.0 reads 5; a text value is shown as stored,
        // and a null gives an empty label.
        return isNumeric(t.field(c).type) ? GenelSayi(t.realValue(row, c)) : t.textValue(row, c);
    }
};

} // namespace

void Tbakiyesiparisler::B1Click()
{
    const int row = satirOku({"STOK_STOKNO", "SIRANO", "STOKHAR_NO", "MIKTAR", "KALAN", "BARKOD"});
    if (row < 0)
        return;
    const Okuyucu r{bakiyesepet(), row};
    BakiyeDegisikligi a;
    a.stokno = r.tam("STOK_STOKNO");
    a.sepetsirano = r.tam("SIRANO");
    a.siparissirano = r.tam("STOKHAR_NO");
    a.Adet = r.sayi("MIKTAR");
    a.Bakiye = r.sayi("KALAN");
    a.barkod = r.yazi("BARKOD");
    if (!SoruSor(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), Msg::No))
        return;
    BakiyeDuzenleGonder(a);
}

void Tbakiyesiparisler::B2Click()
{
    const int row = satirOku({"STOK_STOKNO", "SIRANO", "STOKHAR_NO", "MIKTAR", "KALAN", "TESLIMEDILEN", "BARKOD",
                              "ACIKLAMA", "FINISHKOD", "MARKA", "MODEL", "ELDEKI"});
    if (row < 0)
        return;
    const Okuyucu r{bakiyesepet(), row};
    BakiyeDegisikligi a;
    a.stokno = r.tam("STOK_STOKNO");
    a.sepetsirano = r.tam("SIRANO");
    a.siparissirano = r.tam("STOKHAR_NO");
    a.barkod = r.yazi("BARKOD");
    if (!SoruSor(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), Msg::Yes))
        return;

    // The dialog is built only after the question is confirmed. It is filled from the focused row,
    // with the quantities formatted by GenelSayi.
    Tbakiyedegistir d(this);
    d.barkod->setText(a.barkod);
    d.adi->setText(r.yazi("ACIKLAMA"));
    d.finishkod->setText(r.yazi("FINISHKOD"));
    d.marka->setText(r.yazi("MARKA"));
    d.model->setText(r.yazi("MODEL"));
    d.alinansiparis->setText(GenelSayi(r.sayi("MIKTAR")));
    d.teslimedilen->setText(GenelSayi(r.sayi("TESLIMEDILEN")));
    d.elimizde->setText(r.genel("ELDEKI"));
    d.eskibakiye->setText(GenelSayi(r.sayi("KALAN")));
    // A customer of type 0 does not see the stock figure.
    if (m_bilgi.MusteriTipi() == 0)
        d.elimizde->hide();
    if (d.exec() != QDialog::Accepted)
        return;
    // The new quantity replaces both Adet and Bakiye: a line of 10 ordered with 4 remaining,
    // changed to 6, is sent with 6 and 6.
    const int q = d.yeniBakiye();
    a.Adet = q;
    a.Bakiye = q;
    BakiyeDegistirGonder(a);
}

void Tbakiyesiparisler::F1Click()
{
    const int row = satirOku({"MIKTAR", "INDIRIMORANI1", "BIRIMFIYAT", "SIRANO", "STOKHAR_NO", "BARKOD"});
    if (row < 0)
        return;
    const Okuyucu r{bakiyesepet(), row};
    BakiyeDegisikligi a;
    // Unlike the balance change, the price change sends 0 as the stock number and the ordered
    // MIKTAR as both Adet and Bakiye.
    a.stokno = 0;
    a.sepetsirano = r.tam("SIRANO");
    a.siparissirano = r.tam("STOKHAR_NO");
    a.Adet = r.sayi("MIKTAR");
    a.Bakiye = r.sayi("MIKTAR");
    a.barkod = r.yazi("BARKOD");

    Tfiyatdegistir d(this);
    d._fiyat->setValue(r.sayi("BIRIMFIYAT"));
    d._iskonto->setValue(r.sayi("INDIRIMORANI1"));
    // The line's other discounts, quantity and VAT stay on the server: the preview takes them.
    auto istege = [&](const char *f, double yoksa) {
        return bakiyesepet().isNull(row, QLatin1String(f)) ? yoksa : bakiyesepet().realValue(row, QLatin1String(f));
    };
    // For the dialog's preview, a null second, third or fourth discount counts as 0 and a null KDV
    // counts as 20.
    d.setSatir(r.sayi("MIKTAR"), istege("INDIRIMORANI2", 0), istege("INDIRIMORANI3", 0), istege("INDIRIMORANI4", 0),
               istege("KDV", 20));
    if (d.exec() != QDialog::Accepted)
        return;
    // The dialog closes only on a readable price of 0 or more and a rate within 0 … 100.
    a.ind = d.iskonto().value_or(0.0);
    a.fiyat = d.fiyat().value_or(0.0);
    BakiyeFiyatDegistirGonder(a);
}

void Tbakiyesiparisler::Button1Click()
{
    // When the view is opened modally, window() is the BalancesWindow that holds it; in the tab
    // this button is hidden.
    window()->close();
}

void Tbakiyesiparisler::Button2Click()
{
    saveGridAsExcel(*cxGrid2);
}

void Tbakiyesiparisler::Goster()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
    const int h = r.height() - 150;
    // Centred vertically: on a screen 768 pixels high, h is 618 and the top is 75, so 75 pixels
    // stay above and below and 50 stay at each side.
    window()->setGeometry(r.x() + 50, r.y() + (r.height() - h) / 2, r.width() - 100, h);
}

bool Tbakiyesiparisler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid2 && event->type() == QEvent::Resize)
        KolonlariOranla();
    return QWidget::eventFilter(watched, event);
}

void Tbakiyesiparisler::keyPressEvent(QKeyEvent *event)
{
    // In the tab, Escape is nobody's business; in the window it closes the window.
    if (m_inTab && event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Escape from travelling on to the parent widgets in the tab.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The dialog owns the view as its child, lays it out with no margins and takes its title from the
// view.
BalancesWindow::BalancesWindow(const DataSnapConnection &bagim, TSonucBilgisi bilgi, QWidget *parent)
    : QDialog(parent)
    , m_view(new Tbakiyesiparisler(bagim, std::move(bilgi), this))
{
    setObjectName(QStringLiteral("bakiyesiparislerPenceresi"));
    setWindowTitle(m_view->windowTitle());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

// ---- Openings ------------------------------------------------------------------------------

void BakiyeSiparisleriGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *owner)
{
    BalancesWindow w(bagc, KopyaOlustur(sbilgi), owner);
    // The rules are applied before the load starts, so the columns are already set when the first
    // table is shown.
    w.view()->KurallariUygula(BakiyeKurallariniBul(sbilgi.MusteriTipi(), BakiyeYeri::OncekiSiparisler));
    w.view()->BakiyeAlalim();
    w.view()->Goster();
    w.exec();
}

void CariBakiyeleriniGoster(const DataSnapConnection &bag, const TSonucBilgisi &bilgim, int carino, QWidget *owner)
{
    TSonucBilgisi bilgi = KopyaOlustur(bilgim);
    // Only the customer number of the copy is replaced; the customer type for the rules is still
    // read from the caller's record.
    bilgi.setCARINO(carino);
    BalancesWindow w(bag, std::move(bilgi), owner);
    // The screen's size also where the window cannot be maximised.
    w.view()->Goster();
    w.setWindowState(Qt::WindowMaximized);
    w.view()->KurallariUygula(BakiyeKurallariniBul(bilgim.MusteriTipi(), BakiyeYeri::CariSecimi));
    w.view()->BakiyeAlalim();
    w.exec();
}

} // namespace velkor
