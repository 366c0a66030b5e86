#pragma once
// The order confirmation "Sipariş Onay" (TONAYSIP): a summary of the order (who, for which
// customer, the amount and the amounts for the other payment choices), the basket tab's account
// warning, the delivery type, the cargo type and the cargo firm of that type (with the firm's
// warning), and the customer's note. "Evet" checks the choices and closes with OK; "Vazgeç" or
// closing the window cancels.
//
// The delivery and cargo types are asked for when the dialog is made, the firms of a cargo type
// when the type is chosen; both in the background (BackgroundLoad, each call on a private clone
// of the connection), so the dialog opens at once and keeps answering while the server works. A
// list that loads is disabled, and "Evet" waits until every list has arrived.

#include "basket/orderpayment.h"
#include "common/linkcheck.h"
#include "common/localtable.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class BusyIndicator;
class DataSnapConnection;
class RadioGroup;
class TSonucBilgisi;

// The five summary lines, joined by CR LF: user, customer, the amount as the basket shows it, and
// the single-charge and cash amounts computed from `normaltutar` and the discounts.
QString SiparisOzeti(const QString &kullanici, const QString &cari, const QString &toplam, double normaltutar,
                     double NakitFiyatIskonto, double TekCekimFiyatIskonto);

class TONAYSIP : public QDialog
{
    Q_OBJECT
public:
    // Fills the dialog and starts loading the delivery and cargo types (TONAYSIP.Ac). `_c` is the
    // shared connection and `_sbilgi` the session record itself; both must outlive the dialog. A
    // link that cannot be opened leaves the lists empty (after the link box); an error of the
    // server call is shown and closes the dialog without an order.
    TONAYSIP(QWidget *owner, DataSnapConnection &_c, const QString &mesaj, const TSonucBilgisi &_sbilgi,
             const QString &_toplam, double normaltutar, double NakitFiyatIskonto, double TekCekimFiyatIskonto,
             Pause pause = defaultPause);
    ~TONAYSIP() override;

    // Loads teslimbox and boxkargo (in the background).
    void TeslimKargoDoldur();
    // Loads the firms of the cargo type `id` into `kargo` and kargocombo (in the background; the
    // firm list is blank until they arrive).
    void KargolariDoldur(int id);
    // A list is still on its way.
    bool isBusy() const;

    // Handlers, named after their controls.
    void boxkargoClick();
    void kargocomboChange();
    // Any "Evet": `tag` 0 normal, 1 single charge, 2 cash.
    void Button1Click(int tag);

    TSiparisSonuc Sonuc() const { return FSonuc; }
    void setSonuc(TSiparisSonuc sonuc) { FSonuc = sonuc; }

    // What the confirmation chose (valid after OK).
    int td = 0; // delivery type id
    int kt = 0; // cargo type id
    int KN = 0; // the cargo firm's SIRANO

    const LocalTable &kargo() const { return *m_kargo; }

    // Controls, by their object names.
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    RadioGroup *teslimbox = nullptr;
    RadioGroup *boxkargo = nullptr;
    QComboBox *kargocombo = nullptr;
    QLabel *uyarikargo = nullptr;
    QPlainTextEdit *aciklamagir = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button2 = nullptr;
    BusyIndicator *gifyukleniyor = nullptr; // turns while a list loads

private:
    void buildControls();
    // The firm list with its blank entry only (no cargo type's firms known).
    void firmalariBosalt();
    void turleriGoster(const LocalTable &teslim, const LocalTable &kargoTurleri);
    void firmalariGoster(std::shared_ptr<LocalTable> firmalar);
    void mesgulGoster();

    DataSnapConnection &bagc;
    const TSonucBilgisi &sbilgi;
    QString toplam;
    TSiparisSonuc FSonuc = sNormal;
    std::shared_ptr<LocalTable> m_kargo;
    Pause m_pause;
    BackgroundLoad *m_turler = nullptr;   // delivery and cargo types
    BackgroundLoad *m_firmalar = nullptr; // the firms of the chosen cargo type
};

} // namespace velkor
