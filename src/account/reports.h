#pragma once
// The representatives' reports window "Raporlar": for a date range, the orders received grouped
// by sales representative ("Alınan Siparişler") and the products sold ("Satılan Stoklar").
// "Göster" loads only the page in front; switching pages loads nothing.
//
// Loads run in the background on clones of `bag` after the link check; a link that cannot be
// opened shows the connection message and leaves the page as it was, so an older period's report
// is never taken for the current one. The dates are sent as chosen, in either order.

#include "link/records/tsonucbilgisi.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class GridHost;
class GridView;
class GroupedGrid;
class LocalTable;

// The fields each report's row set must carry.
QStringList AlinanSiparisAlanlari();
QStringList SatilanStokAlanlari();

class Traporform : public QDialog
{
    Q_OBJECT
public:
    Traporform(const DataSnapConnection &bag, TSonucBilgisi sbilgi, QWidget *parent = nullptr);
    ~Traporform() override;

    // "Göster": the page in front.
    void Button1Click();
    void AlinanSiparisleriGetir();
    void SatilanStoklariGetir();

    bool isBusy() const;
    BackgroundLoad &siparisYukleme() const { return *m_siparisYukleme; }
    BackgroundLoad &stokYukleme() const;
    LocalTable &siparis() const { return *m_siparis; }
    LocalTable &stok() const;

    QLabel *Label1 = nullptr;
    QDateEdit *tarih1 = nullptr;
    QDateEdit *tarih2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabsiparis = nullptr;
    QWidget *tabstok = nullptr;
    GroupedGrid *cxGrid1 = nullptr;
    GridView *cxGrid2 = nullptr;

private:
    const DataSnapConnection &m_bag;
    TSonucBilgisi m_sbilgi;
    std::shared_ptr<LocalTable> m_siparis;
    BackgroundLoad *m_siparisYukleme = nullptr;
    GridHost *m_stok = nullptr;
};

// "Raporlar" of the main window's menu: the window, maximised and modal.
void RaporlariGoster(const DataSnapConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *owner);

} // namespace velkor
