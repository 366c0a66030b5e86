#pragma once
// One grid over one local table, for a tab or a dialog: the host owns the table (replaced as a
// whole by every load), the grid over it, the loads that fill it and their one busy state.
//
//     // in a dialog's constructor (the host is a child of the dialog; its grid goes where it is put)
//     m_host = new GridHost(QStringLiteral("fatura"), QStringLiteral("cxGrid2"), FaturaKolonlari(), this);
//     layout->addWidget(m_host->grid(), 1);
//
//     // a load of the host's own table: fetched on a worker, shown on the UI thread
//     m_host->load(session.bagc, [carino](TServerMethods1Client &c, LocalTable &t) { c.SepetVer2(carino, t); });
//
//     // a tab reloads on every show of its page, but not when the window comes back from the task bar
//     connect(m_host, &GridHost::shown, this, &Screen::reload);
//
// The swap: the grid lets go of the old table before it is dropped; a big one is freed on a pool
// thread. On destruction the grid goes before the table, whichever of host and page goes first.
//
// Busy: while any load of the group runs (the host's own, and those added with addToBusyGroup)
// the grid is disabled (unless switched off) and the busy indicator, when given, turns.
//
// Weighted layout (off unless asked): after each shown table and on each resize the grid shares
// its width among the shown columns by their weights, 30 pixels kept free.

#include "link/backgroundload.h"
#include "ui/gridcolumn.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velkor {

class BusyIndicator;
class DataSnapConnection;
class GridView;
class LocalTable;

class GridHost : public QObject
{
    Q_OBJECT
public:
    // `tableName`: the local table's name (the one every load of this host fills); `gridName`:
    // the grid's object name. `page`: the tab or dialog the grid belongs to; its shows are watched.
    GridHost(const QString &tableName, const QString &gridName, const GridColumns &columns, QWidget *page);
    ~GridHost() override;

    GridView *grid() const;
    // The table as loaded last (never null; empty and closed before the first load).
    LocalTable &table() const { return *m_table; }
    QString tableName() const { return m_tableName; }

    // The grid shows `table` from now on (null: nothing changes); the previous table goes once the
    // grid has let it go. Then tableShown().
    void showTable(std::shared_ptr<LocalTable> table);
    // Drops the rows (the columns stay), e.g. when they belonged to another customer.
    void clearRows();

    // ---- Loads
    // Sees a fresh table on the UI thread before it is shown; false: it is dropped (e.g. rows of a
    // customer the session no longer acts for).
    using Accept = std::function<bool(LocalTable &)>;
    // Fills a fresh table of the host's name on the host's own load and shows it.
    void load(const DataSnapConnection &bagc, BackgroundLoad::TableFetch fetch, Accept accept = {},
              BackgroundLoad::After after = {});
    // The host's own load (a member of the busy group).
    BackgroundLoad &loader() const { return *m_loader; }
    // `load` shows on this grid's busy state from now on.
    void addToBusyGroup(BackgroundLoad *load);
    // A load of the group runs or waits.
    bool isBusy() const;

    // The indicator that turns while busy; none by default.
    void setBusyIndicator(BusyIndicator *indicator);
    // Disables the grid and turns the indicator (the busy group does it by itself).
    void setBusy(bool busy);
    // Off: a busy host leaves its grid usable (only the indicator turns), e.g. where every focused
    // row fetches something of its own.
    void setGridDisabledWhileBusy(bool on) { m_disableGrid = on; }

    void setWeightedLayout(bool on);

signals:
    // After every shown table.
    void tableShown();
    // The page was shown by the program (a tab change, a first show), not by the window system
    // giving back a window from the task bar.
    void shown();
    // The busy group's state changed.
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void groupChanged();

    QString m_tableName;
    std::shared_ptr<LocalTable> m_table;
    QPointer<GridView> m_grid;
    QPointer<QWidget> m_page;
    BackgroundLoad *m_loader = nullptr;
    QList<QPointer<BackgroundLoad>> m_group;
    QPointer<BusyIndicator> m_indicator;
    bool m_busy = false;
    bool m_weighted = false;
    bool m_disableGrid = true;
};

} // namespace velkor
