#pragma once
// The price dialog "Fiyat Değiştir": asks for a new unit price and first discount rate of one
// open-order line and previews, after every key released in either field, the net unit price and
// the unit price with VAT. The line's other discounts, its quantity and its VAT rate (setSatir)
// stay as they are on the server, so the preview takes them all and shows the whole discount
// chain: it computes the line the way the server will store it. The balances window sets the
// fields, shows it modally and reads them back after "Değiştir".
//
// "Değiştir" closes only on a price that can be sent: a price that cannot be read or is below 0
// is told in a warning box; a rate typed above 100 is limited to 100.

#include <QDialog>

#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace velkor {

// The preview's text of an amount: "#,###,##00.00" in the user's separators.
QString FiyatOnizlemeYazisi(double amount);

class Tfiyatdegistir : public QDialog
{
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *parent = nullptr);

    // The line's facts besides the price and the first rate: its quantity, its second to fourth
    // discount rates and its VAT rate in percent. Without them: 1, none, 20 %.
    void setSatir(double miktar, double ind2, double ind3, double ind4, double kdv);

    // The amounts as the fields' texts stand now: a price that cannot be read is none; a rate is
    // kept within 0 … 100 (unreadable: none).
    std::optional<double> fiyat() const;
    std::optional<double> iskonto() const;

    // Recomputes `LBLNET`, `LABELKDV` and the discount chain from the fields.
    void NetHesapla();
    void _fiyatKeyUp();
    void _iskontoKeyUp();
    // "Değiştir": closes with OK when the price and the rate can be sent.
    void Button1Click();

    QDoubleSpinBox *_fiyat = nullptr;
    QDoubleSpinBox *_iskonto = nullptr;
    QLabel *LBLINDIRIMLER = nullptr; // the whole discount chain, the typed first rate first
    QLabel *LBLNET = nullptr;
    QLabel *LABELKDV = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zinciriYaz();

    double m_miktar = 1;
    double m_ind2 = 0, m_ind3 = 0, m_ind4 = 0;
    double m_kdv = 20;
};

} // namespace velkor
