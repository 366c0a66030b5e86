/*
 * Builds the announcements tab on TableScreen. The constructor sets up a read-only, unsortable
 * grid with no header and tall picture rows. Each show asks host() to load the table in the
 * background, where duyuruTablosuDoldur turns the AcilisEkranlarVer2 answer into rows. A
 * double-click reads the focused row's ARAMA text and passes it, with the search key actions, to
 * aramaAnahtariniIsle.
 */
#include "notices/announcements.h"

#include "common/hexcoz.h"
#include "common/localtable.h"
#include "notices/announcementcolumns.h"
#include "link/backgroundload.h"
#include "link/records/tacilisekranlariki.h"
#include "link/servermethodsclient.h"
#include "ui/gridview.h"

#include <QHeaderView>

namespace velkor {

void duyuruTablosuDoldur(const QList<TAcilisEkran> &ekranlar, LocalTable &table)
{
    table.define({{.name = QStringLiteral("RESIM"), .type = FieldType::Blob},
                  {.name = QStringLiteral("BASLIK"), .type = FieldType::WideString},
                  {.name = QStringLiteral("ARAMA"), .type = FieldType::WideString}});
    for (const TAcilisEkran &e : ekranlar) {
        // An empty picture text gives a null value and skips decoding, so the row still appears. A
        // HexCoz error for non-hex text leaves this function and fails the whole load.
        const QVariant picture = e.Resim().isEmpty() ? QVariant() : QVariant(HexCoz(e.Resim()));
        table.appendRow({picture, e.Baslik(), e.Arama()});
    }
}

AnnouncementsScreen::AnnouncementsScreen(const DataSnapConnection &bagc, QWidget *parent)
    : TableScreen(QStringLiteral("sTabSheetduyuru"), QStringLiteral("duyuru"), QStringLiteral("cxGridduyuru"),
                  DuyuruKolonlari(), QString(), parent)
    , m_bagc(bagc)
{
    GridView *g = grid();
    g->horizontalHeader()->hide();
    g->setRowIndicator(false);
    g->setSortingEnabled(false);
    g->setRowHeight(kDuyuruRowHeight);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->setColumnWidth(QStringLiteral("RESIM"), kDuyuruPictureWidth);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::StrongFocus);
    connect(g, &GridView::rowDoubleClicked, this, [this] { cxGridduyuruBandedDuyuruDblClick(); });
}

AnnouncementsScreen::~AnnouncementsScreen() = default;

void AnnouncementsScreen::setLinkPause(Pause pause)
{
    host().loader().setLinkPause(std::move(pause));
}

bool AnnouncementsScreen::isBusy() const
{
    return host().isBusy();
}

void AnnouncementsScreen::shown()
{
    sTabSheetduyuruShow();
}

void AnnouncementsScreen::sTabSheetduyuruShow()
{
    host().load(m_bagc, [](TServerMethods1Client &c, LocalTable &table) {
        // No object in the answer is an empty list.
        const std::optional<TAcilisEkranlariki> all = c.AcilisEkranlarVer2();
        duyuruTablosuDoldur(all ? all->Ekranlar() : QList<TAcilisEkran>{}, table);
    });
}

void AnnouncementsScreen::tableShown()
{
    GridView *g = grid();
    g->setRowHeight(kDuyuruRowHeight);
    g->setColumnWidth(QStringLiteral("RESIM"), kDuyuruPictureWidth);
}

void AnnouncementsScreen::cxGridduyuruBandedDuyuruDblClick()
{
    const int row = grid()->focusedTableRow();
    // Covers a focused row of -1 when nothing has focus, and a focus index beyond the table's
    // rows.
    if (row < 0 || row >= table().rowCount())
        return;
    const QString key = table().textValue(row, table().fieldIndex(QStringLiteral("ARAMA")));
    aramaAnahtariniIsle(key, m_actions);
}

} // namespace velkor
