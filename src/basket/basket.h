#pragma once
// The basket tab ("Sepet"): the lines of the session customer's basket as the server keeps them.
// The user ticks the lines the next order is to contain (a double-click on "Seç", or the two
// buttons), changes or deletes lines, sees the totals of the ticked lines and exports the grid.
//
// Every change goes to the server and the basket is loaded again; all server work runs in the
// background (BackgroundLoad), each call on a private clone of `bagc`. A tick is written into the
// local line at once so that the totals follow the user; when the server did not take it, the
// line is put back and the totals follow again ("Hepsini Seç" stops at the first line the server
// did not take and says so).

#include "basket/baskettotals.h"
#include "basket/ordersave.h"
#include "common/linkcheck.h"
#include "ui/tablescreen.h"

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class Session;
class TONAYSIP;

class BasketScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit BasketScreen(Session &session, QWidget *parent = nullptr);
    ~BasketScreen() override;

    // Reloads the basket of the session's customer in the background.
    void SepetAl();
    // The same, then `sonra` once the load has ended (loaded or not).
    void SepetAl(std::function<void()> sonra);
    BackgroundLoad &sepetYukleme() const { return host().loader(); }

    // Totals of the ticked lines into the "Toplamlar" group; sets FSepetTutar.
    void SepetToplamHesapla();
    // The grand total of the ticked lines, as the last totals run left it.
    double FSepetTutar() const { return m_sepetTutar; }
    const SepetToplamlari &toplamlar() const { return m_toplamlar; }

    // Column widths: best fit on a screen at most 1152 pixels wide, else the weighted widths.
    void SepetGridDuzenle();

    // The tab became visible: the account warning check, then the basket.
    void ssepetShow();

    // Handlers, named after their controls.
    void Deitir1Click();               // "Satır Değiştir"
    void cxGridDBTableView1DblClick(); // double-click on the grid
    void SatrSil1Click();              // "Satır Sil"
    void HepsiniSil1Click();           // "Hepsini Sil"
    void Button4Click();               // "Hepsini Seç"
    void Button5Click();               // "Seçimleri Kaldır"
    void Button1Click();               // "Gönder": the order confirmation, then the order
    void Button2Click();               // "Excel Kaydet"

    // Hooks the main window installs.
    // Opens the line dialog for the basket line with this SIRANO.
    std::function<void(qint64 sirano)> SepetSatiriDegistir;
    // Starts the account warning check that writes lbluyarbakiye (run each time the tab shows).
    std::function<void()> HesapUyarisiBaslat;
    // After ticking or unticking all: back to the search box (when it is enabled).
    std::function<void()> AramayaDon;
    // "Hızlı Sipariş": opens the quick order window (the button shows once this is set).
    void setHizliSiparis(std::function<void()> open);
    QPushButton *HizliSiparis = nullptr;

    // Shows the order confirmation modally and answers its result; exec() by default (tests answer it).
    std::function<int(TONAYSIP &)> onayGoster;
    // The pause between link-check attempts of the order (tests shorten it).
    void setLinkPause(Pause pause) { m_linkPause = std::move(pause); }

    // True while a load, a tick or a delete is on its way.
    bool isBusy() const;

    // Controls, by their object names.
    QMenu *PopupMenu1 = nullptr;
    QAction *Deitir1 = nullptr;
    QAction *SatrSil1 = nullptr;
    QAction *HepsiniSil1 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QLabel *lbluyarbakiye = nullptr;
    QGroupBox *Toplamlar = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *vergil = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void tableShown() override;
    void shown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void siparisiKaydet(SiparisKaydi kayit);
    struct SecimSatiri
    {
        qint64 sirano = 0;
        int yeni = 0;
        int eski = 0;
    };
    struct SecimIstegi
    {
        QList<SecimSatiri> satirlar;
        bool toplu = false; // "Hepsini Seç" / "Seçimleri Kaldır"
    };
    void buildControls();
    void hepsiniSec(int secim);
    // Sends the ticks one call per line, in order, after any ticks still on their way.
    void SecimGuncelle(SecimIstegi istek);
    void secimGonder(SecimIstegi istek);
    // Writes SEC of the line with `sirano`; false when the line is not there.
    bool secYaz(qint64 sirano, int secim);
    // SIRANO of the focused line; false when no line is focused.
    bool odaktakiSatir(qint64 &sirano);
    // True while ticks are still on their way to the server.
    bool secimlerGidiyor() const;

    Session &m_session;
    BackgroundLoad *m_secimler;
    BackgroundLoad *m_silme;
    // The order's save: one at a time, "Gönder" and the lines held still while it runs.
    BackgroundLoad *m_siparis;
    QList<SecimIstegi> m_bekleyenSecimler;
    SepetToplamlari m_toplamlar;
    double m_sepetTutar = 0;
    Pause m_linkPause = defaultPause;
    // "Gönder" was pressed while ticks were on their way: it runs once they have arrived.
    bool m_gonderBekliyor = false;
};

} // namespace velkor
