#pragma once
// A tab that shows one server result in one grid, built on a GridHost (the table, the grid, the
// swap, the loads and their busy state). Screens of the main window derive from it and add their
// loads and handlers.
//
//     class BasketScreen : public TableScreen {
//         BasketScreen() : TableScreen("ssepet", "sepet", "cxGrid2", SepetKolonlari(), "Sepet") {}
//         // each show of the tab reloads it (not a window given back from the task bar)
//         void shown() override { host().load(m_session.bagc, fetch); }
//     };
//
// After each shown table the tab caption "N=Title" is announced.

#include "ui/gridhost.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace velkor {

class BusyIndicator;
class GridView;
class LocalTable;

class TableScreen : public QWidget
{
    Q_OBJECT
public:
    // `pageName`: the tab sheet's object name; `tableName`: the local table's; `gridName`: the
    // grid's; `title`: the tab title of the count caption (empty: no caption is announced).
    TableScreen(const QString &pageName, const QString &tableName, const QString &gridName, const GridColumns &columns,
                const QString &title, QWidget *parent = nullptr);
    ~TableScreen() override;

    GridHost &host() const { return *m_host; }
    GridView *grid() const { return m_host->grid(); }
    // The table as loaded last (never null; empty and closed before the first load).
    LocalTable &table() const { return m_host->table(); }
    QString title() const { return m_title; }

    // The grid shows `table` from now on; the previous table goes once the grid has let it go.
    void showTable(std::shared_ptr<LocalTable> table) { m_host->showTable(std::move(table)); }
    // Drops the rows (the columns stay), e.g. when they belonged to another customer.
    void clearRows() { m_host->clearRows(); }

    // The search bar's indicator for this tab's loads; none by default.
    void setBusyIndicator(BusyIndicator *indicator) { m_host->setBusyIndicator(indicator); }
    // Disables the grid and turns the indicator (the host's busy group does it for its loads).
    void setBusy(bool busy) { m_host->setBusy(busy); }

    // The screen width the layout rules read: the width set here (tests), else the width of the
    // screen the window is on (0 when there is none).
    void setScreenWidth(int pixels) { m_screenWidth = pixels; }
    int screenWidth() const;

signals:
    // "N=Title" after every shown table.
    void captionChanged(const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // After a table was shown (column fitting, totals). Default: nothing.
    virtual void tableShown() {}
    // The tab was shown (not a window given back from the task bar). Default: nothing.
    virtual void shown() {}

private:
    GridHost *m_host;
    QString m_title;
    int m_screenWidth = 0;
};

} // namespace velkor
