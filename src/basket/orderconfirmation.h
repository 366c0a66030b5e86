#pragma once
// The order confirmation "Sipariş Onay" (TONAYSIP): a summary of the order (who, for which
// customer, the amount and the amounts for the other payment choices), the basket tab's account
// warning, the delivery type, the cargo type and the cargo firm of that type (with the firm's
// warning), and the customer's note. "Evet" checks the choices and closes with OK; "Vazgeç" or
// closing the window cancels.
//
// Everything runs on the UI thread. The delivery and cargo types come over a private clone of the
// connection when the dialog is made; the firms of a cargo type over the shared connection when
// the type is chosen.

#include "basket/orderpayment.h"
#include "common/linkcheck.h"
#include "common/localtable.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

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
    // Fills the dialog and loads the delivery and cargo types (TONAYSIP.Ac). `_c` is the shared
    // connection and `_sbilgi` the session record itself; both must outlive the dialog. A link
    // that cannot be opened leaves the lists empty (after the link box); an error of the server
    // call is thrown to the opener.
    TONAYSIP(QWidget *owner, DataSnapConnection &_c, const QString &mesaj, const TSonucBilgisi &_sbilgi,
             const QString &_toplam, double normaltutar, double NakitFiyatIskonto, double TekCekimFiyatIskonto,
             Pause pause = defaultPause);
    ~TONAYSIP() override;

    // Loads teslimbox and boxkargo.
    void TeslimKargoDoldur();
    // Loads the firms of the cargo type `id` into `kargo` and kargocombo.
    void KargolariDoldur(int id);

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

    const LocalTable &kargo() const { return m_kargo; }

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

private:
    void buildControls();
    // The firm list with its blank entry only (no cargo type's firms known).
    void firmalariBosalt();

    DataSnapConnection &bagc;
    const TSonucBilgisi &sbilgi;
    QString toplam;
    TSiparisSonuc FSonuc = sNormal;
    LocalTable m_kargo;
    Pause m_pause;
};

} // namespace velkor
