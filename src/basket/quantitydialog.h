#pragma once
// The quantity dialog "Sepete Ekle" (Tstokayarinti): one product's codes and picture, the quantity
// (and, for some users, the unit price), the discount, the VAT-inclusive unit price and the line
// total as the user types. It answers OK ("Sipariş ekle", or Enter in the quantity) or cancel; its
// openers (basket/basketlines.h) fill it and send what it answers.
//
// The picture is asked from the web host ("resimgoster.ashx?id=N") each time the dialog is
// activated; an answer shorter than 1200 bytes, one that is no picture, or one that arrives after
// the dialog has closed is dropped.

#include "common/lineamounts.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

namespace velkor {

class MoneyBox;
class QuantitySpinBox;

// Pictures smaller than this are not pictures but the web host's "no picture" answers.
inline constexpr int kEnKucukResim = 1200;

class Tstokayarinti : public QDialog
{
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget *parent = nullptr);
    ~Tstokayarinti() override;

    // Set by the openers.
    double kdvoran = 0;
    double ind1 = 0;
    double ind2 = 0;
    double ind3 = 0;
    double ind4 = 0;
    int _stokno = 0;

    // The web host the picture comes from ("http://host/"); empty: no picture is asked for.
    void setResimSunucusu(const QUrl &host) { m_resimSunucusu = host; }

    // The quantity as typed; false when the text is not a whole number from 1 to 10000.
    bool miktarOku(double &miktar) const;
    // The quantity and (for an editable price) the unit price as typed, checked before anything
    // is sent: an empty or out-of-range quantity, an unreadable or negative price, or no price
    // where one must be typed (fiyatGerekli) is told in a warning box and answers false.
    bool girdiyiOku(double &miktar, double &fiyat);
    // The product has no price of its own: an editable price must be typed above 0.
    bool fiyatGerekli = false;

    // Recomputes the discount, the VAT-inclusive unit price and the total.
    void TutarlariHesapla();
    // Starts the picture download for _stokno.
    void ResimGoster();
    // Puts a picture into Image1; false (the picture stays) when the bytes are no picture.
    bool resimYukle(const QByteArray &bytes);
    bool resimVar() const { return m_resimVar; }

    // Handlers, named after their controls.
    void ParcaliTus1Click();
    void ParcaliTus2Click();

    // Controls, by their object names.
    QLabel *barkod = nullptr;
    QLabel *adi = nullptr;
    QLabel *finishkod = nullptr;
    QLabel *marka = nullptr;
    QLabel *model = nullptr;
    QLabel *Image1 = nullptr;
    QuantitySpinBox *adet = nullptr;
    MoneyBox *birimfiyat = nullptr;
    QLabel *Label2 = nullptr;
    MoneyBox *indtutar = nullptr;
    QLabel *indirimoran = nullptr;
    MoneyBox *kdvdahiltutar = nullptr;
    MoneyBox *geneltutar = nullptr;
    QPushButton *ParcaliTus1 = nullptr;
    QPushButton *ParcaliTus2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void FormActivate();
    QNetworkAccessManager *m_http = nullptr;
    QPointer<QNetworkReply> m_istek;
    QUrl m_resimSunucusu;
    bool m_resimVar = false;
};

} // namespace velkor
