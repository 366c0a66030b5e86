/*
 * Quick order window: codes are pasted or read from a file, looked up on the server in parallel,
 * shown in a preview grid, and the found lines are sent to the basket. Parsing runs off the UI
 * thread in satirlariOku. kalemleriAra starts one pooled lookup per line. An ambiguous line waits
 * for a choice made with urunSec. gonder plans the sends against the basket and posts them in one
 * background request, and gonderimBitti writes each outcome back to its lines. m_items is the
 * authoritative list, and row i of the preview table mirrors m_items[i] through satiriYaz. The
 * reading flag and the three loaders' busy states decide, in durumlariAyarla, which controls work.
 * Each entry point returns early while another stage runs.
 */
#include "catalogue/quickorder.h"

#include "basket/basket.h"
#include "catalogue/quickordercolumns.h"
#include "common/async.h"
#include "common/lineamounts.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/services.h"
#include "link/backgroundload.h"
#include "link/pooledcalls.h"
#include "link/servermethodsclient.h"
#include "link/session.h"
#include "ui/gridview.h"
#include "ui/statusicons.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

// These are used as column indexes into the preview table, so their order has to follow the fields
// the table is defined with.
enum Alan { SATIR, KOD, MIKTAR, SONUC, DURUM, FINISHKOD, ADI, MARKA, NETFIYAT, TUTAR, SEPET, ACIKLAMA };

// The text of the result column. An ambiguous line shows its match count whether or not a product
// was chosen, e.g. three matches with none chosen read "Seçim bekliyor (3 ürün)".
QString sonucYazisi(const QuickOrderItem &item)
{
    switch (item.state) {
    case QuickOrderState::Waiting:
        return QStringLiteral("Aranmadı");
    case QuickOrderState::Found:
        return QStringLiteral("Bulundu");
    case QuickOrderState::Ambiguous:
        return item.product() ? QStringLiteral("Seçildi (%1 ürün)").arg(item.matches.size())
                              : QStringLiteral("Seçim bekliyor (%1 ürün)").arg(item.matches.size());
    case QuickOrderState::NotFound:
        return QStringLiteral("Bulunamadı");
    case QuickOrderState::BadLine:
        // A bad line with no code is reported as missing its code; otherwise the quantity is
        // blamed.
        return item.line.code.isEmpty() ? QStringLiteral("Kod yok") : QStringLiteral("Miktar hatalı");
    case QuickOrderState::Failed:
        return QStringLiteral("Aranamadı");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString urunYazisi(const QuickOrderProduct &p)
{
    // One list entry per candidate: finish code, name, brand, dpkod, and the net price with two
    // decimals in the current locale plus " TL", e.g. 1234.5 shows as "1.234,50 TL" under a
    // Turkish locale.
    return QStringLiteral("%1  %2  %3  (%4)  %5")
        .arg(p.finishkod, p.adi, p.marka, p.dpkod, QLocale().toString(p.netfiyat, 'f', 2) + QStringLiteral(" TL"));
}

// The codes box. A paste or a drop longer than a quick order takes keeps its first lines and says
// so: millions of pasted lines would only fill memory and stall the window.
class KodlarKutusu : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Non-text data, and text within kQuickOrderMaxLines lines, takes the normal insert path. Only
    // an over-long text is cut to its first lines and followed by a warning.
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        bool truncated = false;
        const QString text = firstLinesOf(source->text(), kQuickOrderMaxLines, &truncated);
        if (!truncated) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        // The cut text goes in at the cursor, replacing any selection, as the normal paste would.
        insertPlainText(text);
        UyariMesaji(quickOrderTruncatedText());
    }
};

// The list dialog of an ambiguous line's products.
int listedenSec(const QuickOrderItem &item, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("UrunSecimi"));
    d.setWindowTitle(QStringLiteral("Ürün Seçimi"));
    auto *col = new QVBoxLayout(&d);
    // The code is what the person pasted or the workbook held: shown as it stands, never as markup.
    auto *soru = new QLabel(
        QStringLiteral("\"%1\" kodu birden fazla ürünle eşleşti. Sepete girecek ürünü seçin:").arg(item.line.code), &d);
    soru->setObjectName(QStringLiteral("soru"));
    soru->setTextFormat(Qt::PlainText);
    col->addWidget(soru);
    auto *list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("urunler"));
    for (const QuickOrderProduct &p : item.matches)
        list->addItem(urunYazisi(p));
    // The earlier choice is preselected, else the first product, so accepting at once picks that
    // row.
    list->setCurrentRow(item.chosen >= 0 ? item.chosen : 0);
    col->addWidget(list);
    auto *buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("Seç"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double-click on a product accepts the dialog in the same way as "Seç".
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    col->addWidget(buttons);
    d.resize(760, 320);
    // Returns -1 when the dialog is cancelled or closed. Otherwise it returns an index into
    // item.matches, which urunSec checks against the range again.
    return d.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

// The preview table is held by a shared pointer, and the three loaders are children of the window.
// m_aramalar runs the per-line lookups, m_gonderim sends to the basket, and m_siparisSatirlari
// reads a past order's lines.
QuickOrderWindow::QuickOrderWindow(Session &session, BasketScreen &sepet, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_sepet(sepet)
    , m_onizleme(std::make_shared<LocalTable>(QStringLiteral("HIZLISIPARIS")))
    , m_aramalar(new PooledCalls(this))
    , m_gonderim(new BackgroundLoad(this))
    , m_siparisSatirlari(new BackgroundLoad(this))
{
    setObjectName(QStringLiteral("HizliSiparis"));
    setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    // The table gets its fields before buildControls binds the grid to it.
    m_onizleme->define(HizliSiparisAlanlari());
    buildControls();
    // UrunSecClick asks for a product only through secimSor, which is set here to the list dialog.
    secimSor = [this](const QuickOrderItem &item) { return listedenSec(item, this); };

    // The maximum is set from the count on each step, and the bar's "%v / %m" format shows done
    // over total.
    connect(m_aramalar, &PooledCalls::progress, this, [this](int done, int count) {
        ilerleme->setMaximum(count);
        ilerleme->setValue(done);
    });
    connect(m_aramalar, &PooledCalls::finished, this, &QuickOrderWindow::aramaBitti);
    // Busy changes of the send loader refresh the buttons; the end of a lookup is handled in
    // aramaBitti instead.
    connect(m_gonderim, &BackgroundLoad::busyChanged, this, [this] { durumlariAyarla(); });
    resize(1280, 720);
}

QuickOrderWindow::~QuickOrderWindow()
{
    // The grid listens to the preview table, which goes before the window's children do.
    delete onizlemeGrid;
}

// Builds, top to bottom: the help text, the codes box, a button row with the progress bar, the
// preview grid, and a bottom row with the summary, the basket mode and the actions. It then wires
// the signals and sets the first button states and summary.
void QuickOrderWindow::buildControls()
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(8);
    auto *yardim = new QLabel(
        QStringLiteral("Her satıra bir ürün: parça kodu (parça kodu 2, OEM no veya barkod) ve miktar; sekme, "
                       "boşluk, \";\" ya da \",\" ile ayırın. Miktar yazılmazsa 1 alınır."),
        this);
    yardim->setWordWrap(true);
    col->addWidget(yardim);

    kodlar = new KodlarKutusu(this);
    kodlar->setObjectName(QStringLiteral("kodlar"));
    kodlar->setPlaceholderText(QStringLiteral("Örnek:\nBO-10007\t4\n7712 345 678;2"));
    kodlar->setMaximumHeight(150);
    col->addWidget(kodlar);

    auto *ust = new QHBoxLayout;
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(32);
        return b;
    };
    KontrolEt = button("KontrolEt", QStringLiteral("Kontrol Et"));
    DosyaAc = button("DosyaAc", QStringLiteral("Dosya Aç..."));
    ilerleme = new QProgressBar(this);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    ilerleme->setFormat(QStringLiteral("%v / %m"));
    ilerleme->setValue(0);
    // The bar's text stays hidden until kalemleriAra starts a lookup.
    ilerleme->setTextVisible(false);
    Vazgec = button("Vazgec", QStringLiteral("Vazgeç"));
    ust->addWidget(KontrolEt);
    ust->addWidget(DosyaAc);
    ust->addWidget(ilerleme, 1);
    ust->addWidget(Vazgec);
    col->addLayout(ust);

    onizlemeGrid = new GridView(this);
    onizlemeGrid->setObjectName(QStringLiteral("onizlemeGrid"));
    onizlemeGrid->setColumns(HizliSiparisKolonlari());
    onizlemeGrid->setTable(m_onizleme.get());
    // These three columns keep fixed widths; resizeEvent leaves them out of the weighted share.
    onizlemeGrid->setColumnWidth(QStringLiteral("hizliSATIR"), kHizliSatirGenisligi);
    onizlemeGrid->setColumnWidth(QStringLiteral("hizliMIKTAR"), kHizliMiktarGenisligi);
    onizlemeGrid->setColumnWidth(QStringLiteral("hizliDURUM"), kHizliDurumGenisligi);
    onizlemeGrid->setRowHeight(34);
    onizlemeGrid->setHeaderHeight(34);
    col->addWidget(onizlemeGrid, 1);

    auto *alt = new QHBoxLayout;
    ozet = new QLabel(this);
    ozet->setObjectName(QStringLiteral("ozet"));
    ozet->setWordWrap(true);
    auto *sepettekiEtiket = new QLabel(QStringLiteral("Sepette olan ürün:"), this);
    sepettekiMiktar = new QComboBox(this);
    sepettekiMiktar->setObjectName(QStringLiteral("sepettekiMiktar"));
    sepettekiMiktar->addItem(QStringLiteral("Miktarı sepettekine eklensin"));
    sepettekiMiktar->addItem(QStringLiteral("Miktarı sepettekinin yerine geçsin"));
    sepettekiMiktar->setCurrentIndex(0);
    sepettekiEtiket->setBuddy(sepettekiMiktar);
    UrunSec = button("UrunSec", QStringLiteral("Ürün Seç..."));
    SepeteEkle = button("SepeteEkle", QStringLiteral("Sepete Ekle"));
    SepeteEkle->setDefault(true);
    Kapat = button("Kapat", QStringLiteral("Kapat"));
    alt->addWidget(ozet, 1);
    alt->addWidget(sepettekiEtiket);
    alt->addWidget(sepettekiMiktar);
    alt->addWidget(UrunSec);
    alt->addWidget(SepeteEkle);
    alt->addWidget(Kapat);
    col->addLayout(alt);

    connect(KontrolEt, &QPushButton::clicked, this, &QuickOrderWindow::KontrolEtClick);
    connect(DosyaAc, &QPushButton::clicked, this, &QuickOrderWindow::DosyaAcClick);
    connect(Vazgec, &QPushButton::clicked, this, &QuickOrderWindow::VazgecClick);
    connect(UrunSec, &QPushButton::clicked, this, &QuickOrderWindow::UrunSecClick);
    connect(SepeteEkle, &QPushButton::clicked, this, &QuickOrderWindow::SepeteEkleClick);
    connect(Kapat, &QPushButton::clicked, this, &QWidget::close);
    // Only ambiguous rows open the chooser. The row is focused first because UrunSecClick acts on
    // the focused row.
    connect(onizlemeGrid, &GridView::rowDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < m_items.size() && m_items.at(row).state == QuickOrderState::Ambiguous) {
            onizlemeGrid->setFocusedTableRow(row);
            UrunSecClick();
        }
    });
    connect(onizlemeGrid, &GridView::focusedRowChanged, this, [this] { durumlariAyarla(); });
    // The basket column's text depends on the chosen mode, so every row is rewritten when the mode
    // changes.
    connect(sepettekiMiktar, &QComboBox::currentIndexChanged, this, [this] {
        for (int i = 0; i < m_items.size(); ++i)
            satiriYaz(i);
    });
    durumlariAyarla();
    ozetiYaz();
    kodlar->setFocus();
}

void QuickOrderWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The three fixed columns plus 30 pixels are kept out of the width the weighted layout
    // divides.
    onizlemeGrid->applyWeightedLayout(30 + kHizliSatirGenisligi + kHizliMiktarGenisligi + kHizliDurumGenisligi);
}

void QuickOrderWindow::setLinkPause(Pause pause)
{
    // The pause is kept and given to all three loaders; it is moved only into the last one, after
    // the first two have taken their copies.
    m_pause = pause;
    m_aramalar->setLinkPause(pause);
    m_gonderim->setLinkPause(pause);
    m_siparisSatirlari->setLinkPause(std::move(pause));
}

bool QuickOrderWindow::isLookingUp() const
{
    // A lookup covers both the pooled per-line calls and reading a past order's lines.
    return m_aramalar->isRunning() || m_siparisSatirlari->isLoading();
}

bool QuickOrderWindow::isSending() const
{
    return m_gonderim->isLoading();
}

void QuickOrderWindow::durumlariAyarla()
{
    const bool arama = isLookingUp();
    const bool gonderim = isSending();
    // Any stage blocks new input, while the basket mode box is locked only during a send.
    const bool mesgul = arama || gonderim || m_okuyor;
    KontrolEt->setEnabled(!mesgul);
    DosyaAc->setEnabled(!mesgul);
    kodlar->setReadOnly(mesgul);
    sepettekiMiktar->setEnabled(!gonderim);
    // Cancel works only while lookups run and no cancel has been asked for yet.
    Vazgec->setEnabled(m_aramalar->isRunning() && !m_aramalar->isCancelled());
    bool eklenecek = false;
    for (const QuickOrderItem &item : m_items)
        eklenecek |= item.orderable();
    const int row = onizlemeGrid->focusedTableRow();
    // Choosing needs a focused row that exists in m_items and is still ambiguous.
    UrunSec->setEnabled(!mesgul && row >= 0 && row < m_items.size() &&
                        m_items.at(row).state == QuickOrderState::Ambiguous);
    SepeteEkle->setEnabled(!mesgul && eklenecek);
}

BasketQuantity QuickOrderWindow::sepettekiMiktarIcin() const
{
    // Index 1 means replace; any other index, including -1, means add.
    return sepettekiMiktar->currentIndex() == 1 ? BasketQuantity::Replace : BasketQuantity::Add;
}

QString QuickOrderWindow::sepetteYazisi(const QuickOrderItem &item) const
{
    const QuickOrderProduct *p = item.product();
    const LocalTable &sepet = m_sepet.table();
    // s stays -1 when no product is chosen, when the basket is not open, or when the basket has no
    // STOKNO column; each of these gives an empty text.
    const int s = p && sepet.isOpen() ? sepet.fieldIndex(QStringLiteral("STOKNO")) : -1;
    const int m = sepet.fieldIndex(QStringLiteral("MIKTAR"));
    if (s < 0)
        return {};
    // The first basket row with the same stock number decides the text, e.g. a basket quantity of
    // 3 in add mode gives "Sepette 3 adet; bu miktar eklenecek". A missing MIKTAR column leaves
    // the number blank.
    for (int r = 0; r < sepet.rowCount(); ++r)
        if (sepet.intValue(r, s) == p->stokno) {
            const QString adet = m < 0 ? QString() : QLocale().toString(sepet.realValue(r, m));
            return sepettekiMiktarIcin() == BasketQuantity::Add
                ? QStringLiteral("Sepette %1 adet; bu miktar eklenecek").arg(adet)
                : QStringLiteral("Sepette %1 adet; miktar bununla değişecek").arg(adet);
        }
    return {};
}

void QuickOrderWindow::satiriYaz(int index)
{
    const QuickOrderItem &item = m_items.at(index);
    LocalTable &t = *m_onizleme;
    t.setValue(index, SATIR, item.line.sourceLine);
    t.setValue(index, KOD, item.line.code);
    // A line whose parse failed leaves the quantity cell empty.
    t.setValue(index, MIKTAR, item.line.ok() ? QVariant(item.line.quantity) : QVariant());
    t.setValue(index, SONUC, sonucYazisi(item));
    const QuickOrderProduct *p = item.product();
    // A negative status shows as an empty cell.
    t.setValue(index, DURUM, p && p->durum >= 0 ? QVariant(p->durum) : QVariant());
    t.setValue(index, FINISHKOD, p ? p->finishkod : QString());
    t.setValue(index, ADI, p ? p->adi : QString());
    t.setValue(index, MARKA, p ? p->marka : QString());
    // The line as the product dialog would preview it and the basket will hold it: the net of
    // the whole quantity, rounded once, not the rounded unit price times the quantity.
    if (p && item.line.ok()) {
        // The shared line routine takes the price, quantity, VAT and four discounts. Its unit net
        // fills the price column and its line net fills the total.
        const SatirTutarlari a =
            satirTutarlariniHesapla(p->fiyat, item.line.quantity, p->kdv, p->ind1, p->ind2, p->ind3, p->ind4);
        t.setValue(index, NETFIYAT, a.birimNet);
        t.setValue(index, TUTAR, a.net);
    } else {
        // Without a valid quantity, only the product's listed net price shows, and there is no
        // total.
        t.setValue(index, NETFIYAT, p ? QVariant(p->netfiyat) : QVariant());
        t.setValue(index, TUTAR, QVariant());
    }
    t.setValue(index, SEPET, sepetteYazisi(item));
    // An explicit message wins. Otherwise an unchosen ambiguous line gets a hint to double-click,
    // and a not-found line with a wanted stock number, which only lines from a past order carry,
    // is reported as missing from today's list.
    QString not_ = item.message;
    if (not_.isEmpty() && item.state == QuickOrderState::Ambiguous && !p)
        not_ = QStringLiteral("Çift tıklayıp ürünü seçin");
    if (not_.isEmpty() && item.state == QuickOrderState::NotFound && item.wantedStokno > 0)
        not_ = QStringLiteral("Ürün bugün listede yok");
    t.setValue(index, ACIKLAMA, not_);
}

void QuickOrderWindow::ozetiYaz()
{
    // An ambiguous line with a chosen product counts as found.
    int bulundu = 0, secim = 0, yok = 0, hatali = 0, bekliyor = 0;
    for (const QuickOrderItem &item : m_items) {
        switch (item.state) {
        case QuickOrderState::Found:
            ++bulundu;
            break;
        case QuickOrderState::Ambiguous:
            item.product() ? ++bulundu : ++secim;
            break;
        case QuickOrderState::NotFound:
            ++yok;
            break;
        case QuickOrderState::BadLine:
        case QuickOrderState::Failed:
            ++hatali;
            break;
        case QuickOrderState::Waiting:
            ++bekliyor;
            break;
        }
    }
    if (m_items.isEmpty()) {
        ozet->setText(QStringLiteral("Kodları yapıştırıp \"Kontrol Et\"e basın ya da bir dosya açın."));
        return;
    }
    QStringList parcalar;
    // Counts of zero, other than found, are left out, e.g. five lines with 3 found, 1 not found
    // and 1 bad read "5 satır, 3 bulundu, 1 bulunamadı, 1 hatalı".
    parcalar << QStringLiteral("%1 satır").arg(m_items.size()) << QStringLiteral("%1 bulundu").arg(bulundu);
    if (secim)
        parcalar << QStringLiteral("%1 seçim bekliyor").arg(secim);
    if (yok)
        parcalar << QStringLiteral("%1 bulunamadı").arg(yok);
    if (hatali)
        parcalar << QStringLiteral("%1 hatalı").arg(hatali);
    if (bekliyor)
        parcalar << QStringLiteral("%1 aranmadı").arg(bekliyor);
    ozet->setText(parcalar.join(QStringLiteral(", ")));
}

void QuickOrderWindow::KontrolEtClick()
{
    if (isReading() || isLookingUp() || isSending())
        return;
    // The box's text is captured by value, so the worker never touches the widget; the parser
    // reports whether it cut the text.
    satirlariOku([text = kodlar->toPlainText()](QList<QuickOrderLine> &lines, QString &,
                                                bool &truncated) { lines = parseQuickOrderText(text, &truncated); },
                 QStringLiteral("Aranacak kod yok: her satıra bir parça kodu ve miktarı yazın."));
}

void QuickOrderWindow::DosyaAcClick()
{
    if (isReading() || isLookingUp() || isSending())
        return;
    // An empty path means the file dialog was cancelled.
    const QString path = services().openFileName(QStringLiteral("Dosya Aç"), QString(),
                                                 QStringLiteral("Excel veya CSV|*.xlsx;*.csv;*.txt"));
    if (path.isEmpty())
        return;
    satirlariOku([path](QList<QuickOrderLine> &lines, QString &error,
                        bool &truncated) { readQuickOrderFile(path, lines, error, &truncated); },
                 QStringLiteral("Dosyada aranacak kod yok."));
}

void QuickOrderWindow::satirlariOku(
    std::function<void(QList<QuickOrderLine> &lines, QString &error, bool &truncated)> read, const QString &noLines)
{
    // The worker fills Read, and the UI callback reads it. Holding it in a shared pointer keeps it
    // alive for both.
    struct Read
    {
        QList<QuickOrderLine> lines;
        QString error;
        bool truncated = false;
    };
    auto result = std::make_shared<Read>();
    // The reading flag is set before the run, so durumlariAyarla locks input at once.
    m_okuyor = true;
    ozet->setText(QStringLiteral("Satırlar okunuyor..."));
    durumlariAyarla();
    RunAsync([result, read = std::move(read)] {
        // Any exception becomes an error text with no lines; running out of memory gets its own
        // wording.
        try {
            read(result->lines, result->error, result->truncated);
        } catch (const std::bad_alloc &) {
            result->lines.clear();
            result->error = QStringLiteral("Satırlar okunurken bellek yetmedi.");
        } catch (...) {
            result->lines.clear();
            result->error = errorMessage(std::current_exception());
        }
        // A reader that returned both lines and an error has its lines dropped, so an error never
        // starts a lookup.
        if (!result->error.isEmpty())
            result->lines.clear();
    })->Await([self = QPointer<QuickOrderWindow>(this), result, noLines] {
        // If the window is gone by the time the read ends, nothing further runs.
        if (!self)
            return;
        // The reading state is cleared and the controls and summary refreshed before any outcome
        // is acted on.
        self->m_okuyor = false;
        self->durumlariAyarla();
        self->ozetiYaz();
        if (!result->error.isEmpty()) {
            HataMesaji(result->error);
        } else if (result->lines.isEmpty()) {
            UyariMesaji(noLines);
        } else {
            QList<QuickOrderItem> items;
            items.reserve(result->lines.size());
            for (const QuickOrderLine &l : std::as_const(result->lines))
                items.append(QuickOrderItem{.line = l});
            self->kalemleriAra(std::move(items));
            // The truncation warning comes after the lookup of the kept lines has started.
            if (result->truncated)
                UyariMesaji(quickOrderTruncatedText());
        }
        // linesRead is emitted for every finished read while the window still exists, including
        // reads that ended in an error or found no lines.
        if (self)
            emit self->linesRead();
    });
}

void QuickOrderWindow::kalemleriAra(QList<QuickOrderItem> items)
{
    if (isReading() || isLookingUp() || isSending())
        return;
    m_items = std::move(items);
    // The customer number is remembered, since the prices found belong to that customer;
    // SepeteEkleClick refuses to send once it differs.
    m_carino = m_session.record().CARINO();
    onizlemeGrid->detach();
    m_onizleme->clearRows();
    // Each row starts as one null per column, and satiriYaz then fills it from the matching item.
    const QVariantList bos(m_onizleme->columnCount());
    for (int i = 0; i < m_items.size(); ++i) {
        m_onizleme->appendRow(bos);
        satiriYaz(i);
    }
    onizlemeGrid->attach();
    // The preview says which products the basket already holds: the basket must be known.
    if (!m_sepet.table().isOpen())
        m_sepet.SepetAl([self = QPointer<QuickOrderWindow>(this)] {
            if (self)
                for (int i = 0; i < self->m_items.size(); ++i)
                    self->satiriYaz(i);
        });
    // The maximum is at least 1, so the bar never shows 0 out of 0.
    ilerleme->setMaximum(std::max<int>(1, int(m_items.size())));
    ilerleme->setValue(0);
    ilerleme->setTextVisible(true);

    // What the workers need, copied here on the UI thread; each writes only its own slot. The copy
    // gets its own storage now: a list still shared with m_items would be copied again by the first
    // write of each worker at once, under the feet of the others.
    auto sonuclar = std::make_shared<QList<QuickOrderItem>>(m_items);
    sonuclar->detach();
    // One call per item, each writing its result into its own slot. The per-item callback copies
    // that slot into m_items, or marks the item failed with the error text, then refreshes the row
    // and the summary.
    m_aramalar->start(
        m_session.bagc, int(m_items.size()),
        [bilgi = m_session.copy(), sonuclar](TServerMethods1Client &c, int i) {
            lookUpQuickOrderItem(c, bilgi, (*sonuclar)[i]);
        },
        [this, sonuclar](int i, std::exception_ptr error) {
            QuickOrderItem &item = m_items[i];
            if (error) {
                item.state = QuickOrderState::Failed;
                item.message = errorMessage(error);
            } else {
                item = std::as_const(*sonuclar)[i];
            }
            satiriYaz(i);
            ozetiYaz();
        });
    durumlariAyarla();
    ozetiYaz();
}

void QuickOrderWindow::aramaBitti(bool completed)
{
    durumlariAyarla();
    ozetiYaz();
    emit lookupFinished(completed);
    // A link failure is reported once, after the buttons, summary and signal are updated.
    if (m_aramalar->linkFailed())
        HataMesaji(kLinkFailedText);
}

void QuickOrderWindow::VazgecClick()
{
    // Cancelling only asks the pool to stop; the Vazgeç button turns off because a cancel is now
    // pending.
    m_aramalar->cancel();
    durumlariAyarla();
}

void QuickOrderWindow::UrunSecClick()
{
    const int row = onizlemeGrid->focusedTableRow();
    // No focused ambiguous row, or a send in progress, means no chooser is shown.
    if (row < 0 || row >= m_items.size() || m_items.at(row).state != QuickOrderState::Ambiguous || isSending())
        return;
    const int match = secimSor(m_items.at(row));
    if (match >= 0)
        urunSec(row, match);
}

void QuickOrderWindow::urunSec(int index, int match)
{
    if (index < 0 || index >= m_items.size())
        return;
    QuickOrderItem &item = m_items[index];
    // A choice is kept only for an ambiguous line and a match index within range. The row, the
    // summary and the buttons are then refreshed.
    if (item.state != QuickOrderState::Ambiguous || match < 0 || match >= item.matches.size())
        return;
    item.chosen = match;
    satiriYaz(index);
    ozetiYaz();
    durumlariAyarla();
}

// Reorders past order idno of the current customer: its lines are fetched in the background,
// turned into items and looked up like pasted lines.
void QuickOrderWindow::TekrarSiparisVer(int idno)
{
    if (isLookingUp() || isSending())
        return;
    show();
    raise();
    activateWindow();
    // The codes box is cleared because the lines come from the order, not from the box.
    kodlar->clear();
    m_siparisSatirlari->requestTable(
        m_session.bagc, QStringLiteral("sepet"),
        [carino = m_session.record().CARINO(), idno](TServerMethods1Client &c, LocalTable &t) {
            c.SiparisAyrintisi2(carino, idno, t);
        },
        [this](std::shared_ptr<LocalTable> t) {
            const int stokno = t->fieldIndex(QStringLiteral("STOKNO"));
            const int finish = t->fieldIndex(QStringLiteral("FINISHKOD"));
            const int barkod = t->fieldIndex(QStringLiteral("BARKOD"));
            const int miktar = t->fieldIndex(QStringLiteral("MIKTAR"));
            QList<QuickOrderItem> items;
            for (int r = 0; r < t->rowCount(); ++r) {
                QuickOrderItem item;
                item.line.sourceLine = r + 1;
                // The finish code is the search code, and the barcode is used when the finish code
                // is empty.
                item.line.code = finish >= 0 ? t->textValue(r, finish).trimmed() : QString();
                if (item.line.code.isEmpty() && barkod >= 0)
                    item.line.code = t->textValue(r, barkod).trimmed();
                // The ordered stock number is kept so a later not-found result can say the product
                // is missing from today's list.
                item.wantedStokno = stokno >= 0 ? int(t->intValue(r, stokno)) : 0;
                const double m = miktar >= 0 ? t->realValue(r, miktar) : 0;
                // The order's quantity; a fraction or one outside the dialog's range is the
                // dealer's to correct.
                if (!parseQuickOrderQuantity(QString::number(m, 'f', std::floor(m) == m ? 0 : 2), item.line.quantity))
                    item.line.error = QStringLiteral("Siparişteki miktar (%1) sepete bu haliyle eklenemez")
                                          .arg(QLocale().toString(m));
                // A missing code becomes the error only when the quantity was fine, so a quantity
                // error takes precedence.
                if (item.line.code.isEmpty() && item.line.ok())
                    item.line.error = QStringLiteral("Sipariş satırında parça kodu yok");
                items << item;
            }
            // An order with no lines only warns and starts no lookup.
            if (items.isEmpty()) {
                UyariMesaji(QStringLiteral("Siparişte satır yok."));
                return;
            }
            kalemleriAra(std::move(items));
        });
    // The buttons are refreshed because reading the order's lines now counts as a lookup.
    durumlariAyarla();
}

void QuickOrderWindow::SepeteEkleClick()
{
    if (isLookingUp() || isSending())
        return;
    int secimsiz = 0;
    bool eklenecek = false;
    for (const QuickOrderItem &item : m_items) {
        // Ambiguous lines with no chosen product are counted so the question below can name how
        // many are left out.
        secimsiz += item.state == QuickOrderState::Ambiguous && !item.product();
        eklenecek |= item.orderable();
    }
    if (!eklenecek) {
        UyariMesaji(QStringLiteral("Sepete eklenecek bulunmuş satır yok."));
        return;
    }
    // The prices and discounts were those of the customer of the lookup.
    if (m_carino != m_session.record().CARINO()) {
        UyariMesaji(QStringLiteral("Çalışılan cari değişti; satırları \"Kontrol Et\" ile yeniden arayın."));
        return;
    }
    // The question is asked only when some lines are unchosen; answering no stops the send.
    if (secimsiz > 0 &&
        !SoruSor(
            QStringLiteral("%1 satırda ürün seçilmedi; bu satırlar eklenmeyecek. Devam edilsin mi?").arg(secimsiz)))
        return;
    // A product already in the basket is changed, not added twice: the basket must be known.
    if (m_sepet.table().isOpen())
        gonder();
    else
        m_sepet.SepetAl([self = QPointer<QuickOrderWindow>(this)] {
            if (self && self->m_sepet.table().isOpen())
                self->gonder();
        });
}

void QuickOrderWindow::gonder()
{
    if (isSending())
        return;
    QList<QPair<int, QString>> skipped;
    // The plan builds the sends from the items, the basket, the customer, Sirano and the basket
    // mode. Lines it will not send go into skipped with a reason.
    const QList<QuickOrderSend> sends = planQuickOrder(m_items, m_sepet.table(), m_session.record().CARINO(),
                                                       m_session.record().Sirano(), skipped, sepettekiMiktarIcin());
    auto outcomes = std::make_shared<QList<QuickOrderSendOutcome>>(QList<QuickOrderSendOutcome>(sends.size()));
    // With a silent link failure no connection box appears; gonderimBitti reports the failure
    // instead.
    m_gonderim->setLinkFailure(LinkFailure::Silent);
    m_gonderim->request<QList<QuickOrderSendOutcome>>(
        m_session.bagc,
        [bilgi = m_session.copy(), sends](TServerMethods1Client &c, QList<QuickOrderSendOutcome> &r) {
            r = sendQuickOrder(c, bilgi, sends);
        },
        [outcomes](QList<QuickOrderSendOutcome> &r) { *outcomes = r; },
        [this, sends, outcomes, skipped](const LoadOutcome &o) {
            // A call error that is not a link failure marks the first still-pending send as failed
            // with the error text. Any later pending sends are reported as stopped by an earlier
            // error.
            if (o.error && !o.linkFailed) {
                for (QuickOrderSendOutcome &x : *outcomes)
                    if (x.state == QuickOrderSendState::Pending) {
                        x.state = QuickOrderSendState::Failed;
                        x.error = errorMessage(o.error);
                        break;
                    }
            }
            gonderimBitti(sends, *outcomes, skipped, o.linkFailed);
        });
    durumlariAyarla();
}

void QuickOrderWindow::gonderimBitti(const QList<QuickOrderSend> &sends, const QList<QuickOrderSendOutcome> &outcomes,
                                     const QList<QPair<int, QString>> &skipped, bool linkFailed)
{
    // girdi collects the lines that went into the basket, and girmedi every other line.
    QStringList girdi, girmedi;
    auto satirAdi = [this](int i) {
        const QuickOrderItem &item = m_items.at(i);
        return QStringLiteral("%1. satır (%2)").arg(item.line.sourceLine).arg(item.line.code);
    };
    for (qsizetype s = 0; s < sends.size(); ++s) {
        // value() gives a default outcome for any send beyond the end of outcomes.
        const QuickOrderSendOutcome &o = outcomes.value(s);
        QString not_;
        switch (o.state) {
        case QuickOrderSendState::Sent:
            // An update send reports the basket's new quantity, while a new line reports that it
            // was added.
            not_ = !sends.at(s).update
                ? QStringLiteral("Sepete eklendi")
                : QStringLiteral("Sepetteki miktar %1 oldu").arg(QLocale().toString(sends.at(s).satir.miktar));
            break;
        case QuickOrderSendState::Refused:
            not_ = QStringLiteral("Sunucu kabul etmedi");
            break;
        case QuickOrderSendState::Failed:
            not_ = QStringLiteral("Eklenemedi: %1").arg(o.error);
            break;
        case QuickOrderSendState::Pending:
            not_ = linkFailed ? QStringLiteral("Eklenmedi: bağlantı kurulamadı")
                              : QStringLiteral("Eklenmedi: önceki satırda hata oluştu");
            break;
        }
        // One send can cover several items, and each of them gets the same note and sent flag.
        for (int i : sends.at(s).items) {
            m_items[i].message = not_;
            m_items[i].sent = o.state == QuickOrderSendState::Sent;
            satiriYaz(i);
            (o.state == QuickOrderSendState::Sent ? girdi : girmedi) << satirAdi(i);
        }
    }
    // Lines the plan left out get its reason and count as not added.
    for (const auto &[i, neden] : skipped) {
        m_items[i].message = QStringLiteral("Eklenmedi: %1").arg(neden);
        satiriYaz(i);
        girmedi << satirAdi(i);
    }
    // The basket shows what the server now holds, whatever went in (nothing was asked when the
    // link could not be opened).
    bool sorulan = false;
    for (const QuickOrderSendOutcome &o : outcomes)
        sorulan |= o.state != QuickOrderSendState::Pending;
    // The basket is fetched again only if some send left pending, since an all-pending list means
    // nothing reached the server.
    if (sorulan)
        m_sepet.SepetAl();
    durumlariAyarla();
    emit sendFinished();
    // When the link failed and nothing went in, only the link message is shown.
    if (linkFailed && girdi.isEmpty()) {
        HataMesaji(kLinkFailedText);
        return;
    }
    // When every line went in, only the count is shown, e.g. three sends give "3 satır sepete
    // eklendi.".
    if (girmedi.isEmpty()) {
        BilgiMesaji(QStringLiteral("%1 satır sepete eklendi.").arg(girdi.size()));
        return;
    }
    // Otherwise one error box lists the lines that went in, if any, and the lines that did not.
    QString text;
    text += girdi.isEmpty() ? QStringLiteral("Hiçbir satır sepete eklenemedi.")
                            : QStringLiteral("Sepete giren satırlar:\n") + girdi.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\nSepete girmeyen satırlar:\n") + girmedi.join(QLatin1Char('\n'));
    HataMesaji(text);
}

} // namespace velkor
