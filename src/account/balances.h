#pragma once
// The open-order balances window "Bakiye Siparişler": the open balances of one customer's order
// lines, their totals, the footer of the focused line's order, and the line actions "Bakiyeyi
// Sil", "Bakiye Değiştir" and "Fiyat Değiştir", each sent to the server at once and followed by a
// reload. One view for three places: in the "Bakiyeler" tab (balancestab.h), and held by the modal
// window BalancesWindow from the previous orders (BakiyeSiparisleriGoster) and from a
// representative's customer choice (CariBakiyeleriniGoster).
//
// Server work runs in the background (BackgroundLoad) on private clones of `bagim`, opened plainly
// (no link check, no retry): an unreachable server or a failing call shows the error's own text
// in the error box and the list stays as it was. Every row that takes the focus asks the server
// for its order's footer; a newer focus wins over an older footer still on its way.

#include "account/balancerules.h"
#include "common/linkcheck.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/records/tsonucbilgisi.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

class BackgroundLoad;
struct LoadOutcome;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;
class TServerMethods1Client;

// The arguments of one changing call after `k`, as the server receives them.
struct BakiyeDegisikligi
{
    int stokno = 0;
    int sepetsirano = 0;
    int siparissirano = 0;
    double Adet = 0;
    double Bakiye = 0;
    QString barkod;
    double fiyat = 0; // "Fiyat Değiştir" only
    double ind = 0;   // "Fiyat Değiştir" only
};

// A number as the quantity dialog shows it: up to 15 significant digits, no thousands separators,
// no trailing zeros, the locale's decimal separator.
QString GenelSayi(double value);

class Tbakiyesiparisler : public QWidget
{
    Q_OBJECT
public:
    // `bagim`: the connection whose settings every call copies (it must outlive the window);
    // `bilgi`: the session record whose customer is shown and which every change sends.
    Tbakiyesiparisler(const DataSnapConnection &bagim, TSonucBilgisi bilgi, QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Shows or hides the optional columns and "Fiyat Değiştir" (before loading).
    void KurallariUygula(const BakiyeKurallari &kurallar);

    // Loads the balances of `bilgi`'s customer, then totals and the first row's footer.
    void BakiyeAlalim();
    // The window it stands in: left edge at 50 pixels, the screen's width less 100, its height less 150.
    void Goster();
    // In the tab: no "Kapat", no stock legend (the main window shows its own), Escape does nothing.
    void embedInTab();

    const TSonucBilgisi &bilgi() const { return m_bilgi; }
    // The balance lines as loaded last (never null; empty and closed before the first load).
    LocalTable &bakiyesepet() const;
    // The footer of the focused line's order.
    TSiparisDipAyrinti asagi;

    // True while any server work of the window runs.
    bool isBusy() const;

    // Handlers, named after their controls.
    void B1Click();
    void B2Click();
    void F1Click();
    void cxGridDBTableView1FocusedRecordChanged();
    void Button1Click();
    void Button2Click();

    GridView *cxGrid2 = nullptr;
    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *B1 = nullptr;
    QAction *B2 = nullptr;
    QAction *F1 = nullptr;

signals:
    // No server work of the window is running any more.
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BackgroundLoad *newLoad();
    void BakiyeToplamHesapla();
    void DipYaz();
    void KolonlariOranla();
    void SiparisDipAl(int idno);
    // Sends one change with a fresh copy of `bilgi`, reloads, then `sonra` (when given).
    void
    degisiklikGonder(std::function<void(TServerMethods1Client &, TSonucBilgisi &&, const BakiyeDegisikligi &)> call,
                     BakiyeDegisikligi args, std::function<void()> sonra);
    void BakiyeDuzenleGonder(const BakiyeDegisikligi &args);
    void BakiyeDegistirGonder(const BakiyeDegisikligi &args);
    void BakiyeFiyatDegistirGonder(const BakiyeDegisikligi &args);
    // The focused row; -1 when none. Every field of `fields` must be in the list, else the error
    // box says which one is missing and -1 is returned.
    int satirOku(std::initializer_list<const char *> fields) const;

    const DataSnapConnection &m_bagim;
    TSonucBilgisi m_bilgi;
    GridHost *m_host = nullptr;
    BackgroundLoad *m_dip = nullptr;
    BackgroundLoad *m_degisiklik = nullptr;
    QWidget *m_legend = nullptr;
    bool m_inTab = false;
};

// "Bakiye Siparişler" as a window of its own, around the view.
class BalancesWindow : public QDialog
{
    Q_OBJECT
public:
    BalancesWindow(const DataSnapConnection &bagim, TSonucBilgisi bilgi, QWidget *parent = nullptr);
    Tbakiyesiparisler *view() const { return m_view; }

private:
    Tbakiyesiparisler *m_view;
};

// The previous orders tab's "Sipariş Bakiyeleriniz": the session customer's balances, modally.
void BakiyeSiparisleriGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *owner);
// A representative's "Bakiyelerini Göster": the balances of customer `carino`, modally, maximised.
void CariBakiyeleriniGoster(const DataSnapConnection &bag, const TSonucBilgisi &bilgim, int carino, QWidget *owner);

} // namespace velkor
