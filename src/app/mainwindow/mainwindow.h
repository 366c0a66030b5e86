#pragma once
// The client's single main window: header with who is logged in, the search bar, the ten main
// tabs, the stock-state legend and the bottom strip. It works on the session (the record and the
// shared connection) for the life of the process, places the screens in the tabs and sets the
// order of the start-load steps that the screens and notices add; each screen owns its own tables
// and grids. Screens and notices see the window only as a MainView; tests reach its controls by
// their object names.

#include "app/mainwindow/startloads.h"
#include "app/mainwindow/usertype.h"
#include "link/callbackchannelmanager.h"
#include "link/session.h"
#include "ui/mainview.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;

namespace velkor {

class AnnouncementsScreen;
class BasketScreen;
class BusyIndicator;
class CardPaymentScreen;
class CariBakiyeUyarisi;
class CampaignProductsScreen;
class CountTabWidget;
class NoticeLoads;
class DocumentsScreen;
class NewProductsScreen;
class PreviousOrdersScreen;
class QuickOrderWindow;
class SepetSatirlari;
class StatementScreen;
class StockListScreen;
class TGifResim;
class TMarquee;

inline constexpr const char *kMainWindowCaption = "Velkor Otomotiv B2B Programı";
inline constexpr const char *kApplicationTitle = "Velkor Otomotiv B2B";
inline constexpr const char *kExitQuestion = "Programdan Çıkmak İstiyor musunuz ?";
inline constexpr int kDesignWidth = 1350;
inline constexpr int kDesignHeight = 710;

class TForm1 : public QMainWindow, public MainView
{
    Q_OBJECT
public:
    // Runs the creation step: counters, titles, a session of its own prepared for the login (the
    // record with the machine facts, the connection settings) and the web-site menu item.
    explicit TForm1(QWidget *parent = nullptr);
    // The same over a session the process prepared and logged in before the window was built (the
    // login shows before the window's screens are made). The session outlives the window.
    explicit TForm1(Session &loggedIn, QWidget *parent = nullptr);
    ~TForm1() override;

    // ---- MainView
    Session &session() override { return m_session; }
    QWidget *dialogParent() override { return this; }
    void showPage(MainPage page) override;
    void searchText(const QString &text) override;

    // The start loads, in order (each screen and notice adds its own steps).
    StartLoads &startLoads() { return m_startLoads; }

    // Fills the header labels from the session record.
    void AnaBilgiAl();

    // Adapts the window to the session record's user type (representatives, reduced customers).
    void adaptToUserType();

    // The login and what follows it: login dialog, start loads in the background, push channel.
    // Returns only after a successful login (every other outcome ends the process).
    void logInAndStart();
    // What follows a successful login: start loads in the background, then the push channel.
    void startAfterLogin();

    // The reload a server push causes, started on the UI thread: the push steps of the start
    // loads in the background, then the opening adverts.
    void GeriBildirimAlQue();

    // Opening adverts after the start loads and after every push reload (nothing while the advert
    // count is 0). Tests replace what it does.
    void AcilisReklamGoster();
    void setAcilisReklamGoster(std::function<void(TForm1 &)> show) { m_showAdverts = std::move(show); }
    // The number of opening adverts the server reported last (`_acilisadet`; 0 at creation).
    int openingAdvertCount() const;
    void setOpeningAdvertCount(int count);

    // The quick order window ("Hızlı Sipariş", "Tekrar Sipariş Ver"), made when first opened.
    QuickOrderWindow &openQuickOrder();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // "Çıkış": closes the window, which asks first.
    void G1Click();
    // The general menu's ways to reach the distributor (generalmenu.cpp): "Mail Gönder", the
    // password-change request, and the web site opened by the system.
    void M1Click();
    void N4Click();
    void websiteMenuItemClick();
    // The exit question. Yes ends the process with code 0 and nothing saved; the window is never
    // closed by it. Returns false: the close itself is always refused.
    bool FormCloseQuery();
    // "Başka Cari Seç": choose another customer, then refresh header, basket and stock tab.
    void musteritusClick();
    void BaskaCariSec();

    UserTypeControls userTypeControls() const;
    QWidget *page(MainPage page) const;
    void addStartLoads();

    void build();
    void buildHeader();
    void buildSearchBar();
    void buildPages();
    void buildLegend();
    void buildBottomStrip();
    void setHeaderLabels(const QString &user, const QString &customer, const QString &representative);

    // ---- state owned for the life of the process
    std::unique_ptr<Session> m_ownSession; // when the window was not given one
    Session &m_session;
    // The session record and the shared connection under the names the screens use.
    TSonucBilgisi &sbilgi;
    DataSnapConnection &bagc;
    TDSClientCallbackChannelManager DSClientCallbackChannelManager1;
    TGeriBildirim *geriBildirim = nullptr; // registered at the end of the start-up
    StartLoads m_startLoads;
    NoticeLoads *m_notices = nullptr;
    std::function<void(TForm1 &)> m_showAdverts;

    // ---- controls (object names as the screens refer to them)
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *kullanicilbl = nullptr;
    QLabel *cariadilbl = nullptr;
    QLabel *saticilbl = nullptr;
    TGifResim *GifResim1 = nullptr;
    QToolButton *Button3 = nullptr;
    QMenu *Genelmenu = nullptr;
    QAction *HizliSiparis1 = nullptr; // "Hızlı Sipariş"
    QAction *M1 = nullptr;
    QAction *N4 = nullptr;
    QAction *websiteMenuItem = nullptr;
    QAction *G1 = nullptr;
    QAction *R1 = nullptr;

    TGifResim *RxGIFAnimator2 = nullptr;

    QFrame *Panel2 = nullptr;
    QLabel *Image2 = nullptr;
    QLineEdit *araedit = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *musteritus = nullptr;
    QLabel *Label9 = nullptr;
    QComboBox *comdepartman = nullptr;
    BusyIndicator *gifstokara = nullptr;
    BusyIndicator *gifyeniler = nullptr;
    BusyIndicator *gifkampanyali = nullptr;
    BusyIndicator *gifduyuru = nullptr;
    BusyIndicator *gifoncekiler = nullptr;
    BusyIndicator *gifdosyalar = nullptr;
    BusyIndicator *gifekstre = nullptr;

    CountTabWidget *sPageControl1 = nullptr;
    // The tabs; each screen is its own widget.
    StockListScreen *sstoklistesi = nullptr;
    BasketScreen *ssepet = nullptr;
    PreviousOrdersScreen *sonceki = nullptr;
    StatementScreen *sccariekstre = nullptr;
    NewProductsScreen *syeniler = nullptr;
    CampaignProductsScreen *skampanyali = nullptr;
    AnnouncementsScreen *sTabSheetduyuru = nullptr;
    QWidget *sTabbakiyeler = nullptr;
    CardPaymentScreen *ss = nullptr;
    DocumentsScreen *tabdosya = nullptr;
    // Adding products to the basket and changing its lines (the quantity dialog).
    SepetSatirlari *m_basketLines = nullptr;
    // The overdue warning under the basket (checked whenever the basket tab shows).
    CariBakiyeUyarisi *m_accountWarning = nullptr;
    QuickOrderWindow *m_quickOrder = nullptr;

    QFrame *Panel3 = nullptr;
    QFrame *Panel5 = nullptr;
    TMarquee *kayanyazi = nullptr;
    TMarquee *RealTimeMarquee1 = nullptr;
};

} // namespace velkor
