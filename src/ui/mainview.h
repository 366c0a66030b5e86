#pragma once
// What screens and notices may ask of the main window, instead of reaching into it: the session
// it works on, the window their dialogs open on, bringing one of its pages forward, and a
// catalogue search for a text.

#include <QString>

class QWidget;

namespace velkor {

class Session;

// The main window's tabs.
enum class MainPage {
    StockList,
    Basket,
    PreviousOrders,
    Statement,
    NewProducts,
    CampaignProducts,
    Announcements,
    Balances,
    CardPayment,
    Documents
};

class MainView
{
public:
    virtual ~MainView() = default;

    // The session the window works on: the record and the shared connection.
    virtual Session &session() = 0;
    // The window that dialogs open on.
    virtual QWidget *dialogParent() = 0;
    // Brings the page forward; a page hidden for this user stays hidden and nothing changes.
    virtual void showPage(MainPage page) = 0;
    // Writes the text into the search box and searches the catalogue for it, as "Ara" does.
    virtual void searchText(const QString &text) = 0;
};

} // namespace velkor
