#pragma once
// The previous orders tab "Önceki Siparişler": the orders the session customer placed, reloaded
// on every show; "Siparişi İncele" or a double-click opens an order's detail window.
//
// A show while a load runs is remembered and loaded after it, so one load at a time writes the
// list.

#include "common/linkcheck.h"
#include "ui/tablescreen.h"

#include <functional>

class QAction;
class QMenu;

namespace velkor {

class BackgroundLoad;
class Session;

class PreviousOrdersScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit PreviousOrdersScreen(Session &session, QWidget *parent = nullptr);

    // The tab's show: reloads the orders of the session customer.
    void soncekiShow();
    // "Siparişi İncele": the detail window of the focused order.
    void S1Click();
    void cxGridDBTableView2DblClick();
    // "Sipariş Bakiyeleriniz": the customer's open-order balances, modally.
    void SipariBakiyeleriniz1Click();
    // "Tüm Siparişler": every order line of the customer, modally.
    void T1Click();

    BackgroundLoad &oncekilerYukleme() const { return host().loader(); }
    // An order's detail on its way to its window.
    BackgroundLoad &ayrintiYukleme() const { return *m_ayrintiYukleme; }
    void setLinkPause(Pause pause);

    QMenu *poponceki = nullptr;
    QAction *S1 = nullptr;
    // "Sipariş Bakiyeleriniz" and "Tüm Siparişler".
    QAction *SipariBakiyeleriniz1 = nullptr;
    QAction *T1 = nullptr;
    // "Tekrar Sipariş Ver": hidden until the quick order is installed with setTekrarSiparis.
    QAction *TekrarSiparis1 = nullptr;
    // Orders the focused order again (its id); also offered in the order detail window.
    void setTekrarSiparis(std::function<void(int idno)> reorder);
    void TekrarSiparis1Click();

protected:
    void shown() override;
    void tableShown() override;

private:
    Session &m_session;
    BackgroundLoad *m_ayrintiYukleme;
    QAction *m_ayrac1 = nullptr;
    QAction *m_ayrac2 = nullptr;
    Pause m_pause = defaultPause;
    std::function<void(int idno)> m_tekrarSiparis;
};

} // namespace velkor
