#pragma once
// The customer choice window for sales representatives ("Cari Seçimi"): search the customers the
// user may act for, list them by the state of their baskets and orders, show the facts of the
// focused customer, and choose one. The window answers the chosen customer; its opener applies it.
//
// Opening, as the login and "Başka Cari Seç" do it:
//     Tseccari w(session.bagc, session.copy(), owner);
//     w.SepetSayisiYaz();
//     w.TusSonuclari();
//     if (w.exec() == QDialog::Accepted) session.setCustomer(*w.secilen());
//
// Server work runs in the background (BackgroundLoad), each call on a private clone of `bag`
// opened plainly (no link check, no retry): when the server cannot be reached or a call raises,
// the error's own text is shown in the error box — once for calls that were asked together, such
// as the counts on opening. The window stays usable meanwhile;
// a newer list request wins over an older one still on its way. `bag` is only read (its
// settings). A call that fails shows its error's text in the error box and leaves the list as it
// was. The counts on the buttons are those of the moment the window opened.
//
// The context menu offers the focused customer's summary report and balances, and two reports of
// the representative (reportfile.h: PDF files in the documents folder, opened when whole).
// Other handlers can be installed with setMenuActions (for every window opened afterwards) or
// menuActions() (for this one); an installed handler replaces the window's own.

#include "common/linkcheck.h"
#include "link/records/tsonucbilgisi.h"
#include "link/session.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;
class QPushButton;

namespace velkor {

class BackgroundLoad;
struct LoadOutcome;
class BusyIndicator;
class CariBilgileriGrubu;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;
class TServerMethods1Client;

class Tseccari : public QDialog
{
    Q_OBJECT
public:
    // What the context menu items do; an empty one leaves the item to the window.
    struct MenuActions
    {
        std::function<void(Tseccari &)> C1Click;                       // "Cari Özeti Göster"
        std::function<void(Tseccari &)> B1Click;                       // "Bakiyelerini Göster"
        std::function<void(Tseccari &)> CariAlSatTablosuSatcl1Click;   // "Cari Alış Satış Tablosu (Satıcılı)"
        std::function<void(Tseccari &)> CariTopluAlacakVadeleri1Click; // "Cari Toplu Alacak Vadeleri"
    };
    static void setMenuActions(MenuActions actions);

    // `bag`: the connection whose settings every call copies (it must outlive the window);
    // `bilgim`: a copy of the session record, as the calls send it.
    Tseccari(const DataSnapConnection &bag, TSonucBilgisi bilgim, QWidget *parent = nullptr);
    ~Tseccari() override;

    // Writes the number of customers with a filled basket on `sepettus` (empty when below 1).
    void SepetSayisiYaz();
    // Writes the order counts per state on the six status buttons.
    void TusSonuclari();

    const DataSnapConnection &bag() const { return m_bag; }
    const TSonucBilgisi &bilgim() const { return m_bilgim; }
    // The customer chosen with "Seç" or a double-click; nothing before that.
    const std::optional<SecilenCari> &secilen() const { return m_secilen; }
    MenuActions &menuActions() { return m_menuActions; }

    // The customer list as loaded last (never null; empty and closed before the first load).
    LocalTable &CARILER() const;
    GridView *cxGrid1() const { return m_grid; }
    // The table row of the focused customer; -1 when none is focused.
    int focusedRow() const;

    // True while any server work of the window runs.
    bool isBusy() const;
    // The pause between link-check attempts (tests shorten it).
    void setLinkPause(Pause pause);
    // Where reports are written (default: the documents folder).
    void setRaporKlasoru(const QString &folder) { m_raporKlasoru = folder; }

    // Handlers, named after their controls.
    void NEdit1KeyDown(int key);
    void sBitBtn2Click();
    void sepettusClick();
    void alinditusClick();
    void onaylanditusClick();
    void goruldutusClick();
    void parcalihazirlandiClick();
    void hazirlanditusClick();
    void sevktusClick();
    void cxGrid1DBTableView1FocusedRecordChanged();
    void Button1Click();
    void cxGrid1DBTableView1DblClick();
    void Button2Click();
    void C1Click();
    void B1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();

signals:
    // No server work of the window is running any more.
    void idle();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Loads the customer list with `fill` into a fresh table and shows it when it arrives.
    void listeYukle(std::function<void(TServerMethods1Client &, LocalTable &)> fill);
    BackgroundLoad *newLoad();
    // Shows a call's error; the same text for a call asked before the last box is not repeated.
    std::function<void(const LoadOutcome &)> hataGosterici();
    void CarileriAra();
    void CariSepetGetir(int code);
    void CariSec();
    void aramaKutusunaDon();
    // The focused row's customer number and representative; false without a row or a number above 0.
    bool odakliCari(int &carino, QString &satici) const;
    void raporIste(int raporno, int carino, const QString &saticiadi, bool tekTarih);

    void buildTopBar(QHBoxLayout *bar);
    QToolButton *statusButton(const char *name, const char *icon, const QString &hint);

    const DataSnapConnection &m_bag;
    const TSonucBilgisi m_bilgim;
    std::optional<SecilenCari> m_secilen;
    GridHost *m_host = nullptr;
    MenuActions m_menuActions;
    BackgroundLoad *m_listeYukleme = nullptr;
    BackgroundLoad *m_sepetSayisi = nullptr;
    BackgroundLoad *m_tusSonuclari = nullptr;
    BackgroundLoad *m_rapor = nullptr;
    QString m_raporKlasoru;
    int m_gosterilenHata = 0; // error boxes shown so far
    QString m_sonHata;
    bool m_sized = false;

public:
    // Controls, named as the window's design names them.
    QToolButton *sBitBtn2 = nullptr;
    QToolButton *sepettus = nullptr;
    QToolButton *alinditus = nullptr;
    QToolButton *onaylanditus = nullptr;
    QToolButton *goruldutus = nullptr;
    QToolButton *parcalihazirlandi = nullptr;
    QToolButton *hazirlanditus = nullptr;
    QToolButton *sevktus = nullptr;
    QLineEdit *NEdit1 = nullptr;
    BusyIndicator *busy = nullptr;
    CariBilgileriGrubu *GroupBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *C1 = nullptr;
    QAction *B1 = nullptr;
    QAction *CariAlSatTablosuSatcl1 = nullptr;
    QAction *CariTopluAlacakVadeleri1 = nullptr;

private:
    GridView *m_grid = nullptr;
};

// Opens the window modally with its counts, as the login and "Başka Cari Seç" do; the chosen
// customer, or nothing when the window ended otherwise.
std::optional<SecilenCari> cariSec(const DataSnapConnection &bag, const TSonucBilgisi &bilgim, QWidget *owner);

} // namespace velkor
