#pragma once
// The stock list tab `sstoklistesi`: the products the last search found, with the customer's own
// prices. The search bar above the tabs belongs to the main window; it hands its controls over
// with setSearchBar and this screen runs the search, the grid's layout and its context menu.
//
// Searching: Enter in `araedit`, "Ara" or a department choice sends the box's text and a copy of
// the session record (both taken on the UI thread) to `StokAraGetirTolvek` on a worker; the grid
// shows nothing until the result is back. While a search runs the box is disabled, and that
// enabled flag is the only busy mark: clearing, searching again and the width layout all test it.
// A result without `IND1`, a failed call or a link that cannot be opened empties the list, shows
// the connection error and resets the tab caption to "Stok Listesi"; a result shows as
// "N=Stok Listesi". A search that ends after the session has changed customer shows nothing: the
// list stays empty, without a message. A search the user stops (Escape, or "Vazgeç" of the wait
// notice) leaves the previous result and caption as they were, without a message.

#include "ui/tablescreen.h"

#include <QPointer>

class QAbstractButton;
class QAction;
class QShortcut;
class QComboBox;
class QLineEdit;
class QMenu;

namespace velkor {

class BackgroundLoad;
class BusyIndicator;
class Session;

// The main window's search bar, as the screen uses it.
struct StokAramaCubugu
{
    QLineEdit *araedit = nullptr;            // the search text; disabled while a search runs
    QAbstractButton *SpeedButton2 = nullptr; // "Ara"
    QAbstractButton *SpeedButton1 = nullptr; // "Temizle"
    QComboBox *comdepartman = nullptr;       // the departments ("Markalar")
    BusyIndicator *gifstokara = nullptr;     // turns while a search runs
};

class StockListScreen : public TableScreen
{
    Q_OBJECT
public:
    static constexpr int kWideRowHeight = 60;
    static constexpr int kNarrowRowHeight = 100;

    explicit StockListScreen(Session &session, QWidget *parent = nullptr);
    ~StockListScreen() override;

    // Takes over the search bar's signals: typing, Enter, "Ara", "Temizle", a department choice.
    void setSearchBar(const StokAramaCubugu &bar);
    const StokAramaCubugu &searchBar() const { return m_bar; }

    // A search is running (the search box is disabled).
    bool isBusy() const;
    // Stops the running search (Escape does it too): its call is abandoned and its connection
    // closed, the previous result stays, and the next search can start at once.
    void stopSearch();

    // ---- Handlers, named after their controls
    // One typed character: converted by the search text table; Enter ('\r') starts a search.
    void araeditKeyPress(QChar &key);
    // Searches for the box's text, unless a search is running.
    void SpeedButton2Click();
    // Empties the list and the box, unless a search is running.
    void SpeedButton1Click();
    // Copies the chosen department into the box and searches for it.
    void comdepartmanChange();
    // Opens the focused product (double-click, "Sepete Ekle").
    void cxGrid1DBTableView1DblClick();
    void S2Click();
    // "Siparişleri Göster": the focused product's orders; nothing without a focused row.
    void S3Click();
    // "Sipariş Bakiyeleriniz": the customer's open-order balances.
    void B1Click();

    // The width-dependent layout: price columns or the price summary, row height, weighted widths.
    void StokGridDuzenle();

    // The grid's context menu and its items.
    QMenu *popstok = nullptr;
    QAction *S2 = nullptr;
    QAction *N5 = nullptr;
    QAction *B1 = nullptr;
    QAction *N9 = nullptr;
    QAction *S3 = nullptr;

    BackgroundLoad &aramaYuklemesi() const { return host().loader(); }

signals:
    // The tab should come to the front (a search or a clear started from elsewhere).
    void pageRequested();
    // Open this table row of `stok` in the product dialog.
    void productRequested(int tableRow);
    // Show every order of this product number.
    void allOrdersRequested(int stokNo);
    // Show the customer's open-order balances.
    void balancesRequested();
    // A search ended (delivered: the list shows its result).
    void searchFinished(bool delivered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aramaBaslat();
    // How a search ended: its result shown; failed (the connection error is shown); dropped (it
    // belonged to a customer the session no longer acts for); stopped by the user.
    enum class SearchEnd { Shown, Failed, Dropped, Stopped };
    void aramaBitti(SearchEnd end);
    int focusedStokNo() const;

    Session &m_session;
    StokAramaCubugu m_bar;
    QPointer<QShortcut> m_stopKey; // Escape while a search runs
};

} // namespace velkor
