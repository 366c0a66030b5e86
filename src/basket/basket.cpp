/*
 * Shows the customer's basket as a grid with a tick column, totals and the buttons that act on it,
 * and talks to the server through three BackgroundLoad workers: one for ticks, one for deletions
 * and one for the order. Every local change to SEC is recomputed into the totals at once and then
 * sent; a line the server refuses gets its old value back. Tick requests are queued and sent one
 * at a time, and a Gönder pressed while ticks are still queued is remembered and replayed once the
 * queue drains. The order passes the dialog shown by onayGoster, is built by SiparisKaydiHazirla,
 * is saved on the worker, and a saved order reloads the basket.
 */
#include "basket/basket.h"

#include "basket/basketcolumns.h"
#include "basket/orderconfirmation.h"
#include "basket/ordersave.h"
#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/tablehelpers.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/excelsave.h"
#include "ui/gridfooter.h"
#include "ui/gridview.h"
#include "ui/weightedlayout.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace velkor {

namespace {

// SEC holds a line's tick; SIRANO is the key passed to the server when a line is ticked or
// deleted.
const QString kSec = QStringLiteral("SEC");
const QString kSirano = QStringLiteral("SIRANO");

// How a run of ticks ended on the worker.
struct SecimSonucu
{
    int gonderilen = 0; // lines the server took, from the first on
    QString hata;       // why the next one was not taken
};

QLabel *etiket(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Each of the three loads has its own isLoading, so ticks, deletions and the order are guarded
// separately.
BasketScreen::BasketScreen(Session &session, QWidget *parent)
    : TableScreen(QStringLiteral("ssepet"), QStringLiteral("sepet"), QStringLiteral("cxGrid2"), SepetKolonlari(),
                  QStringLiteral("Sepet"), parent)
    , m_session(session)
    , m_secimler(new BackgroundLoad(this))
    , m_silme(new BackgroundLoad(this))
    , m_siparis(new BackgroundLoad(this))
{
    // An order being saved holds the lines still as a load of the basket does.
    host().addToBusyGroup(m_siparis);
    // The link box and the failure message come in that order, from the save's own ending.
    m_siparis->setLinkFailure(LinkFailure::Silent);
    // Sends the next queued tick request each time one finishes; a waiting Gönder is replayed only
    // when the queue is empty.
    connect(m_secimler, &BackgroundLoad::finished, this, [this] {
        if (!m_bekleyenSecimler.isEmpty()) {
            secimGonder(m_bekleyenSecimler.takeFirst());
        } else if (m_gonderBekliyor) {
            // The order goes with the ticks the server now holds (a refused tick was put back).
            m_gonderBekliyor = false;
            // Queued, so Button1Click runs from the event loop after this handler has returned.
            QMetaObject::invokeMethod(this, &BasketScreen::Button1Click, Qt::QueuedConnection);
        }
    });
    // onayGoster is a replaceable member; by default it shows the dialog modally and returns its
    // exec() result.
    onayGoster = [](TONAYSIP &d) { return d.exec(); };
    // The widths are chosen here (SepetGridDuzenle), not by the shared weighted layout.
    buildControls();
}

BasketScreen::~BasketScreen() = default;

void BasketScreen::buildControls()
{
    GridView *g = grid();
    // Footer: a row count over VERILISTARIHI and sums of MIKTAR and NETTUTAR.
    g->setFooterItems({{QStringLiteral("VERILISTARIHI"), FooterItem::Count},
                       {QStringLiteral("MIKTAR"), FooterItem::Sum},
                       {QStringLiteral("NETTUTAR"), FooterItem::Sum}});
    // A double click takes the same path as the menu's Satır Değiştir.
    connect(g, &GridView::rowDoubleClicked, this, [this] { cxGridDBTableView1DblClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Deitir1 = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"), this, &BasketScreen::Deitir1Click);
    Deitir1->setObjectName(QStringLiteral("Deitir1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Sil1"));
    SatrSil1 = PopupMenu1->addAction(QStringLiteral("Satır Sil"), this, &BasketScreen::SatrSil1Click);
    SatrSil1->setObjectName(QStringLiteral("SatrSil1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    HepsiniSil1 = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"), this, &BasketScreen::HepsiniSil1Click);
    HepsiniSil1->setObjectName(QStringLiteral("HepsiniSil1"));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &p) { PopupMenu1->popup(g->viewport()->mapToGlobal(p)); });

    // The screen's own layout, used as a vertical one; the tick strip and the bottom panel are
    // appended below what it already holds.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());

    // The strip under the grid: tick all, untick all, the account warning.
    auto *panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    auto *secRow = new QHBoxLayout(panelsec);
    secRow->setContentsMargins(0, 2, 0, 2);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), panelsec);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), panelsec);
    Button5->setObjectName(QStringLiteral("Button5"));
    lbluyarbakiye = etiket("lbluyarbakiye", QString(), panelsec);
    lbluyarbakiye->setStyleSheet(QStringLiteral(
        "color: red; font-family: Tahoma, 'DejaVu Sans', sans-serif; font-size: 16px; font-weight: bold;"));
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    secRow->addWidget(Button4);
    secRow->addWidget(Button5);
    secRow->addSpacing(12);
    secRow->addWidget(lbluyarbakiye, 1);
    HizliSiparis = new QPushButton(QStringLiteral("Hızlı Sipariş"), panelsec);
    HizliSiparis->setObjectName(QStringLiteral("HizliSiparis"));
    // Stays hidden until setHizliSiparis supplies an action.
    HizliSiparis->hide();
    secRow->addWidget(HizliSiparis);
    connect(Button4, &QPushButton::clicked, this, &BasketScreen::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &BasketScreen::Button5Click);
    layout->addWidget(panelsec);

    // The bottom panel: the totals and the two buttons.
    auto *Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *bottom = new QHBoxLayout(Panel4);
    bottom->setContentsMargins(0, 0, 0, 0);
    Toplamlar = new QGroupBox(QStringLiteral("Toplamlar"), Panel4);
    Toplamlar->setObjectName(QStringLiteral("Toplamlar"));
    auto *totals = new QGridLayout(Toplamlar);
    totals->setHorizontalSpacing(8);
    totals->setVerticalSpacing(2);
    // Holds references to the member pointers, so the loop below assigns Label2, aratoplaml and
    // the rest directly.
    struct Satir
    {
        QLabel *&caption;
        const char *captionName;
        const char *captionText;
        QLabel *&value;
        const char *valueName;
    };
    const Satir satirlar[] = {
        {Label2, "Label2", "Toplam:", aratoplaml, "aratoplaml"},
        {Label4, "Label4", "İndirim Toplam:", indiriml, "indiriml"},
        {Label8, "Label8", "Ara Toplam:", nettutarl, "nettutarl"},
        {Label6, "Label6", "Vergi:", vergil, "vergil"},
        {Label7, "Label7", "Genel Toplam:", geneltoplaml, "geneltoplaml"},
    };
    int row = 0;
    for (const Satir &s : satirlar) {
        s.caption = etiket(s.captionName, QString::fromUtf8(s.captionText), Toplamlar);
        // Values start at zero in the money pattern until SepetToplamHesapla fills them.
        s.value = etiket(s.valueName, formatNumber(0, QString::fromLatin1(kMoneyPattern)), Toplamlar);
        s.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        s.value->setMinimumWidth(110);
        totals->addWidget(s.caption, row, 0);
        totals->addWidget(s.value, row, 1);
        ++row;
    }
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    geneltoplaml->setFont(bold);
    bottom->addWidget(Toplamlar);
    bottom->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Gönder"), Panel4);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Gönder is pressed by Enter in the window.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &BasketScreen::Button1Click);
    // One order at a time: "Gönder" waits while one is being saved.
    connect(m_siparis, &BackgroundLoad::busyChanged, Button1, [this](bool busy) { Button1->setEnabled(!busy); });
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), Panel4);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, &BasketScreen::Button2Click);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    bottom->addLayout(buttons);
    layout->addWidget(Panel4);
    // The grid takes the height; the strip and the totals keep theirs.
    layout->setStretch(0, 1);
    Panel4->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Fills the totals from whatever the table holds at construction.
    SepetToplamHesapla();
}

bool BasketScreen::secimlerGidiyor() const
{
    // Ticks are still on their way while a request runs or any wait in the queue; Button1Click
    // waits on this.
    return m_secimler->isLoading() || !m_bekleyenSecimler.isEmpty();
}

bool BasketScreen::isBusy() const
{
    // m_siparis is not listed here; the constructor added it to the host's busy group.
    return host().isBusy() || m_secimler->isLoading() || m_silme->isLoading() || !m_bekleyenSecimler.isEmpty();
}

void BasketScreen::setHizliSiparis(std::function<void()> open)
{
    // Drops the earlier click handler, so repeated calls do not stack; an empty function hides the
    // button.
    HizliSiparis->disconnect();
    HizliSiparis->setVisible(bool(open));
    connect(HizliSiparis, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
}

void BasketScreen::SepetAl()
{
    SepetAl(nullptr);
}

void BasketScreen::SepetAl(std::function<void()> sonra)
{
    // Without sonra no after-callback is passed; with it, a load error is shown first and sonra
    // runs whether or not the load failed.
    BackgroundLoad::After after;
    if (sonra)
        after = [sonra = std::move(sonra)](const LoadOutcome &o) {
            if (o.error)
                HataMesaji(errorMessage(o.error));
            sonra();
        };
    // CARINO is captured by value when the load starts, so the request does not follow later
    // changes to the session record.
    host().load(
        m_session.bagc,
        [carino = m_session.record().CARINO()](TServerMethods1Client &c, LocalTable &t) { c.SepetVer2(carino, t); },
        [](LocalTable &t) {
            // Quantities show in the plain number form, not as money.
            t.setDisplayFormat(QStringLiteral("MIKTAR"), QString());
            return true;
        },
        std::move(after));
}

void BasketScreen::tableShown()
{
    SepetGridDuzenle();
    SepetToplamHesapla();
}

void BasketScreen::ssepetShow()
{
    // HesapUyarisiBaslat is optional; the basket loads either way.
    if (HesapUyarisiBaslat)
        HesapUyarisiBaslat();
    SepetAl();
}

void BasketScreen::shown()
{
    ssepetShow();
}

bool BasketScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Re-lays the columns on every grid resize, but not while the grid is disabled.
    if (watched == grid() && event->type() == QEvent::Resize && grid()->isEnabled())
        SepetGridDuzenle();
    return TableScreen::eventFilter(watched, event);
}

void BasketScreen::SepetGridDuzenle()
{
    // Narrow screens fit the columns to their content; wide ones use the weighted layout.
    if (!isWide(screenWidth())) {
        grid()->bestFit();
        return;
    }
    grid()->applyWeightedLayout(30);
}

void BasketScreen::SepetToplamHesapla()
{
    // Recomputes everything from the table on each call: after every tick, every rollback and at
    // construction.
    m_toplamlar = sepetToplamlariniHesapla(table());
    const QString pattern = QString::fromLatin1(kMoneyPattern);
    aratoplaml->setText(formatNumber(m_toplamlar.toplam, pattern));
    indiriml->setText(formatNumber(m_toplamlar.indirim, pattern));
    // The tax and discount rows, caption and value, are hidden when their flags say not to show
    // them.
    vergil->setVisible(m_toplamlar.vergiGoster());
    Label6->setVisible(m_toplamlar.vergiGoster());
    indiriml->setVisible(m_toplamlar.indirimGoster());
    Label4->setVisible(m_toplamlar.indirimGoster());
    vergil->setText(formatNumber(m_toplamlar.vergi, pattern));
    nettutarl->setText(formatNumber(m_toplamlar.araToplam, pattern));
    geneltoplaml->setText(formatNumber(m_toplamlar.genelToplam, pattern));
    // m_sepetTutar keeps the grand total as a number beside its formatted text in geneltoplaml.
    m_sepetTutar = m_toplamlar.genelToplam;
}

bool BasketScreen::odaktakiSatir(qint64 &sirano)
{
    // The focused row as an index into the table; a row out of range or a missing SIRANO column
    // gives false and leaves sirano unchanged.
    const int row = grid()->focusedTableRow();
    const int column = table().fieldIndex(kSirano);
    if (row < 0 || row >= table().rowCount() || column < 0)
        return false;
    sirano = table().intValue(row, column);
    // Making the row current lets the later fieldText and fieldInt calls read it.
    table().setCurrentRow(row);
    return true;
}

bool BasketScreen::secYaz(qint64 sirano, int secim)
{
    LocalTable &t = table();
    const int key = t.fieldIndex(kSirano);
    const int sec = t.fieldIndex(kSec);
    if (key < 0 || sec < 0)
        return false;
    // Only the first row with that SIRANO is changed; the result is false when none matches or a
    // column is missing.
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.intValue(r, key) == sirano)
            return t.setValue(r, sec, secim);
    }
    return false;
}

void BasketScreen::cxGridDBTableView1DblClick()
{
    Deitir1Click();
}

void BasketScreen::Deitir1Click()
{
    qint64 sirano = 0;
    if (!odaktakiSatir(sirano))
        return;
    // Outside the Seç column, the line goes to SepetSatiriDegistir when it is set.
    if (grid()->focusedColumnCaption() != QStringLiteral("Seç")) {
        if (SepetSatiriDegistir)
            SepetSatiriDegistir(sirano);
        return;
    }
    // Any nonzero SEC counts as ticked: SEC 0 gives eski 0 and yeni 1, SEC 1 gives eski 1 and yeni
    // 0. The local tick and the totals change before the server hears of it.
    const int eski = table().fieldInt(kSec) == 0 ? 0 : 1;
    const int yeni = table().fieldInt(kSec) == 0 ? 1 : 0;
    secYaz(sirano, yeni);
    SepetToplamHesapla();
    // A single-line request that is not toplu, so a refusal gets the short message.
    SecimGuncelle({{{sirano, yeni, eski}}, false});
}

void BasketScreen::Button4Click()
{
    hepsiniSec(1);
}

void BasketScreen::Button5Click()
{
    hepsiniSec(0);
}

void BasketScreen::hepsiniSec(int secim)
{
    LocalTable &t = table();
    if (!t.isOpen())
        return;
    // Without SIRANO or SEC nothing changes and nothing is sent, but AramayaDon still runs.
    const int key = t.fieldIndex(kSirano);
    const int sec = t.fieldIndex(kSec);
    SecimIstegi istek;
    istek.toplu = true;
    if (key >= 0 && sec >= 0) {
        for (int r = 0; r < t.rowCount(); ++r) {
            // The old value is kept as it was, so a refusal writes back exactly what the row held.
            istek.satirlar.append({t.intValue(r, key), secim, int(t.intValue(r, sec))});
            t.setValue(r, sec, secim);
        }
    }
    SepetToplamHesapla();
    if (!istek.satirlar.isEmpty())
        SecimGuncelle(std::move(istek));
    if (AramayaDon)
        AramayaDon();
}

void BasketScreen::SecimGuncelle(SecimIstegi istek)
{
    // A request made while another runs or others wait joins the end of the queue, so ticks reach
    // the server in the order they were made.
    if (m_secimler->isLoading() || !m_bekleyenSecimler.isEmpty())
        m_bekleyenSecimler.append(std::move(istek));
    else
        secimGonder(std::move(istek));
}

void BasketScreen::secimGonder(SecimIstegi istek)
{
    // Copied so that the rollback, the worker and the result handler each hold the same list.
    auto satirlar = istek.satirlar;
    // Puts back the lines the server did not take, from `ilk` on, and shows the totals again.
    auto geriAl = [this, satirlar](int ilk) {
        for (int i = ilk; i < satirlar.size(); ++i)
            secYaz(satirlar.at(i).sirano, satirlar.at(i).eski);
        SepetToplamHesapla();
    };
    m_secimler->request<SecimSonucu>(
        m_session.bagc,
        [satirlar](TServerMethods1Client &c, SecimSonucu &r) {
            // Sends the lines one by one and stops at the first exception; gonderilen counts the
            // lines before it and hata holds its message.
            for (const SecimSatiri &s : satirlar) {
                try {
                    c.SepetSecimGuncelle(int(s.sirano), s.yeni);
                } catch (...) {
                    r.hata = errorMessage(std::current_exception());
                    return;
                }
                ++r.gonderilen;
            }
        },
        [geriAl, satirlar, toplu = istek.toplu](SecimSonucu &r) {
            // Every line was taken, so there is nothing to undo or report.
            if (r.gonderilen >= satirlar.size())
                return;
            // Example: five lines with the third refused give gonderilen 2, so the lines at index
            // 2, 3 and 4 get their eski value back and the message reads 5 and 2.
            geriAl(r.gonderilen);
            if (toplu)
                HataMesaji(QStringLiteral("Seçimler sunucuya gönderilemedi; %1 satırdan %2 tanesi gönderildi, "
                                          "kalanlar eski haline döndü.\n%3")
                               .arg(satirlar.size())
                               .arg(r.gonderilen)
                               .arg(r.hata));
            else
                HataMesaji(QStringLiteral("Seçim sunucuya gönderilemedi.\n%1").arg(r.hata));
        },
        [geriAl](const LoadOutcome &o) {
            // The link could not be opened: nothing was sent (the link box says so).
            if (o.linkFailed)
                geriAl(0);
        });
}

void BasketScreen::SatrSil1Click()
{
    qint64 sirano = 0;
    if (!odaktakiSatir(sirano))
        return;
    // Built from the current row, which odaktakiSatir has just set, as BARKOD-STOKADI, and sent
    // with the deletion.
    const QString aciklama = table().fieldText(QStringLiteral("BARKOD")) + QStringLiteral("-") +
        table().fieldText(QStringLiteral("STOKADI"));
    if (!SoruSor(QStringLiteral("Satırı silmek istiyor musunuz "), Msg::No))
        return;
    m_silme->request<int>(
        m_session.bagc,
        [bilgi = m_session.copy(), sirano, aciklama](TServerMethods1Client &c, int &r) mutable {
            r = c.SepetSatirSil(std::move(bilgi), int(sirano), aciklama);
        },
        [this](int &) {
            // Reloading after the deletion brings the grid and the totals in line with the server.
            SepetAl();
            BilgiMesaji(QStringLiteral("Satır silindi !"));
        });
}

void BasketScreen::HepsiniSil1Click()
{
    if (!KayitVarmi(table()))
        return;
    // Only an explicit "Evet" deletes: Escape or closing the question keeps the basket.
    if (!SoruSor(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), Msg::No))
        return;
    m_silme->request<int>(
        m_session.bagc,
        [bilgi = m_session.copy()](TServerMethods1Client &c, int &r) mutable {
            r = c.SepetHepsiniSil(std::move(bilgi));
        },
        [this](int &) {
            BilgiMesaji(QStringLiteral("Sepet Silindi !"));
            SepetAl();
        });
}

void BasketScreen::Button1Click()
{
    // An order on its way is not sent twice.
    if (m_siparis->isLoading())
        return;
    // The server sends the lines it holds as ticked: ticks still on their way must arrive first.
    if (secimlerGidiyor()) {
        m_gonderBekliyor = true;
        return;
    }
    // When SeciliVarmi finds nothing, a warning is shown and no dialog opens.
    if (!SeciliVarmi(table())) {
        MesajGoster(QStringLiteral("Gönderilecek Parça Yok "), Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
        return;
    }
    // The extra discounts are read once and used both in the dialog and in the saved order.
    const TSiparisIndirimler D = EkIndirimleriAl();
    try {
        TONAYSIP onay(window(), m_session.bagc, lbluyarbakiye->text(), m_session.record(), geneltoplaml->text(),
                      FSepetTutar(), D.NakitFiyatIskonto, D.TekCekimFiyatIskonto, m_linkPause);
        onay.Label3->setText(lbluyarbakiye->text());
        // Any result other than Accepted leaves the basket untouched.
        if (onayGoster(onay) != QDialog::Accepted)
            return;
        // The choices are read from the dialog after it closes and before it goes out of scope at
        // the end of the try block.
        const SiparisSecimi secim{onay.KN, onay.kt, onay.td, onay.aciklamagir->toPlainText(), onay.Sonuc()};
        siparisiKaydet(SiparisKaydiHazirla(m_session, secim, D));
    } catch (...) {
        // The order is not reported as sent; the basket stays as it is.
        HataMesaji(errorMessage(std::current_exception()));
    }
}

void BasketScreen::siparisiKaydet(SiparisKaydi kayit)
{
    // The save runs on a worker: the window stays responsive however long the server takes.
    const auto hata = [] {
        MesajGoster(QStringLiteral("Sipariş Göndermede Hata"), Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
    };
    m_siparis->setLinkPause(m_linkPause);
    m_siparis->request<bool>(
        m_session.bagc,
        [kayit = std::move(kayit)](TServerMethods1Client &c, bool &kaydedildi) mutable {
            kaydedildi = SiparisiGonder(c, std::move(kayit));
        },
        [this, hata](bool &kaydedildi) {
            // false from SiparisiGonder means the order was not saved: only the error box is shown
            // and the basket is not reloaded.
            if (!kaydedildi) {
                hata();
                return;
            }
            MesajGoster(QStringLiteral("Siparişiniz Gönderildi !"), Msg::Information, Msg::set(Msg::Ok), Msg::Ok);
            // A saved order reloads the basket from the server.
            SepetAl();
        },
        [hata](const LoadOutcome &o) {
            // The order is never reported as sent unless the server said so; the basket stays.
            if (o.linkFailed) {
                HataMesaji(kLinkFailedText);
                hata();
            } else if (o.error) {
                // Other errors show only their own message, without the generic box.
                HataMesaji(errorMessage(o.error));
            }
        });
}

void BasketScreen::Button2Click()
{
    saveGridAsExcel(*grid());
}

} // namespace velkor
