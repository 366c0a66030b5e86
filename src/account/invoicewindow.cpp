/*
 * The invoice detail dialog, and the functions that load and open it. FaturaHazirla runs two
 * DetayYukle steps that fill a lines table and a totals table in the background. Then, on the UI
 * thread, it builds a Tayrinti_fatura, hands it each table whose step reached the server, calls
 * EnIyile and passes the window to ready; FaturaGoster shows that window modally. The grid shows
 * the lines table through GridHost. The header labels come from the lines table's current row and
 * the totals from m_alt.
 */
#include "account/invoicewindow.h"

#include "account/detailload.h"
#include "account/documentparts.h"

#include "account/columnfill.h"
#include "ui/excelsave.h"
#include "account/invoicecolumns.h"

#include "common/async.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/tablehelpers.h"
#include "link/backgroundload.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Fills `table` with `load` while its controls are disabled; money pattern on its numbers.
template <class F>
void tabloyaYukle(LocalTable &table, F &&load)
{
    // Controls stay disabled while loading. On an exception they are enabled again and the
    // exception is rethrown, so the step's error is still reported.
    table.disableControls();
    try {
        load();
    } catch (...) {
        table.enableControls();
        throw;
    }
    // Number formatting runs only after a successful load.
    SayiAlanlariniBicimle(table);
    table.enableControls();
}

} // namespace

// m_alt starts as an empty table, so BilgileriYaz can still read it as zeros when the totals step
// did not connect.
Tayrinti_fatura::Tayrinti_fatura(QWidget *parent)
    : QDialog(parent)
    , m_host(new GridHost(QStringLiteral("fatura"), QStringLiteral("cxGrid2"), FaturaKolonlari(), this))
    , m_alt(std::make_shared<LocalTable>(QStringLiteral("alt")))
{
    setObjectName(QStringLiteral("Tayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    cxGrid2 = m_host->grid();
    // The footer counts OEMNO and sums STOKHAR_MIKTAR.
    cxGrid2->setFooterItems(
        {{QStringLiteral("OEMNO"), FooterItem::Count}, {QStringLiteral("STOKHAR_MIKTAR"), FooterItem::Sum}});
    m_doldur = new ColumnFill(cxGrid2);
    root->addWidget(cxGrid2, 1);

    auto *bottom = new QHBoxLayout;
    auto *evrak = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto *evrakSatirlari = new QFormLayout(evrak);
    _tarih = degerEtiketi("_tarih", evrak);
    _evrakcinsi = degerEtiketi("_evrakcinsi", evrak);
    _saticiadi = degerEtiketi("_saticiadi", evrak);
    _evrakno = degerEtiketi("_evrakno", evrak);
    _vadegun = degerEtiketi("_vadegun", evrak);
    evrakSatirlari->addRow(QStringLiteral("Tarih:"), _tarih);
    evrakSatirlari->addRow(QStringLiteral("Evrak Cinsi:"), _evrakcinsi);
    evrakSatirlari->addRow(QStringLiteral("Temsilci:"), _saticiadi);
    evrakSatirlari->addRow(QStringLiteral("Evrak No:"), _evrakno);
    evrakSatirlari->addRow(QStringLiteral("Vade (Gün):"), _vadegun);
    bottom->addWidget(evrak, 1);

    TutarEtiketleri tutarlar;
    bottom->addWidget(tutarKutusu(this, tutarlar));
    aratoplaml = tutarlar.aratoplaml;
    indiriml = tutarlar.indiriml;
    nettutarl = tutarlar.nettutarl;
    vergil = tutarlar.vergil;
    geneltoplaml = tutarlar.geneltoplaml;

    bottom->addLayout(kapatVeExcel(this, "Kapat", Kapat, Button2));
    root->addLayout(bottom);

    connect(Kapat, &QPushButton::clicked, this, &Tayrinti_fatura::KapatClick);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_fatura::Button2Click);
}

Tayrinti_fatura::~Tayrinti_fatura() = default;

LocalTable &Tayrinti_fatura::fatura() const
{
    return m_host->table();
}

void Tayrinti_fatura::setFatura(std::shared_ptr<LocalTable> table)
{
    // A null table is ignored and the host keeps the table it has.
    if (!table)
        return;
    m_host->showTable(std::move(table));
    // After loading the table stands on its last line, which the header facts are read from.
    fatura().last();
}

void Tayrinti_fatura::setAlt(std::shared_ptr<LocalTable> table)
{
    // A null table is ignored and the empty m_alt stays.
    if (table)
        m_alt = std::move(table);
}

// Runs after setFatura and setAlt, so the fitting and the labels see the loaded tables.
void Tayrinti_fatura::EnIyile()
{
    // Fitted to their content, the columns then fill the grid's width.
    SayiAlanlariniBicimle(fatura());
    m_doldur->fitAndFill();
    BilgileriYaz();
}

void Tayrinti_fatura::BilgileriYaz()
{
    // The totals are the server's; an empty totals row reads as zeros.
    const LocalTable &a = *m_alt;
    const QString para = QString::fromLatin1(kMoneyPattern);
    aratoplaml->setText(formatNumber(a.fieldReal(QStringLiteral("TOPLAM")), para));
    indiriml->setText(formatNumber(a.fieldReal(QStringLiteral("TOPLAMINDIRIM")), para));
    nettutarl->setText(formatNumber(a.fieldReal(QStringLiteral("MATRAH")), para));
    geneltoplaml->setText(formatNumber(a.fieldReal(QStringLiteral("KDVDAHIL")), para));
    vergil->setText(formatNumber(a.fieldReal(QStringLiteral("KDVTUTAR")), para));

    const LocalTable &f = fatura();
    auto metin = [&f](const char *field) {
        // An empty table has a current row below zero and gives empty text instead of a read
        // outside the table.
        const int row = f.currentRow();
        const int column = f.fieldIndex(QLatin1String(field));
        return row < 0 || column < 0 ? QString() : f.displayText(row, column);
    };
    _tarih->setText(metin("STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(metin("STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(metin("SATICIADI"));
    _evrakno->setText(metin("EVRAKNO"));
    _vadegun->setText(metin("STOKHAR_VADE"));

    // screen() can be null before the window is shown; the primary screen is used then.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect r = s->geometry();
        // A 1920x1080 screen at the origin gives h = 930, so the window is 1840 by 930 at (40,
        // 75): centred vertically, with 40 pixels at each side.
        const int h = r.height() - 150;
        setGeometry(r.x() + 40, r.y() + (r.height() - h) / 2, r.width() - 80, h);
    }
    SayiAlanlariniBicimle(fatura());
}

void Tayrinti_fatura::KapatClick()
{
    close();
}

void Tayrinti_fatura::Button2Click()
{
    saveGridAsExcel(*cxGrid2);
}

void FaturaHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                   std::function<void(std::unique_ptr<Tayrinti_fatura>)> ready)
{
    auto fatura = std::make_shared<LocalTable>(QStringLiteral("fatura"));
    auto alt = std::make_shared<LocalTable>(QStringLiteral("alt"));
    QPointer<QWidget> sahibi(owner);
    // A QPointer to no owner and one to a destroyed owner both read null. This flag tells the two
    // cases apart.
    const bool sahipli = owner != nullptr;
    DetayYukle(load, bagc,
               {[fatura, carino, idno](TServerMethods1Client &c) {
                    tabloyaYukle(*fatura, [&] { c.FaturaGetir(carino, idno, *fatura); });
                },
                [alt, idno](TServerMethods1Client &c) { tabloyaYukle(*alt, [&] { c.FaturaAltGetir(idno, *alt); }); }},
               [fatura, alt, sahibi, sahipli, ready = std::move(ready)](const QList<bool> &linked) {
                   // The owner was closed while loading, so no window is made and ready is never
                   // called.
                   if (sahipli && !sahibi)
                       return;
                   auto w = std::make_unique<Tayrinti_fatura>(sahibi.data());
                   // done runs only after both steps, so linked has two entries. A table whose
                   // link failed is not handed over and its part of the window stays empty.
                   if (linked.value(0))
                       w->setFatura(fatura);
                   if (linked.value(1))
                       w->setAlt(alt);
                   w->EnIyile();
                   ready(std::move(w));
               });
}

void FaturaGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner)
{
    // exec blocks until the dialog closes; the window is destroyed when the lambda returns.
    FaturaHazirla(load, bagc, carino, idno, owner, [](std::unique_ptr<Tayrinti_fatura> w) { w->exec(); });
}

} // namespace velkor
