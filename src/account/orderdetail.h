#pragma once
// The order detail window "Sipariş Ayrıntısı": the lines of one order, the totals the client
// computes from them and the order's footer (status, delivery and cargo, who gave it, the notes).
//
// Opening, as the previous orders tab does it:
//     SiparisGoster(ayrintiYukleme, bagc, sbilgi.CARINO(), idno, owner);
// The two loads run in the background, each on a private clone with the link check; the window
// opens once both have been asked.

#include "common/linkcheck.h"
#include "link/records/tsiparisdipayrinti.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;

class Tayrinti_siparis : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    // The order's lines (empty and closed until loaded).
    LocalTable &sepet() const;
    void setSepet(std::shared_ptr<LocalTable> table);
    // The order's footer.
    TSiparisDipAyrinti asagi;

    // Totals of the lines into the "Tutar" group, then DipYaz.
    void SepetHesapla();
    // The footer record into its labels and memos; sizes the window to the screen.
    void DipYaz();
    // Shares the grid's width among the shown columns by their weights.
    void KolonlariOranla();
    void Button1Click();
    void Button2Click();

    GridView *cxGrid2 = nullptr;
    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    // "Tekrar Sipariş Ver": shown when the opener offers ordering the order again; it closes the
    // window, and the opener then runs the reorder.
    QPushButton *TekrarSiparis = nullptr;
    void setTekrarSiparisSunuldu(bool offered);
    bool tekrarSiparisIstendi() const { return m_tekrarSiparis; }

private:
    GridHost *m_host;
    bool m_tekrarSiparis = false;
};

// The text of the "Siparişi Alanın Notu" memo: our note, and when the seller's note is more than
// blanks, a line of 22 hyphens, "Satıcı Notu:" and the seller's note as written.
QString AlaninNotu(const TSiparisDipAyrinti &dip);

// Loads order `idno` in the background on `load` (the opener's, whose busy state shows it): its
// lines, then its footer, each with its own link check. When both have been asked, builds the
// window with its totals and hands it to `ready` (UI thread). A failed link shows the link box and
// leaves that part empty; a call that raises shows its text and there is no window.
void SiparisAyrintisiHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                             std::function<void(std::unique_ptr<Tayrinti_siparis>)> ready);
// SiparisAyrintisiHazirla, then the window modally. With `tekrarSiparis` the window offers
// "Tekrar Sipariş Ver", which closes it and runs `tekrarSiparis`.
void SiparisGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int carino, int idno, QWidget *owner,
                   const std::function<void()> &tekrarSiparis = {});

} // namespace velkor
