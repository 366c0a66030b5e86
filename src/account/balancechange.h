#pragma once
// The quantity dialog "Bakiye Değiştir": shows one open-order line's facts and asks for its new
// remaining quantity (a whole number from 1 to 1000). The balances window fills the value labels,
// shows it modally and, after "Değiştir", reads `adet`.

#include <QDialog>

class QLabel;
class QPushButton;

namespace velkor {

class QuantitySpinBox;

class Tbakiyedegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *parent = nullptr);

    // "Değiştir" and "Vazgeç".
    void Button1Click();
    void Button2Click();
    // A key pressed in `adet`: Enter (13) is swallowed and closes with OK when the quantity typed
    // is above 0. Returns true when the key was taken.
    bool adetKeyDown(int key);
    // The new balance as typed when the dialog closed with OK.
    int yeniBakiye() const { return m_yeniBakiye; }

    QLabel *barkod = nullptr;
    QLabel *adi = nullptr;
    QLabel *finishkod = nullptr;
    QLabel *marka = nullptr;
    QLabel *model = nullptr;
    QLabel *alinansiparis = nullptr;
    QLabel *teslimedilen = nullptr;
    QLabel *elimizde = nullptr;
    QLabel *eskibakiye = nullptr;
    QuantitySpinBox *adet = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The quantity typed, when it is one the field allows; otherwise says why and answers false.
    bool yazilanOku();
    int m_yeniBakiye = 0;
};

} // namespace velkor
