#pragma once
// The client's single main window: header with who is logged in, the search bar, the ten main
// tabs, the stock-state legend and the bottom strip. It owns the session record and the
// connection settings for the life of the process.

#include "app/startloads.h"
#include "app/usertype.h"
#include "common/localtable.h"
#include "server/callbackchannelmanager.h"
#include "server/connection.h"
#include "server/records/tsonucbilgisi.h"

#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;

namespace velkor {

class BusyIndicator;
class TabLoad;
class CountTabWidget;
class GridView;

inline constexpr const char *kMainWindowCaption = "Velkor Otomotiv B2B Programı";
inline constexpr const char *kApplicationTitle = "Velkor Otomotiv B2B";
inline constexpr const char *kExitQuestion = "Programdan Çıkmak İstiyor musunuz ?";
inline constexpr int kDesignWidth = 1350;
inline constexpr int kDesignHeight = 710;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Runs the creation step: counters, titles, the session record with the machine facts, the
    // connection settings and the web-site menu item.
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Fills the header labels from the session record. Callable from any thread: off the UI
    // thread it waits until the UI thread has updated the labels.
    void AnaBilgiAl();

    // Display format of a freshly loaded table: money pattern on every floating-point column.
    void SayiAlanlariniBicimle(LocalTable &table);

    // Adapts the window to the session record's user type (representatives, reduced customers).
    void KullaniciTipineGoreAyarla();

    // The "Çıkış" item: closes the window, which asks first.
    void G1Click();

    // The exit question. Yes ends the process with code 0 and nothing saved; the window is never
    // closed by it. Returns false: the close itself is always refused.
    bool FormCloseQuery();

    // What applyUserType works on.
    UserTypeControls userTypeControls() const;

    // The login and what follows it: login dialog, start loads in the background, push channel.
    // Returns only after a successful login (every other outcome ends the process).
    void GirisSonrasiBaslat();

    // The reload a server push causes, on the UI thread: loads 1-7, then the opening adverts.
    void GeriBildirimAlQue();

    // Opening adverts after the start loads and after every push reload (nothing while
    // _acilisadet is 0). The adverts window installs its handler here.
    std::function<void(TForm1 &)> AcilisReklamGoster;

    // "Başka Cari Seç": choose another customer, then refresh header, basket and stock tab.
    void musteritusClick();
    void BaskaCariSec();

    // Reloads the basket of the session's customer (the basket screen replaces it).
    std::function<void(TForm1 &)> SepetAl;
    TabLoad *sepetYukleme = nullptr; // the standard basket load, made on first use

    // ---- state owned for the life of the process
    TSonucBilgisi sbilgi;
    DataSnapConnection bagc;
    TDSClientCallbackChannelManager DSClientCallbackChannelManager1;
    TGeriBildirim *geriBildirim = nullptr; // registered at the end of the start-up
    // The start loads, in order; screens add or replace theirs by name.
    StartLoads baslangicYuklemeleri;
    int _acilisadet = 0;
    bool _indirmeyapiliyormu = false;
    double FSepetTutar = 0.0;

    // Local tables, one per server result shown in a tab; closed until their first load.
    LocalTable stok{QStringLiteral("stok")};
    LocalTable sepet{QStringLiteral("sepet")};
    LocalTable ONCEKILER{QStringLiteral("ONCEKILER")};
    LocalTable EKSTRE{QStringLiteral("EKSTRE")};
    LocalTable YENILER{QStringLiteral("YENILER")};
    LocalTable kampstok{QStringLiteral("kampstok")};
    LocalTable dosyatable{QStringLiteral("dosyatable")};

    // ---- controls (object names as the screens refer to them)
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *kullanicilbl = nullptr;
    QLabel *cariadilbl = nullptr;
    QLabel *saticilbl = nullptr;
    QLabel *GifResim1 = nullptr;
    QToolButton *Button3 = nullptr;
    QMenu *Genelmenu = nullptr;
    QAction *M1 = nullptr;
    QAction *N4 = nullptr;
    QAction *websiteMenuItem = nullptr;
    QAction *G1 = nullptr;
    QAction *R1 = nullptr;

    QLabel *RxGIFAnimator2 = nullptr;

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
    QWidget *sstoklistesi = nullptr;
    QWidget *ssepet = nullptr;
    QWidget *sonceki = nullptr;
    QWidget *sccariekstre = nullptr;
    QWidget *syeniler = nullptr;
    QWidget *skampanyali = nullptr;
    QWidget *sTabSheetduyuru = nullptr;
    QWidget *sTabbakiyeler = nullptr;
    QWidget *ss = nullptr;
    QWidget *tabdosya = nullptr;
    GridView *cxGrid1 = nullptr;      // stock list
    GridView *cxGrid2 = nullptr;      // basket
    GridView *cxGrid6 = nullptr;      // new products
    GridView *cxkampanyali = nullptr; // campaign products

    QFrame *Panel3 = nullptr;
    QFrame *Panel5 = nullptr;
    QLabel *kayanyazi = nullptr;
    QLabel *RealTimeMarquee1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildSearchBar();
    void buildPages();
    void buildLegend();
    void buildBottomStrip();
    void setHeaderLabels(const QString &user, const QString &customer, const QString &representative);
};

// The standard basket reload (SepetVer2 into `sepet`, in the background).
void sepetiYukle(TForm1 &window);

} // namespace velkor
