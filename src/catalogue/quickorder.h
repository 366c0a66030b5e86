#pragma once
// The quick order window "Hızlı Sipariş": the dealer pastes part codes with quantities (or opens
// an Excel workbook or a CSV file), sees every line looked up in a preview, chooses among the
// products of an ambiguous code, and confirms with "Sepete Ekle"; the found lines then go to the
// basket and the basket is loaded again. "Tekrar Sipariş Ver" of a previous order fills the same
// preview with the order's lines at today's prices and stock status.
//
// The pasted text or the file is read and parsed on a worker, at most kQuickOrderMaxLines lines
// of it, with the window usable meanwhile. The lookups run on workers, a few at a time (PooledCalls), each on its own clone of `bagc`;
// "Vazgeç" lets no further lookup start, and the lines not looked up say so. Nothing goes to the
// basket before "Sepete Ekle"; the calls then run in the background one after the other, and
// when one fails the dealer is told which lines went in and which did not.

#include "catalogue/quickorderbasket.h"
#include "catalogue/quickorderlookup.h"
#include "common/linkcheck.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velkor {

class BackgroundLoad;
class BasketScreen;
class GridView;
class LocalTable;
class PooledCalls;
class Session;

class QuickOrderWindow : public QWidget
{
    Q_OBJECT
public:
    QuickOrderWindow(Session &session, BasketScreen &sepet, QWidget *parent = nullptr);
    ~QuickOrderWindow() override;

    // The lines as the preview holds them.
    const QList<QuickOrderItem> &items() const { return m_items; }
    LocalTable &onizleme() const { return *m_onizleme; }
    bool isLookingUp() const;
    // The pasted text or the file is being read (on a worker), before the lookups.
    bool isReading() const { return m_okuyor; }
    bool isSending() const;
    void setLinkPause(Pause pause);

    // Fills the preview with these lines and looks them up.
    void kalemleriAra(QList<QuickOrderItem> items);
    // "Tekrar Sipariş Ver": the lines of order `idno` into the preview, looked up again.
    void TekrarSiparisVer(int idno);

    // ---- Handlers, named after their controls
    void KontrolEtClick();  // "Kontrol Et": the pasted text into the preview
    void DosyaAcClick();    // "Dosya Aç": a workbook or CSV file into the preview
    void VazgecClick();     // "Vazgeç": no further lookup starts
    void UrunSecClick();    // "Ürün Seç": choose the product of the focused ambiguous line
    void SepeteEkleClick(); // "Sepete Ekle"
    // Chooses match `match` for line `index` (an ambiguous line).
    void urunSec(int index, int match);

    // Shows the products of an ambiguous line and answers the chosen one's index (-1: none);
    // a list dialog by default (tests answer it).
    std::function<int(const QuickOrderItem &)> secimSor;

    QPlainTextEdit *kodlar = nullptr;
    QPushButton *DosyaAc = nullptr;
    QPushButton *KontrolEt = nullptr;
    QProgressBar *ilerleme = nullptr;
    QPushButton *Vazgec = nullptr;
    GridView *onizlemeGrid = nullptr;
    QLabel *ozet = nullptr;
    // What happens to a product the basket already holds: its quantity grows by the quick
    // order's (the first entry, the default) or becomes the quick order's.
    QComboBox *sepettekiMiktar = nullptr;
    BasketQuantity sepettekiMiktarIcin() const;
    QPushButton *UrunSec = nullptr;
    QPushButton *SepeteEkle = nullptr;
    QPushButton *Kapat = nullptr;

signals:
    // The pasted text or the file has been read; the lookups have started when it held lines.
    void linesRead();
    // The lookups of the preview have ended (completed: every line was looked up).
    void lookupFinished(bool completed);
    // "Sepete Ekle" has ended and the basket reload has been asked for.
    void sendFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void satirlariOku(std::function<void(QList<QuickOrderLine> &lines, QString &error, bool &truncated)> read,
                      const QString &noLines);
    void satiriYaz(int index);
    void ozetiYaz();
    void durumlariAyarla();
    void aramaBitti(bool completed);
    void gonder();
    void gonderimBitti(const QList<QuickOrderSend> &sends, const QList<QuickOrderSendOutcome> &outcomes,
                       const QList<QPair<int, QString>> &skipped, bool linkFailed);
    QString sepetteYazisi(const QuickOrderItem &item) const;

    Session &m_session;
    BasketScreen &m_sepet;
    std::shared_ptr<LocalTable> m_onizleme;
    QList<QuickOrderItem> m_items;
    PooledCalls *m_aramalar;
    BackgroundLoad *m_gonderim;
    BackgroundLoad *m_siparisSatirlari;
    Pause m_pause = defaultPause;
    bool m_okuyor = false;
    int m_carino = 0; // the customer the preview's prices were looked up for
};

} // namespace velkor
