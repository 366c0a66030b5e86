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
        const QVariant picture = e.Resim().isEmpty() ? QVariant() : QVariant(HexCoz(e.Resim()));
        table.appendRow({picture, e.Baslik(), e.Arama()});
    }
}

AnnouncementsScreen::AnnouncementsScreen(const DataSnapConnection &bagc, QWidget *parent)
    : TableScreen(QStringLiteral("sTabSheetduyuru"), QStringLiteral("duyuru"), QStringLiteral("cxGridduyuru"),
                  DuyuruKolonlari(), QString(), parent)
    , m_bagc(bagc)
    , m_load(new BackgroundLoad(this))
{
    setWeightedLayout(false);
    GridView *g = grid();
    g->horizontalHeader()->hide();
    g->setRowIndicator(false);
    g->setSortingEnabled(false);
    g->setRowHeight(kDuyuruRowHeight);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->setColumnWidth(QStringLiteral("RESIM"), kDuyuruPictureWidth);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::StrongFocus);
    connect(m_load, &BackgroundLoad::busyChanged, this, &TableScreen::setBusy);
    connect(g, &GridView::rowDoubleClicked, this, [this] { cxGridduyuruBandedDuyuruDblClick(); });
}

AnnouncementsScreen::~AnnouncementsScreen() = default;

void AnnouncementsScreen::setLinkPause(Pause pause)
{
    m_load->setLinkPause(std::move(pause));
}

bool AnnouncementsScreen::isLoading() const
{
    return m_load->isLoading() || m_load->hasPendingRequest();
}

void AnnouncementsScreen::showEvent(QShowEvent *event)
{
    TableScreen::showEvent(event);
    sTabSheetduyuruShow();
}

void AnnouncementsScreen::sTabSheetduyuruShow()
{
    m_load->requestTable(
        m_bagc, QStringLiteral("duyuru"),
        [](TServerMethods1Client &c, LocalTable &table) {
            // No object in the answer is an empty list.
            const std::optional<TAcilisEkranlariki> all = c.AcilisEkranlarVer2();
            duyuruTablosuDoldur(all ? all->Ekranlar() : QList<TAcilisEkran>{}, table);
        },
        [this](std::shared_ptr<LocalTable> table) { showTable(std::move(table)); });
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
    if (row < 0 || row >= table().rowCount())
        return;
    const QString key = table().textValue(row, table().fieldIndex(QStringLiteral("ARAMA")));
    aramaAnahtariniIsle(key, m_actions);
}

} // namespace velkor
