#pragma once
// The invoice window "Evrak Ayrıntısı": the lines of one invoice from the account statement, its
// header facts (from the last line) and the totals the server computed.
//
//     FaturaGoster(ayrintiYukleme, bagc, sbilgi.CARINO(), idno, owner); // loads in the background

#include "common/linkcheck.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class ColumnFill;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;

class Tayrinti_fatura : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);
    ~Tayrinti_fatura() override;

    // The invoice lines and the totals row (empty and closed until loaded).
    LocalTable &fatura() const;
    LocalTable &alt() const { return *m_alt; }
    void setFatura(std::shared_ptr<LocalTable> table);
    void setAlt(std::shared_ptr<LocalTable> table);

    // Fits the columns to their content, then BilgileriYaz.
    void EnIyile();
    // Totals from `alt`, header facts from the last invoice line; sizes the window.
    void BilgileriYaz();
    void KapatClick();
    void Button2Click();

    GridView *cxGrid2 = nullptr;
    QLabel *_tarih = nullptr;
    QLabel *_evrakcinsi = nullptr;
    QLabel *_saticiadi = nullptr;
    QLabel *_evrakno = nullptr;
    QLabel *_vadegun = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Kapat = nullptr;
    QPushButton *Button2 = nullptr;

private:
    GridHost *m_host;
    std::shared_ptr<LocalTable> m_alt;
    ColumnFill *m_doldur = nullptr;
};

// Loads invoice `idno` in the background on `load` (the opener's): its lines, then its totals row,
// each with its own link check; then builds the window and hands it to `ready` (UI thread). A call
// that raises shows its text in the error box and gives no window; a failed link shows the link
// box and leaves that part empty, and the window still opens.
void FaturaHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                   std::function<void(std::unique_ptr<Tayrinti_fatura>)> ready);
// FaturaHazirla, then the window modally.
void FaturaGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner);

} // namespace velkor
