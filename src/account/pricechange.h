#pragma once
// The price dialog "Fiyat Değiştir": asks for a new unit price and discount rate of one open-order
// line and previews, after every key released in either field, the net price and the price with
// the fixed 20 % tax. The balances window sets both fields, shows it modally and reads them back
// after "Değiştir".

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace velkor {

// The preview's figures: the price less the rate (a rate of 0 or below leaves the price).
double NetFiyat(double fiyat, double oran);
// The preview's text of an amount: "#,###,##00.00" in the user's separators.
QString FiyatOnizlemeYazisi(double amount);

class Tfiyatdegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *parent = nullptr);

    // The amounts as the fields hold them now; text that cannot be read counts as 0.
    double fiyat() const;
    double iskonto() const;

    // Recomputes `LBLNET` and `LABELKDV` from the fields.
    void NetHesapla();
    void _fiyatKeyUp();
    void _iskontoKeyUp();

    QDoubleSpinBox *_fiyat = nullptr;
    QDoubleSpinBox *_iskonto = nullptr;
    QLabel *LBLNET = nullptr;
    QLabel *LABELKDV = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velkor
