/*
 * Builds and fills the order detail window. The constructor lays out the lines grid with its
 * footer, then the order facts and totals groups from shared helpers, copying each helper's label
 * pointers into the window's own members so that DipYaz and SepetHesapla can hand them back.
 * SiparisAyrintisiHazirla fetches the lines and the footer through DetayYukle into shared holders.
 * Once both calls have been made it builds the window, copies in each part whose link held, and
 * calls SepetHesapla, which writes the totals and then DipYaz. SiparisGoster shows the window
 * modally and runs the reorder only after the window is gone.
 */
#include "account/orderdetail.h"

#include "account/detailload.h"
#include "account/documentparts.h"

#include "ui/excelsave.h"
#include "account/orderdetailcolumns.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "account/ordertotals.h"
#include "common/tablehelpers.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Memo lines as the memo keeps them: line breaks of any kind, no empty line after a final break.
QStringList memoLines(QString text)
{
    // Windows breaks become single '\n' first, so split leaves no stray '\r'. For example,
    // "a\r\nb\r\n" becomes "a\nb\n", then "a\nb", then ["a", "b"].
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Only one final break is dropped, so "a\n\n" still ends in one empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty memo gives no lines at all rather than one empty line, so a seller's note added
    // after it does not start with a blank line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

QString AlaninNotu(const TSiparisDipAyrinti &dip)
{
    QStringList lines = memoLines(dip.BizimMesaj());
    // A seller's note of only blanks adds nothing. Any other note is appended untrimmed, exactly
    // as stored.
    if (!dip.SaticiNotu().trimmed().isEmpty())
        lines << QString(22, QLatin1Char('-')) << QStringLiteral("Satıcı Notu:") << dip.SaticiNotu();
    return lines.join(QLatin1Char('\n'));
}

Tayrinti_siparis::Tayrinti_siparis(QWidget *parent)
    : QDialog(parent)
    , asagi(TSiparisDipAyrinti::Create())
    , m_host(new GridHost(QStringLiteral("sepet"), QStringLiteral("cxGrid2"), SiparisAyrintiKolonlari(), this))
{
    setObjectName(QStringLiteral("Tayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    // The lines share the grid's width by their weights.
    m_host->setWeightedLayout(true);
    // cxGrid2 is the host's grid. KolonlariOranla and Button2Click work on it through this
    // pointer.
    cxGrid2 = m_host->grid();
    // The footer counts rows under VERILISTARIHI and sums MIKTAR and KALAN.
    cxGrid2->setFooterItems({{QStringLiteral("VERILISTARIHI"), FooterItem::Count},
                             {QStringLiteral("MIKTAR"), FooterItem::Sum},
                             {QStringLiteral("KALAN"), FooterItem::Sum}});
    root->addWidget(cxGrid2, 1);

    auto *bottom = new QHBoxLayout;
    SiparisBilgiEtiketleri siparis;
    // The helper fills `siparis` with its labels and memos; the copies below keep them for DipYaz.
    QGroupBox *bilgiler = siparisBilgileriKutusu(this, siparis);
    bottom->addWidget(bilgiler, 1);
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

    // kapatVeExcel creates Button1 and Button2 through the references passed in.
    QVBoxLayout *buttons = kapatVeExcel(this, "Button1", Button1, Button2);
    TekrarSiparis = new QPushButton(QStringLiteral("Tekrar Sipariş Ver"), this);
    TekrarSiparis->setObjectName(QStringLiteral("TekrarSiparis"));
    TekrarSiparis->setAutoDefault(false);
    TekrarSiparis->setMinimumSize(120, 34);
    TekrarSiparis->hide();
    // The reorder button goes third in the button column. It stays hidden until
    // setTekrarSiparisSunuldu shows it.
    buttons->insertWidget(2, TekrarSiparis);
    bottom->addLayout(buttons);
    root->addLayout(bottom);
    connect(TekrarSiparis, &QPushButton::clicked, this, [this] {
        // The flag is set before accept so SiparisGoster can read it through tekrarSiparisIstendi
        // after exec returns.
        m_tekrarSiparis = true;
        accept();
    });

    connect(Button1, &QPushButton::clicked, this, &Tayrinti_siparis::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_siparis::Button2Click);
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

LocalTable &Tayrinti_siparis::sepet() const
{
    return m_host->table();
}

void Tayrinti_siparis::setSepet(std::shared_ptr<LocalTable> table)
{
    m_host->showTable(std::move(table));
}

void Tayrinti_siparis::SepetHesapla()
{
    // With no lines set, for example after a failed link, the table is empty and every total is 0.
    tutarlariYaz({aratoplaml, indiriml, nettutarl, vergil, geneltoplaml}, SiparisToplamlariHesapla(sepet()));
    DipYaz();
}

void Tayrinti_siparis::DipYaz()
{
    siparisBilgileriniYaz({_sipdurun, _teslimcinsi, _kargocinsi, _kargo, _veren, _sizin, _bizim}, asagi,
                          AlaninNotu(asagi));

    // Before the window is shown it may have no screen yet, so the primary screen is used. On
    // 1920×1080 the window becomes 1820×930 at (50, 75).
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect r = s->geometry();
        const int h = r.height() - 150;
        setGeometry(r.x() + 50, r.y() + (r.height() - h) / 2, r.width() - 100, h);
    }
}

void Tayrinti_siparis::KolonlariOranla()
{
    cxGrid2->applyWeightedLayout(30);
}

void Tayrinti_siparis::Button1Click()
{
    close();
}

void Tayrinti_siparis::Button2Click()
{
    saveGridAsExcel(*cxGrid2);
}

void SiparisAyrintisiHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                             std::function<void(std::unique_ptr<Tayrinti_siparis>)> ready)
{
    // Both holders are shared so the background calls and the completion lambda fill and read the
    // same objects after this function has returned.
    auto sepet = std::make_shared<LocalTable>(QStringLiteral("sepet"));
    auto dip = std::make_shared<std::optional<TSiparisDipAyrinti>>();
    QPointer<QWidget> sahibi(owner);
    // A null QPointer cannot tell a destroyed owner from no owner at all, so whether one was given
    // is kept separately.
    const bool sahipli = owner != nullptr;
    DetayYukle(load, bagc,
               {[sepet, carino, idno](TServerMethods1Client &c) {
                    c.SiparisAyrintisi2(carino, idno, *sepet);
                    SayiAlanlariniBicimle(*sepet);
                },
                // The first argument is always 0 here: the order id alone names the order.
                [dip, idno](TServerMethods1Client &c) { *dip = c.SiparisAytintisiDip(0, idno); }},
               [sepet, dip, sahibi, sahipli, ready = std::move(ready)](const QList<bool> &linked) {
                   if (sahipli && !sahibi)
                       return; // the window it was opened from is gone
                   auto w = std::make_unique<Tayrinti_siparis>(sahibi.data());
                   // linked.value returns false for a missing index, so any part whose link did
                   // not hold stays empty.
                   if (linked.value(0))
                       w->setSepet(sepet);
                   // The footer is copied only if its link held and the call returned a record.
                   // Otherwise `asagi` keeps the default from Create.
                   if (linked.value(1) && *dip)
                       w->asagi.Kopyala(**dip);
                   // SepetHesapla runs even when nothing loaded, so the labels are always written.
                   w->SepetHesapla();
                   ready(std::move(w));
               });
}

void Tayrinti_siparis::setTekrarSiparisSunuldu(bool offered)
{
    TekrarSiparis->setVisible(offered);
}

void SiparisGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                   const std::function<void()> &tekrarSiparis)
{
    SiparisAyrintisiHazirla(load, bagc, carino, idno, owner, [tekrarSiparis](std::unique_ptr<Tayrinti_siparis> w) {
        // The reorder button appears only when a callback was given.
        w->setTekrarSiparisSunuldu(bool(tekrarSiparis));
        w->exec();
        const bool tekrar = w->tekrarSiparisIstendi();
        // The window is destroyed before the reorder runs, so the reorder never starts with the
        // detail window still alive.
        w.reset();
        if (tekrar && tekrarSiparis)
            tekrarSiparis();
    });
}

} // namespace velkor
