#pragma once
// The collection window "Evrak Ayrıntı": the lines of one collection or payment document from the
// account statement, and for a card payment through the virtual point of sale the receipt as a
// PDF file ("PDF Al").
//
//     TahsilatGoster(bagc, idno, owner);

#include "common/linkcheck.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;

namespace velkor {

class BackgroundLoad;
class ColumnFill;
class DataSnapConnection;
class GridHost;
class GridView;
class LocalTable;

class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *parent = nullptr);
    ~Tayrinti_tahsilat() override;

    // The document's lines (empty and closed until loaded).
    LocalTable &TAH() const;
    void setTAH(std::shared_ptr<LocalTable> table);

    // The connection the receipt download clones (the main connection).
    const DataSnapConnection *con = nullptr;
    // The virtual-POS record number; 0 or less: no card receipt.
    int sirano = 0;
    // Shows "PDF Al" for a record number above 0 and keeps the number.
    void setSirano(int n);

    // The folder the receipt is written to; the user's documents folder unless set.
    QString belgeKlasoru() const;
    void setBelgeKlasoru(const QString &folder) { m_belgeKlasoru = folder; }
    // Where the receipt of record `n` is written.
    QString makbuzYolu(int n) const;

    void EnIyile();
    // Fetches the receipt and opens it with the system's PDF viewer. The old file of the same
    // number goes first; a receipt that does not arrive whole writes nothing and opens nothing.
    void belgeyazClick();
    // The receipt is on its way.
    bool makbuzYukleniyor() const;
    void KapatClick();
    void Button2Click();

    GridView *cxGrid2 = nullptr;
    QPushButton *belgeyaz = nullptr;
    QPushButton *Kapat = nullptr;
    QPushButton *Button2 = nullptr;

private:
    GridHost *m_host;
    QString m_belgeKlasoru;
    ColumnFill *m_doldur = nullptr;
    BackgroundLoad *m_makbuz = nullptr; // the receipt download
};

// Loads document `idno` in the background on `load` (the opener's): its lines and its virtual-POS
// record number in one step with the link check; then builds the window and hands it to `ready`
// (UI thread). A call that raises shows its text in the error box and gives no window; a failed
// link shows the link box and the window opens empty without "PDF Al".
void TahsilatHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int idno, QWidget *owner,
                     std::function<void(std::unique_ptr<Tayrinti_tahsilat>)> ready);
// TahsilatHazirla, then the window modally.
void TahsilatGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int idno, QWidget *owner);

} // namespace velkor
