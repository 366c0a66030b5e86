/*
 * Builds and runs the modal all-orders dialog. The constructor lays out a GridHost grid with
 * footer totals and two buttons. Getir hands the host a server call that fills its table, and
 * Goster sizes the window to the screen. TumSiparisleriGoster adjusts the ELDEKI and DURUM columns
 * by customer type, then loads, sizes and runs the dialog. The dialog keeps only the reference
 * m_bagim, so the caller's connection must live until exec returns.
 */
#include "account/allorders.h"

#include "account/allorderscolumns.h"
#include "ui/excelsave.h"

#include "common/localtable.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace velkor {

Ttumsiparisler::Ttumsiparisler(const DataSnapConnection &bagim, TSonucBilgisi bilgi, int stokno, QWidget *parent)
    : QDialog(parent)
    , m_bagim(bagim)
    , m_bilgi(std::move(bilgi))
    , m_stokno(stokno)
    , m_host(new GridHost(QStringLiteral("bakiyesepet"), QStringLiteral("cxGrid1"), TumSiparisKolonlari(), this))
{
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    // The columns fill the grid's width.
    m_host->setWeightedLayout(true);
    // The window opens on its load: the (still empty) list is not greyed meanwhile.
    m_host->setGridDisabledWhileBusy(false);
    m_host->loader().setLinkOpening(LinkOpening::Plain);
    cxGrid1 = m_host->grid();
    cxGrid1->setRowHeight(40);
    cxGrid1->setHeaderHeight(40);
    // Under the order date the footer counts the rows, and under the ordered and remaining
    // quantities it sums them; all three fields are among the columns shown by default.
    cxGrid1->setFooterItems({{QStringLiteral("VERILISTARIHI"), FooterItem::Count},
                             {QStringLiteral("MIKTAR"), FooterItem::Sum},
                             {QStringLiteral("KALAN"), FooterItem::Sum}});
    cxGrid1->setFooterShown(true);
    root->addWidget(cxGrid1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Excel Kaydet is added before Kapat, so after the stretch it sits to its left. Auto-default
    // is off, so neither button becomes the dialog's default button.
    for (QPushButton *b : {Button2, Button1}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Ttumsiparisler::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttumsiparisler::Button2Click);
}

Ttumsiparisler::~Ttumsiparisler() = default;

LocalTable &Ttumsiparisler::bakiyesepet() const
{
    return m_host->table();
}

void Ttumsiparisler::Getir()
{
    // The customer and product numbers are captured by value, so the call never reaches back into
    // the dialog while it runs.
    m_host->load(m_bagim, [carino = m_bilgi.CARINO(), stokno = m_stokno](TServerMethods1Client &c, LocalTable &t) {
        c.TumSiparislerVer(carino, stokno, t);
    });
}

bool Ttumsiparisler::isBusy() const
{
    return m_host->isBusy();
}

void Ttumsiparisler::Goster()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
    // On a 1920×1080 screen at the origin this gives x 50, y 50, 1820 wide and 930 high, which
    // leaves 100 pixels below against 50 above.
    setGeometry(r.x() + 50, r.y() + 50, r.width() - 100, r.height() - 150);
}

void Ttumsiparisler::Button1Click()
{
    close();
}

void Ttumsiparisler::Button2Click()
{
    saveGridAsExcel(*cxGrid1);
}

void TumSiparisleriGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, int stokno, QWidget *owner)
{
    Ttumsiparisler w(bagc, KopyaOlustur(sbilgi), stokno, owner);
    const int tip = sbilgi.MusteriTipi();
    // Types 1 and 2 get ELDEKI shown and offered, and type 3 loses DURUM from both. Any other type
    // keeps the column list's defaults.
    if (tip == 1 || tip == 2) {
        w.cxGrid1->setColumnShown(QStringLiteral("ELDEKI"), true);
        w.cxGrid1->setColumnOffered(QStringLiteral("ELDEKI"), true);
    }
    if (tip == 3) {
        w.cxGrid1->setColumnShown(QStringLiteral("DURUM"), false);
        w.cxGrid1->setColumnOffered(QStringLiteral("DURUM"), false);
    }
    // Loading starts before the window is sized and shown, so the request is already under way
    // when the modal loop begins. w lives on the stack and is destroyed when exec returns.
    w.Getir();
    w.Goster();
    w.exec();
}

} // namespace velkor
