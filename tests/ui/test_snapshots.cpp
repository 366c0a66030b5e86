// Renders the toolkit's widgets with sample data. With VELKOR_SNAPSHOT_DIR set the pictures are
// written there as PNG files for a person to look at; either way the rendering must not fail.
#include "common/localtable.h"
#include "common/numbers.h"
#include "ui/busyindicator.h"
#include "ui/counttabwidget.h"
#include "ui/gridview.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"
#include "ui/statusicons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScrollBar>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace velkor;

namespace {

// The grab must always succeed. A PNG is written only when VELKOR_SNAPSHOT_DIR is set, named after
// the given name.
void save(QWidget &w, const char *name)
{
    const QPixmap pm = w.grab();
    EXPECT_FALSE(pm.isNull());
    const QString dir = qEnvironmentVariable("VELKOR_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        pm.save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Builds a column description that sets only the name and type, leaving every other field at its
// default.
dbx::ColumnDesc desc(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    return d;
}

} // namespace

TEST(Snapshots, GridTabsAndLegend)
{
    LocalTable table;
    // Ten columns cover integer, short, wide string and double types, matching the grid columns
    // set up below.
    table.reset({desc("SEC", dbx::Type::Int32), desc("DURUM", dbx::Type::Int16), desc("BARKOD", dbx::Type::WideString),
                 desc("ADI", dbx::Type::WideString), desc("MIKTAR", dbx::Type::Double),
                 desc("NETTUTAR", dbx::Type::Double), desc("Y", dbx::Type::Int32), desc("K", dbx::Type::Int32),
                 desc("RESIM", dbx::Type::Int32), desc("ORAN", dbx::Type::Int32)});
    const char *names[] = {"Fren Balatası Ön Takım",
                           "Yağ Filtresi",
                           "Şanzıman Yatağı Sağ",
                           "İç Lastik",
                           "Debriyaj Seti Komple Uzun Açıklama",
                           "Far Ampulü"};
    // Six rows: SEC alternates 0 and 1, and DURUM equals the row index except that row 5 is null.
    // Y and K alternate in opposite phase, and RESIM is 1 only for rows 0 and 3. ORAN runs 0, 20,
    // … 100.
    for (int i = 0; i < 6; ++i)
        table.appendRow({qint64(i % 2), i == 5 ? QVariant() : QVariant(qint64(i)), QStringLiteral("869000%1").arg(i),
                         QString::fromUtf8(names[i]), 1.0 + i, 1234.5 * (i + 1), qint64(i % 2), qint64((i + 1) % 2),
                         qint64(i % 3 == 0), qint64(i * 20)});
    // NETTUTAR is shown with the money display pattern, so its cells and footer sum appear as
    // amounts.
    table.setDisplayFormat(QStringLiteral("NETTUTAR"), QString::fromLatin1(kMoneyPattern));

    GridView grid;
    // Each column is given positionally: object name, field, caption, two flags, an integer of 1
    // to 3, alignment, a further flag, a column kind and an icon set where needed. Columns that
    // stop early take the defaults for the rest.
    grid.setColumns({
        {QStringLiteral("gSEC"), QStringLiteral("SEC"), QStringLiteral("Seç"), true, false, 1, Qt::AlignCenter, false,
         ColumnKind::CheckBox},
        {QStringLiteral("gDURUM"), QStringLiteral("DURUM"), QStringLiteral("Durum"), true, true, 1, Qt::AlignCenter,
         false, ColumnKind::StatusIcon},
        {QStringLiteral("gBARKOD"), QStringLiteral("BARKOD"), QStringLiteral("Barkod"), true, true, 2},
        {QStringLiteral("gADI"), QStringLiteral("ADI"), QStringLiteral("Stok Açıklama"), true, true, 3,
         Qt::AlignLeft | Qt::AlignVCenter, true},
        {QStringLiteral("gMIKTAR"), QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), true, true, 1,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("gNETTUTAR"), QStringLiteral("NETTUTAR"), QStringLiteral("Net Tutar"), true, true, 2,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("gY"), QStringLiteral("Y"), QStringLiteral("Yeni"), true, true, 1, Qt::AlignCenter, false,
         ColumnKind::StatusIcon, StatusIconSet::New},
        {QStringLiteral("gK"), QStringLiteral("K"), QStringLiteral("Kampanyalı"), true, true, 1, Qt::AlignCenter, false,
         ColumnKind::StatusIcon, StatusIconSet::Campaign},
        {QStringLiteral("gRESIM"), QStringLiteral("RESIM"), QStringLiteral("Resim"), true, true, 1, Qt::AlignCenter,
         false, ColumnKind::StatusIcon, StatusIconSet::Picture},
        {QStringLiteral("gORAN"), QStringLiteral("ORAN"), QStringLiteral("Oran"), true, true, 2, Qt::AlignCenter, false,
         ColumnKind::Progress},
    });
    grid.setTable(&table);
    grid.setFooterItems({{QStringLiteral("BARKOD"), FooterItem::Count},
                         {QStringLiteral("MIKTAR"), FooterItem::Sum},
                         {QStringLiteral("NETTUTAR"), FooterItem::Sum}});
    grid.setRowIndicator(true);
    grid.resize(1000, 380);
    grid.show();
    // The layout is applied with an argument of 30 after the grid is shown at 1000 pixels wide.
    // Processing events then lets the scroll-bar state settle before it is checked.
    grid.applyWeightedLayout(30);
    grid.setFocusedTableRow(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()); // the columns fit: no scroll bar
    save(grid, "grid");

    CountTabWidget tabs;
    // Captions with an n= prefix carry a count for the tab; the plain ones do not.
    const char *captions[] = {"Stok Listesi", "7=Sepet",         "0=Önceki Siparişler",
                              "Cari Ekstre",  "12=Yeni Stoklar", "3=Kampanyalı Stoklar"};
    for (const char *c : captions)
        tabs.addTab(new QLabel(QStringLiteral("sayfa")), statusIcon(StatusIconSet::StockStatus, 1),
                    QString::fromUtf8(c));
    tabs.resize(760, 120);
    tabs.show();
    save(tabs, "tabs");

    QWidget legend;
    auto *row = new QHBoxLayout(&legend);
    row->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    ")));
    // The legend row pairs each legend entry's 16-pixel stock-status pixmap with its label. A
    // running busy indicator, a money box and a quantity spin box follow.
    for (const LegendEntry &e : legendEntries()) {
        auto *icon = new QLabel;
        icon->setPixmap(statusPixmap(StatusIconSet::StockStatus, e.code, 16));
        row->addWidget(icon);
        row->addWidget(new QLabel(e.label));
    }
    auto *busy = new BusyIndicator;
    busy->start();
    row->addWidget(busy);
    auto *money = new MoneyBox;
    money->setValue(12345.678);
    row->addWidget(money);
    auto *spin = new QuantitySpinBox;
    spin->setValue(3);
    row->addWidget(spin);
    // The stretch keeps every item packed to the left of the 1100-pixel row.
    row->addStretch();
    legend.resize(1100, 34);
    legend.show();
    save(legend, "legend");
}
