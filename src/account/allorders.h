#pragma once
// The all-orders window "Sipariş Hareketleri": every order line of the customer, delivered or
// not, for one product or (product number 0) for all. Opened from the previous orders ("Tüm
// Siparişler") and from the stock list ("Siparişleri Göster").
//
// The lines load in the background on a private clone of the connection, opened plainly: an
// unreachable server or a failing call shows the error's own text in the error box.

#include "link/records/tsonucbilgisi.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;

class Ttumsiparisler : public QDialog
{
    Q_OBJECT
public:
    // `bagim`: the connection whose settings the load copies (it must outlive the window).
    Ttumsiparisler(const DataSnapConnection &bagim, TSonucBilgisi bilgi, int stokno, QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    // Loads the lines of `bilgi`'s customer for `stokno`.
    void Getir();
    // Left and top edges at 50 pixels, the screen's width less 100, its height less 150.
    void Goster();
    bool isBusy() const;

    int stokno() const { return m_stokno; }
    LocalTable &bakiyesepet() const;

    void Button1Click();
    void Button2Click();

    GridView *cxGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

private:
    const DataSnapConnection &m_bagim;
    TSonucBilgisi m_bilgi;
    int m_stokno = 0;
    GridHost *m_host;
};

// Builds the window for `stokno` (0: all products) with the columns for the session's customer
// type, loads it and shows it modally.
void TumSiparisleriGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, int stokno, QWidget *owner);

} // namespace velkor
