#pragma once
// What the new and the campaign products tabs share: a list the distributor publishes, loaded
// again in the background every time the tab is shown (the grid disabled meanwhile), shown as
// "N=Title" in the tab, and laid out by the screen width: best fit on a screen at most 1152
// pixels wide, else the weighted widths with 30 pixels kept free.
//
// A show during a running load is remembered and loaded once after it (BackgroundLoad), so two
// loads never fill the list at once. A link that cannot be opened shows the connection box and
// keeps the list and the caption as they were; an error of the call shows its text. A list that
// arrives after the session has changed customer is dropped.

#include "common/linkcheck.h"
#include "ui/tablescreen.h"

#include <functional>

namespace velkor {

class BackgroundLoad;
class LocalTable;
class Session;
class TServerMethods1Client;

class ProductListScreen : public TableScreen
{
    Q_OBJECT
public:
    // The remote call that fills the list, given the customer number and the customer type.
    using Fetch = std::function<void(TServerMethods1Client &, int carino, int musteriTipi, LocalTable &)>;

    ProductListScreen(Session &session, const QString &pageName, const QString &tableName, const QString &gridName,
                      const GridColumns &columns, const QString &title, const QString &countColumn, Fetch fetch,
                      QWidget *parent = nullptr);
    ~ProductListScreen() override;

    // Loads the list again in the background.
    void listeyiYukle();
    // Column widths by the screen width.
    void gridDuzenle();
    void setLinkPause(Pause pause);

    // The row of the list the focused grid row shows (-1: none).
    int focusedTableRow() const;

    BackgroundLoad &yukleme() const { return host().loader(); }
    bool isBusy() const;

signals:
    // A double-click asks to open this table row in the product dialog.
    void productRequested(int tableRow);

protected:
    void shown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void tableShown() override;
    // Whether the layout runs on a resize now.
    virtual bool layoutOnResize() const { return true; }

private:
    Session &m_session;
    Fetch m_fetch;
};

} // namespace velkor
