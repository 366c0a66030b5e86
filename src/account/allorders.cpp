#include "account/allorders.h"

#include "account/allorderscolumns.h"
#include "ui/excelsave.h"

#include "common/localtable.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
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
    , m_bakiyesepet(std::make_shared<LocalTable>(QStringLiteral("bakiyesepet")))
{
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    cxGrid1 = new GridView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(TumSiparisKolonlari());
    cxGrid1->setRowHeight(40);
    cxGrid1->setHeaderHeight(40);
    cxGrid1->setFooterItems({{QStringLiteral("VERILISTARIHI"), FooterItem::Count},
                             {QStringLiteral("MIKTAR"), FooterItem::Sum},
                             {QStringLiteral("KALAN"), FooterItem::Sum}});
    cxGrid1->setFooterShown(true);
    cxGrid1->setTable(m_bakiyesepet.get());
    cxGrid1->installEventFilter(this);
    root->addWidget(cxGrid1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button2, Button1}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Ttumsiparisler::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttumsiparisler::Button2Click);

    m_yukleme = new BackgroundLoad(this);
    m_yukleme->setLinkOpening(LinkOpening::Plain);
}

Ttumsiparisler::~Ttumsiparisler()
{
    // The grid goes before the table it shows.
    delete cxGrid1;
    cxGrid1 = nullptr;
}

void Ttumsiparisler::Getir()
{
    m_yukleme->requestTable(
        m_bagim, QStringLiteral("bakiyesepet"),
        [carino = m_bilgi.CARINO(), stokno = m_stokno](TServerMethods1Client &c, LocalTable &t) {
            c.TumSiparislerVer(carino, stokno, t);
        },
        [this](std::shared_ptr<LocalTable> t) {
            std::shared_ptr<LocalTable> old = std::exchange(m_bakiyesepet, std::move(t));
            cxGrid1->setTable(m_bakiyesepet.get());
            cxGrid1->applyWeightedLayout(30);
        });
}

bool Ttumsiparisler::isBusy() const
{
    return m_yukleme->isLoading() || m_yukleme->hasPendingRequest();
}

void Ttumsiparisler::Goster()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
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

bool Ttumsiparisler::eventFilter(QObject *watched, QEvent *event)
{
    // The columns fill the grid's width.
    if (watched == cxGrid1 && event->type() == QEvent::Resize)
        cxGrid1->applyWeightedLayout(30);
    return QDialog::eventFilter(watched, event);
}

void TumSiparisleriGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, int stokno, QWidget *owner)
{
    Ttumsiparisler w(bagc, KopyaOlustur(sbilgi), stokno, owner);
    const int tip = sbilgi.MusteriTipi();
    if (tip == 1 || tip == 2) {
        w.cxGrid1->setColumnShown(QStringLiteral("ELDEKI"), true);
        w.cxGrid1->setColumnOffered(QStringLiteral("ELDEKI"), true);
    }
    if (tip == 3) {
        w.cxGrid1->setColumnShown(QStringLiteral("DURUM"), false);
        w.cxGrid1->setColumnOffered(QStringLiteral("DURUM"), false);
    }
    w.Getir();
    w.Goster();
    w.exec();
}

} // namespace velkor
