#pragma once
// The invoice window "Evrak Ayrıntısı": the lines of one invoice from the account statement, its
// header facts (from the last line) and the totals the server computed.
//
//     FaturaGoster(bagc, sbilgi.CARINO(), idno, owner);

#include "common/linkcheck.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace velkor {

class ColumnFill;
class DataSnapConnection;
class GridView;
class LocalTable;

class Tayrinti_fatura : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);
    ~Tayrinti_fatura() override;

    // The invoice lines and the totals row (empty and closed until loaded).
    LocalTable &fatura() const { return *m_fatura; }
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
    std::shared_ptr<LocalTable> m_fatura;
    std::shared_ptr<LocalTable> m_alt;
    ColumnFill *m_doldur = nullptr;
};

// Loads the invoice lines / the totals row (link check with its box; false when the link failed).
// An error of the call itself is thrown.
bool FaturaAl(DataSnapConnection &bagc, int carino, LocalTable &fatura, int idno, const Pause &pause = defaultPause);
bool FaturaAltAl(DataSnapConnection &bagc, LocalTable &alt, int idno, const Pause &pause = defaultPause);

// Builds the window of invoice `idno`. A call that raises shows its text in the error box and
// gives no window; a failed link leaves that part empty and the window still opens.
std::unique_ptr<Tayrinti_fatura> FaturaHazirla(DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                                               const Pause &pause = defaultPause);
// FaturaHazirla, then the window modally.
void FaturaGoster(DataSnapConnection &bagc, int carino, int idno, QWidget *owner, const Pause &pause = defaultPause);

} // namespace velkor
