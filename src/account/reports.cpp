/*
 * Builds the reports dialog: a date bar, then two tabs holding a grouped grid for received orders
 * and a GridHost grid for sold products. Button1Click picks the loader of the page in front. The
 * orders report runs on its own BackgroundLoad and swaps the shared table pointer only when the
 * result carries every expected field. The stock report goes through GridHost's load, whose check
 * callback turns away a result that lacks a field. isBusy counts both loads.
 */
#include "account/reports.h"

#include "common/localtable.h"
#include "common/messages.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"
#include "ui/groupedgrid.h"

#include "dbx/marshal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace velkor {

namespace {

double gun(const QDate &d)
{
    return dbx::dateTimeToDayNumber(QDateTime(d, QTime(0, 0)));
}

// The first expected field the table lacks; empty when none is missing.
QString eksikAlan(const LocalTable &t, const QStringList &fields)
{
    // Fields are checked in list order, so only the first gap is reported; a set lacking both KUR
    // and VERGI reports KUR.
    for (const QString &f : fields)
        if (t.fieldIndex(f) < 0)
            return f;
    return {};
}

} // namespace

QStringList AlinanSiparisAlanlari()
{
    return {"SATICIADI", "IDNO",    "CARINO",  "TARIH", "KUR",      "KURTL", "VERENIDNO", "KARGO", "TESLIM",
            "VEREN",     "CARIKOD", "CARIADI", "DURUM", "KARGOADI", "VERGI", "NETTUTAR",  "TUTAR"};
}

QStringList SatilanStokAlanlari()
{
    return {"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"};
}

// The order table starts as an empty table named siparis, so siparis() has a table to return
// before the first load.
Traporform::Traporform(const DataSnapConnection &bag, TSonucBilgisi sbilgi, QWidget *parent)
    : QDialog(parent)
    , m_bag(bag)
    , m_sbilgi(std::move(sbilgi))
    , m_siparis(std::make_shared<LocalTable>(QStringLiteral("siparis")))
{
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    // Adds a maximise button; RaporlariGoster also opens the window maximised.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Tarihler"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Both pickers start on today, so an unchanged range is the single current day.
    auto picker = [this](const char *name) {
        auto *p = new QDateEdit(QDate::currentDate(), this);
        p->setObjectName(QLatin1String(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setMinimumWidth(150);
        return p;
    };
    tarih1 = picker("tarih1");
    tarih2 = picker("tarih2");
    Button1 = new QPushButton(QStringLiteral("Göster"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(120, 30);
    top->addWidget(Label1);
    top->addWidget(tarih1);
    top->addWidget(tarih2);
    top->addWidget(Button1);
    top->addStretch(1);
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsiparis = new QWidget(PageControl1);
    tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    tabstok = new QWidget(PageControl1);
    tabstok->setObjectName(QStringLiteral("tabstok"));
    PageControl1->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    PageControl1->addTab(tabstok, QStringLiteral("Satılan Stoklar"));
    root->addWidget(PageControl1, 1);

    cxGrid1 = new GroupedGrid(tabsiparis);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Grouped by representative; the grouping field itself is not a column.
    cxGrid1->setColumns(
        {"TARIH", "VERGI", "NETTUTAR", "TUTAR", "KARGO", "TESLIM", "VEREN", "CARIKOD", "CARIADI", "DURUM", "KARGOADI"});
    cxGrid1->setGroupField(QStringLiteral("SATICIADI"));
    cxGrid1->setSummary({QStringLiteral("TUTAR")}, QStringLiteral("TARIH"));
    (new QVBoxLayout(tabsiparis))->addWidget(cxGrid1);

    GridColumns columns;
    for (const QString &f : SatilanStokAlanlari()) {
        GridColumn c;
        // For example, MIKTAR gets the object name cxGridDBTableView1MIKTAR.
        c.objectName = QStringLiteral("cxGridDBTableView1") + f;
        c.field = f;
        // Only the four amount fields get the number alignment; the text columns keep the default.
        if (f == QLatin1String("MIKTAR") || f == QLatin1String("NETTUTAR") || f == QLatin1String("TLVERGI") ||
            f == QLatin1String("TUTAR"))
            c.alignment = kNumberAlignment;
        columns << c;
    }
    m_stok = new GridHost(QStringLiteral("stok"), QStringLiteral("cxGrid2"), columns, tabstok);
    // A new report loads over the shown one, which stays usable meanwhile.
    m_stok->setGridDisabledWhileBusy(false);
    cxGrid2 = m_stok->grid();
    cxGrid2->setRowHeight(28);
    cxGrid2->setFooterItems({{QStringLiteral("MIKTAR"), FooterItem::Sum},
                             {QStringLiteral("NETTUTAR"), FooterItem::Sum},
                             {QStringLiteral("TLVERGI"), FooterItem::Sum},
                             {QStringLiteral("TUTAR"), FooterItem::Sum}});
    cxGrid2->setFooterShown(true);
    (new QVBoxLayout(tabstok))->addWidget(cxGrid2);
    // A fresh list stands on its first line; its columns share the width once.
    connect(m_stok, &GridHost::tableShown, this, [this] {
        if (stok().rowCount() > 0)
            cxGrid2->setFocusedTableRow(0);
        cxGrid2->applyWeightedLayout(30);
    });

    m_siparisYukleme = new BackgroundLoad(this);
    connect(Button1, &QPushButton::clicked, this, &Traporform::Button1Click);
}

Traporform::~Traporform() = default;

BackgroundLoad &Traporform::stokYukleme() const
{
    return m_stok->loader();
}

LocalTable &Traporform::stok() const
{
    return m_stok->table();
}

bool Traporform::isBusy() const
{
    // The form is busy while the orders load runs or has a request waiting, or while the stock
    // host reports busy.
    return m_siparisYukleme->isLoading() || m_siparisYukleme->hasPendingRequest() || m_stok->isBusy();
}

void Traporform::Button1Click()
{
    // The tab widgets are compared rather than indexes, so moving the tabs around does not change
    // which report loads; when neither page is current, nothing loads.
    if (PageControl1->currentWidget() == tabsiparis)
        AlinanSiparisleriGetir();
    else if (PageControl1->currentWidget() == tabstok)
        SatilanStoklariGetir();
}

void Traporform::AlinanSiparisleriGetir()
{
    m_siparisYukleme->requestTable(
        m_bag, QStringLiteral("siparis"),
        [b = KopyaOlustur(m_sbilgi), d1 = gun(tarih1->date()), d2 = gun(tarih2->date())](
            TServerMethods1Client &c, LocalTable &t) { c.RaporAlinanSiparisler(KopyaOlustur(b), d1, d2, t); },
        [this](std::shared_ptr<LocalTable> t) {
            const QString eksik = eksikAlan(*t, AlinanSiparisAlanlari());
            // A result that lacks a field is reported and dropped, so m_siparis and the grid keep
            // the previous report.
            if (!eksik.isEmpty()) {
                HataMesaji(QStringLiteral("Rapor sonucunda %1 alanı yok.").arg(eksik));
                return;
            }
            // The new table replaces the old one only after the check; the grid is then reloaded
            // from it with all groups collapsed.
            m_siparis = std::move(t);
            cxGrid1->load(*m_siparis);
            cxGrid1->collapseAll();
        });
}

void Traporform::SatilanStoklariGetir()
{
    m_stok->load(
        m_bag,
        [b = KopyaOlustur(m_sbilgi), d1 = gun(tarih1->date()), d2 = gun(tarih2->date())](
            TServerMethods1Client &c, LocalTable &t) { c.RaporEnCokSatilanStoklar(KopyaOlustur(b), d1, d2, t); },
        [](LocalTable &t) {
            // The callback answers true only when every field is present; for a missing field it
            // shows the error and answers false.
            const QString eksik = eksikAlan(t, SatilanStokAlanlari());
            if (eksik.isEmpty())
                return true;
            HataMesaji(QStringLiteral("Rapor sonucunda %1 alanı yok.").arg(eksik));
            return false;
        });
}

void RaporlariGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *owner)
{
    // The form lives on the stack: exec blocks until it closes, and the dialog is destroyed on
    // return.
    Traporform w(bagc, KopyaOlustur(sbilgi), owner);
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
}

} // namespace velkor
