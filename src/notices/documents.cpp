/*
 * Runs the documents tab. A one-time list load fills the grid and gives each row its kind and a
 * zero progress, and a row's button then starts a single download. The download's delivery
 * callback stores the name, the stream and the reported size. The outcome callback starts a
 * zero-interval timer, and each call of parcaKopyala copies one chunk into m_buffer and writes the
 * row's percentage. When the copy ends whole, kaydet writes the file and then either opens it or
 * shows its folder. Every end, good or bad, passes through indirmeBitir.
 */
#include "notices/documents.h"

#include "common/async.h"
#include "common/documentfiles.h"
#include "common/folders.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/systemopen.h"
#include "notices/documentcolumns.h"
#include "link/backgroundload.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"
#include "ui/gridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QStyleOptionViewItem>
#include <QTimer>

#ifdef Q_OS_WIN
#include "common/windowsshell.h"
#endif

namespace velkor {
namespace {

// The kind's icon: a page with its kind's colour and short name.
bool drawKind(QPainter *p, const QStyleOptionViewItem &option, int kind)
{
    static const struct
    {
        const char *label;
        QColor colour;
    } kinds[] = {{"TXT", QColor(120, 120, 120)}, {"MDB", QColor(160, 40, 60)}, {"RSM", QColor(40, 150, 90)},
                 {"DOC", QColor(40, 90, 190)},   {"PDF", QColor(200, 30, 30)}, {"PPT", QColor(220, 110, 30)},
                 {"XLS", QColor(30, 130, 60)}};
    // A kind outside 0..6 is drawn as the nearest end of the table, so -1 takes the first entry
    // and 9 the last.
    const auto &k = kinds[std::clamp(kind, 0, 6)];
    // The 32 by 32 box is centred in the cell, and the row height of 58 set in the constructor
    // leaves room around it.
    const QRect page = QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(32, 32), option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(k.colour.darker(130), 1));
    p->setBrush(Qt::white);
    // The outline is inset 4 px on each side, making it 24 px wide. The label band spans 30 px
    // across the box, from row 14 to row 25 of its top.
    p->drawRoundedRect(page.adjusted(4, 0, -4, 0), 3, 3);
    p->fillRect(QRect(page.left() + 1, page.top() + 14, 30, 12), k.colour);
    QFont f = p->font();
    f.setPixelSize(9);
    f.setBold(true);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(QRect(page.left() + 1, page.top() + 14, 30, 12), Qt::AlignCenter, QString::fromLatin1(k.label));
    p->restore();
    return true;
}

// Whether the file at `path` holds exactly `bytes`.
bool holds(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The sizes are compared first, so a file of another length is never opened or read. A file of
    // equal size is read in full and compared byte for byte.
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

} // namespace

// klasor is a public member. This default saves on the desktop, and replacing it changes where
// kaydet writes.
DocumentsScreen::DocumentsScreen(const DataSnapConnection &bagc, QWidget *parent)
    : TableScreen(QStringLiteral("tabdosya"), QStringLiteral("dosyatable"), QStringLiteral("cxgriddosyalar"),
                  DosyaKolonlari(), QStringLiteral("Dosyalar"), parent)
    , klasor([] { return MasaustuKlasoru(); })
    , m_bagc(bagc)
    , m_download(new BackgroundLoad(this))
    , m_chunks(new QTimer(this))
{
    host().setWeightedLayout(true);
    GridView *g = grid();
    g->setHeaderHeight(40);
    g->setRowHeight(58);
    g->setFilterButtons(false);
    g->setCustomDraw(QStringLiteral("cxGridDBTableViewdosyalartur"),
                     [this](QPainter *p, const QStyleOptionViewItem &option, int row) {
                         return drawKind(p, option,
                                         int(table().intValue(row, table().fieldIndex(QStringLiteral("TUR")))));
                     });
    connect(g, &GridView::buttonClicked, this,
            [this](int row, const QString &) { cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(row); });
    // With an interval of 0 the timer fires once per pass of the event loop, so the window
    // repaints and takes input between chunks.
    m_chunks->setInterval(0);
    connect(m_chunks, &QTimer::timeout, this, &DocumentsScreen::parcaKopyala);
}

DocumentsScreen::~DocumentsScreen() = default;

void DocumentsScreen::setLinkPause(Pause pause)
{
    host().loader().setLinkPause(pause);
    m_download->setLinkPause(pause);
}

bool DocumentsScreen::isBusy() const
{
    return host().isBusy();
}

void DocumentsScreen::shown()
{
    tabdosyaShow();
}

void DocumentsScreen::tabdosyaShow()
{
    // A show does nothing while a download runs, after a load has succeeded, or while the host's
    // loader is busy.
    if (m_indiriliyor || m_loaded || isBusy())
        return;
    // m_loaded becomes true only in the completion callback, so every show tries the load again
    // until that callback has run.
    host().load(
        m_bagc,
        [](TServerMethods1Client &c, LocalTable &t) {
            c.DosyaListesi2(t);
            const int yol = t.fieldIndex(QStringLiteral("DOSYAYOL"));
            const int tur = t.fieldIndex(QStringLiteral("TUR"));
            const int ileri = t.fieldIndex(QStringLiteral("ILERI"));
            for (int r = 0; r < t.rowCount(); ++r) {
                // TUR is not taken from the server; it is derived from the file path by belgeTuru.
                // ILERI starts at 0 for every row, and a column the result lacks is skipped.
                if (tur >= 0)
                    t.setValue(r, tur, belgeTuru(yol >= 0 ? t.textValue(r, yol) : QString()));
                if (ileri >= 0)
                    t.setValue(r, ileri, 0);
            }
        },
        [this](LocalTable &) { return m_loaded = true; });
}

void DocumentsScreen::cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(int tableRow)
{
    // Ignored while a download runs and for a row outside the table.
    if (m_indiriliyor || tableRow < 0 || tableRow >= table().rowCount())
        return;
    const int sirano = int(table().intValue(tableRow, table().fieldIndex(QStringLiteral("SIRANO"))));
    const QString aciklama = table().textValue(tableRow, table().fieldIndex(QStringLiteral("ACIKLAMA")));
    const int answer =
        MesajGoster(QStringLiteral("Belge: ") + aciklama + QStringLiteral("\r\nİndirmek İstiyor musunuz ?"),
                    Msg::Question, Msg::set(Msg::Yes) | Msg::set(Msg::No), Msg::Yes);
    // Only an explicit Yes downloads; any other answer does nothing.
    if (answer == Msg::ResultYes)
        BelgeyiIndir(sirano);
}

void DocumentsScreen::ilerlemeYaz(int sirano, int percent)
{
    LocalTable &t = table();
    const int key = t.fieldIndex(QStringLiteral("SIRANO"));
    const int ileri = t.fieldIndex(QStringLiteral("ILERI"));
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, key) == sirano) {
            t.setValue(r, ileri, percent);
            return;
        }
}

void DocumentsScreen::BelgeyiIndir(int sirano)
{
    if (m_indiriliyor)
        return;
    // The flag is set before the request, so a second click and tabdosyaShow both stay out until
    // indirmeBitir clears it.
    m_indiriliyor = true;
    m_sirano = sirano;
    // The list's kind for this document is remembered for kaydet. A number missing from the list
    // leaves it at 0.
    m_tur = 0;
    {
        const LocalTable &t = table();
        const int key = t.fieldIndex(QStringLiteral("SIRANO"));
        const int tur = t.fieldIndex(QStringLiteral("TUR"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intValue(r, key) == sirano) {
                m_tur = tur >= 0 ? int(t.intValue(r, tur)) : 0;
                break;
            }
    }
    ilerlemeYaz(sirano, 0);
    // The first lambda asks the server. The second copies the delivered name, stream and reported
    // size and empties m_buffer. The third judges the outcome.
    m_download->request<RemoteDocument>(
        m_bagc, [sirano](TServerMethods1Client &c, RemoteDocument &d) { d = c.BelgeIndir(sirano); },
        [this](RemoteDocument &d) {
            m_adi = d.adi;
            m_stream = d.stream;
            m_size = d.boy;
            m_buffer.clear();
        },
        [this](const LoadOutcome &outcome) {
            if (outcome.error) {
                indirmeBitir(QStringLiteral("Hata: Exception: ") + errorMessage(outcome.error));
                return;
            }
            // With neither an error nor a delivery, the download ends without a message.
            if (!outcome.delivered) {
                indirmeBitir({});
                return;
            }
            // A size of 0 or less is refused here, which also keeps the percentage division in
            // parcaKopyala from dividing by zero.
            if (m_size <= 0) {
                indirmeBitir(QStringLiteral("Belge sunucudan alınamadı (sunucu boş bir dosya bildirdi). "
                                            "Dosya kaydedilmedi."));
                return;
            }
            m_chunks->start(); // a chunk per turn of the event loop
        });
}

void DocumentsScreen::parcaKopyala()
{
    // Each call takes the next chunk of m_stream from where m_buffer ends. With a reported size of
    // 2500 and a 2500-byte stream, the calls take 1024 bytes (40%), 1024 (81%) and 452 (100%). The
    // short last chunk then stops the timer and saves.
    const QByteArray chunk = m_stream.mid(m_buffer.size(), int(kStreamChunkSize));
    // A stream that runs on past its reported length is as wrong as a short one; the progress
    // never shows more than the whole.
    const bool runsOn = m_buffer.size() + chunk.size() > m_size;
    // Only bytes up to the reported size are kept. With 2048 kept, a 952-byte chunk and a size of
    // 2500, 452 bytes are appended and runsOn is true.
    m_buffer.append(chunk.left(int(std::max<qint64>(0, m_size - m_buffer.size()))));
    ilerlemeYaz(m_sirano, int(100 * qint64(m_buffer.size()) / m_size));
    // A full chunk within the size means more may follow, so a stream of exactly 2048 bytes ends
    // on a third, empty chunk.
    if (chunk.size() == kStreamChunkSize && !runsOn)
        return;
    m_chunks->stop();
    // A 2000-byte stream against a size of 2500 ends with 2000 kept. Either failure resets the
    // row's bar, and a stream that runs on reports its whole length, since m_buffer was cut at the
    // size.
    if (runsOn || m_buffer.size() != m_size) {
        const qint64 received = runsOn ? qint64(m_stream.size()) : qint64(m_buffer.size());
        ilerlemeYaz(m_sirano, 0);
        indirmeBitir(QStringLiteral("Belge eksiksiz indirilemedi: sunucu %1 bayt bildirdi, %2 bayt geldi. "
                                    "Dosya kaydedilmedi; lütfen tekrar deneyin.")
                         .arg(m_size)
                         .arg(received));
        return;
    }
    kaydet();
}

void DocumentsScreen::kaydet()
{
    // Without klasor the folder is empty, and the save ends in the error message below.
    const QString folder = klasor ? klasor() : QString();
    // A fresh account may have no desktop folder yet.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    // A file of the same name stays unless this client wrote it, or it already holds these bytes.
    const QString path =
        folder.isEmpty() ? QString() : indirmeYolu(folder, guvenliDosyaAdi(m_adi), [this](const QString &p) {
            // This callback tells indirmeYolu which existing file may be replaced: one this client
            // wrote in this run, or one that already holds exactly these bytes.
            return m_written.contains(QFileInfo(p).absoluteFilePath()) || holds(p, m_buffer);
        });
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(m_buffer) != m_buffer.size() ||
        !file.commit()) {
        // The message names the intended path, or the folder plus the reduced name when no path
        // was chosen.
        indirmeBitir(QStringLiteral("Hata: EFCreateError: ") + QStringLiteral("Dosya yazılamadı: ") +
                     QDir::toNativeSeparators(path.isEmpty() ? QDir(folder).filePath(guvenliDosyaAdi(m_adi)) : path));
        return;
    }
    // m_saved changes only on a successful save; a failed download leaves the previous value.
    m_saved = path;
    // The path is recorded in absolute form so that a later download of the same name may replace
    // this file.
    m_written.insert(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    shellMarkFromInternet(path);
#endif
    if (belgeAcilabilir(QFileInfo(path).fileName(), m_tur)) {
        QApplication::beep();
        SistemdeAc(path);
    } else {
        MesajGoster(QStringLiteral("Dosya kaydedildi ancak açılmadı: adı, listedeki belgenin türünde bir belge "
                                   "değil. Kaynağından emin değilseniz açmayın.\n%1")
                        .arg(QDir::toNativeSeparators(path)),
                    Msg::Warning, Msg::set(Msg::Ok), Msg::Ok);
        services().openWithSystem(folder);
    }
    // A good save also ends through indirmeBitir, so indirmeBitti follows the open or the folder
    // display.
    indirmeBitir({});
}

void DocumentsScreen::indirmeBitir(const QString &error)
{
    // Every end of a download comes here. The flag is cleared, the stream and copy are freed, an
    // error box shows before the signal, and indirmeBitti is emitted in every case.
    m_indiriliyor = false;
    m_stream.clear();
    m_buffer.clear();
    if (!error.isEmpty())
        MesajGoster(error, Msg::Error, Msg::set(Msg::Ok), Msg::Ok);
    emit indirmeBitti();
}

} // namespace velkor
