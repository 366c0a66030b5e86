#pragma once
// A tab that shows one server result in one grid: the screen owns the local table (replaced as
// a whole by every load), the grid over it and the grid's column declaration. Screens of the
// main window derive from it and add their loads and handlers.
//
//     class BasketScreen : public TableScreen {
//         BasketScreen() : TableScreen("ssepet", "sepet", "cxGrid2", SepetKolonlari(), "Sepet") {}
//     };
//     // a load hands over a fresh table on the UI thread:
//     load.requestTable(..., [this](std::shared_ptr<LocalTable> t) { showTable(std::move(t)); });
//
// While busy the grid is disabled and the busy indicator (one of the search bar's, when given)
// turns. After each shown table the tab caption "N=Title" is announced. On resize the grid
// shares its width among the shown columns by their weights (30 pixels kept free), unless the
// screen lays its grid out itself.

#include "ui/gridcolumn.h"

#include <QPointer>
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

    GridView *grid() const { return m_grid; }
    // The table as loaded last (never null; empty and closed before the first load).
    LocalTable &table() const { return *m_table; }
    QString title() const { return m_title; }

    // The grid shows `table` from now on; the previous table goes once the grid has let it go.
    void showTable(std::shared_ptr<LocalTable> table);
    // Drops the rows (the columns stay), e.g. when they belonged to another customer.
    void clearRows();

    // The search bar's indicator for this tab's loads; none by default.
    void setBusyIndicator(BusyIndicator *indicator);
    // Disables the grid and turns the indicator while a load runs.
    void setBusy(bool busy);

    // Off: the screen lays its grid out itself.
    void setWeightedLayout(bool on) { m_weighted = on; }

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

private:
    std::shared_ptr<LocalTable> m_table;
    GridView *m_grid = nullptr;
    QPointer<BusyIndicator> m_busy;
    QString m_title;
    bool m_weighted = true;
    int m_screenWidth = 0;
};

} // namespace velkor
