#pragma once
// The "Duyurular" tab: the distributor's announcement pictures one under another, fetched anew
// every time the tab is shown (the rows are replaced, never added to). A double-click on an
// announcement acts on its hidden search key (notices/searchkey.h).
//
// The pictures travel as hexadecimal text and are decoded on the worker; a picture text that is
// not hexadecimal fails the whole load with its message, like a server that cannot be reached,
// and the grid keeps the rows it had. An announcement without a picture still gets its row.

#include "common/linkcheck.h"
#include "notices/searchkey.h"
#include "ui/tablescreen.h"

#include <QList>

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class LocalTable;
class TAcilisEkran;

// Fills `table` with one row per announcement, in order: RESIM (the decoded picture bytes, null
// when the text is empty), BASLIK, ARAMA. Throws HexError for a picture text that is not hex.
void duyuruTablosuDoldur(const QList<TAcilisEkran> &ekranlar, LocalTable &table);

class AnnouncementsScreen : public TableScreen
{
    Q_OBJECT
public:
    // `bagc`: the shared connection (only its settings are read; it must outlive the screen).
    explicit AnnouncementsScreen(const DataSnapConnection &bagc, QWidget *parent = nullptr);
    ~AnnouncementsScreen() override;

    void setSearchKeyActions(SearchKeyActions actions) { m_actions = std::move(actions); }
    void setLinkPause(Pause pause);

    // The tab's show: fetches the announcements in the background.
    void sTabSheetduyuruShow();
    // Acts on the focused announcement's search key.
    void cxGridduyuruBandedDuyuruDblClick();

    // The announcements' load runs or waits.
    bool isBusy() const;

protected:
    void shown() override;
    void tableShown() override;

private:
    const DataSnapConnection &m_bagc;
    SearchKeyActions m_actions;
};

} // namespace velkor
