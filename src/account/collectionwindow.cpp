/*
 * Shows the "Evrak Ayrıntı" window for one collection: its lines in the TAH grid, an Excel export
 * and a "PDF Al" button that fetches the virtual-POS receipt. TahsilatHazirla reads the lines and
 * the receipt number in one background call, then builds the window on the UI thread. It sets the
 * table and number, fits the columns, hands over the connection pointer and passes ownership to
 * `ready`. TahsilatGoster runs the built window modally.
 */
#include "account/collectionwindow.h"

#include "account/collectioncolumns.h"
#include "account/detailload.h"
#include "account/columnfill.h"
#include "ui/excelsave.h"
#include "account/reportfile.h"

#include "common/async.h"
#include "common/folders.h"
#include "common/localtable.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/systemopen.h"
#include "common/tablehelpers.h"
#include "link/backgroundload.h"
#include "link/connection.h"
#include "link/remotestream.h"
#include "link/servermethodsclient.h"
#include "ui/gridhost.h"
#include "ui/gridview.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *parent)
    : QDialog(parent)
    , m_host(new GridHost(QStringLiteral("TAH"), QStringLiteral("cxGrid2"), TahsilatKolonlari(), this))
{
    setObjectName(QStringLiteral("Tayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 420);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    cxGrid2 = m_host->grid();
    // The footer is turned on before ColumnFill is attached, so fitting covers the grid as it will
    // be shown.
    cxGrid2->setFooterShown(true);
    m_doldur = new ColumnFill(cxGrid2);
    root->addWidget(cxGrid2, 1);

    auto *buttons = new QHBoxLayout;
    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    belgeyaz->setObjectName(QStringLiteral("belgeyaz"));
    // Stays hidden until setSirano receives a positive receipt number.
    belgeyaz->setVisible(false);
    Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(belgeyaz);
    buttons->addStretch(1);
    for (QPushButton *b : {belgeyaz, Button2, Kapat}) {
        // With auto-default off, focusing a button does not make it the dialog's default, so Enter
        // presses no button on its own.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
    }
    buttons->addWidget(Button2);
    buttons->addWidget(Kapat);
    root->addLayout(buttons);

    // The receipt comes in the background over a clone opened plainly (no link check).
    m_makbuz = new BackgroundLoad(this);
    m_makbuz->setLinkOpening(LinkOpening::Plain);
    // The button is disabled while a receipt request runs, so a second click cannot start another.
    connect(m_makbuz, &BackgroundLoad::busyChanged, belgeyaz, [this](bool busy) { belgeyaz->setEnabled(!busy); });

    connect(belgeyaz, &QPushButton::clicked, this, &Tayrinti_tahsilat::belgeyazClick);
    connect(Kapat, &QPushButton::clicked, this, &Tayrinti_tahsilat::KapatClick);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_tahsilat::Button2Click);
}

Tayrinti_tahsilat::~Tayrinti_tahsilat() = default;

LocalTable &Tayrinti_tahsilat::TAH() const
{
    return m_host->table();
}

void Tayrinti_tahsilat::setTAH(std::shared_ptr<LocalTable> table)
{
    m_host->showTable(std::move(table));
}

void Tayrinti_tahsilat::setSirano(int n)
{
    sirano = n;
    // A number of 0 or below hides the button, because no receipt exists for it.
    belgeyaz->setVisible(n > 0);
}

QString Tayrinti_tahsilat::belgeKlasoru() const
{
    // A null folder means the documents folder. A set but empty folder gives a bare file name,
    // relative to the current directory.
    return m_belgeKlasoru.isNull() ? BelgelerKlasoru() : m_belgeKlasoru;
}

QString Tayrinti_tahsilat::makbuzYolu(int n) const
{
    const QString ad = QStringLiteral("sanalposodeme%1.pdf").arg(n);
    const QString klasor = belgeKlasoru();
    // For n = 42 with folder D, the result is D/sanalposodeme42.pdf.
    return klasor.isEmpty() ? ad : QDir(klasor).filePath(ad);
}

void Tayrinti_tahsilat::EnIyile()
{
    // Numbers are formatted before fitting, so the column widths follow the formatted text.
    SayiAlanlariniBicimle(TAH());
    // Fitted to their content, the columns then fill the grid's width.
    m_doldur->fitAndFill();
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // Nothing happens without a connection, without a receipt number, or while a receipt is still
    // coming.
    if (!con || sirano <= 0 || m_makbuz->isLoading())
        return;
    const QString path = makbuzYolu(sirano);
    // An older receipt of the same number never stands in for this one: it goes first, and only
    // a file this request wrote is opened.
    if (QFile::exists(path))
        QFile::remove(path);

    // An error of the call (an unreachable server, the server's own words on why there is no
    // receipt) shows its text in the load's error box.
    m_makbuz->request<RemoteStream>(
        *con, [n = sirano](TServerMethods1Client &client, RemoteStream &makbuz) { makbuz = client.SAnalPosPdfVer(n); },
        [path](const RemoteStream &alinan) { kaydetVeAc(QStringLiteral("Makbuz"), alinan, path); });
}

bool Tayrinti_tahsilat::makbuzYukleniyor() const
{
    return m_makbuz->isLoading();
}

void Tayrinti_tahsilat::KapatClick()
{
    close();
}

void Tayrinti_tahsilat::Button2Click()
{
    saveGridAsExcel(*cxGrid2);
}

void TahsilatHazirla(BackgroundLoad &load, const DataSnapConnection &bagc, int idno, QWidget *owner,
                     std::function<void(std::unique_ptr<Tayrinti_tahsilat>)> ready)
{
    // The table and the number live in shared pointers. The worker fills them in the background
    // and the finishing callback reads them later, after this function has returned.
    auto tah = std::make_shared<LocalTable>(QStringLiteral("TAH"));
    auto n = std::make_shared<int>(0);
    QPointer<QWidget> sahibi(owner);
    // If an owner was given but is destroyed during the load, no window is built. With no owner at
    // all, the window is built without a parent.
    const bool sahipli = owner != nullptr;
    // The window keeps this raw pointer for its receipt calls, so `bagc` must outlive it.
    const DataSnapConnection *con = &bagc;
    DetayYukle(load, bagc, {[tah, n, idno](TServerMethods1Client &c) {
                   c.Tahsilat(idno, *tah);
                   *n = c.SanalposSiranoVer(idno);
               }},
               [tah, n, con, sahibi, sahipli, ready = std::move(ready)](const QList<bool> &linked) {
                   if (sahipli && !sahibi)
                       return;
                   auto w = std::make_unique<Tayrinti_tahsilat>(sahibi.data());
                   // QList::value gives false when the list has no entry. On a failed call the
                   // window still opens, empty, with the receipt button hidden.
                   if (linked.value(0)) {
                       w->setTAH(tah);
                       w->setSirano(*n);
                   }
                   w->EnIyile();
                   // Until this assignment, belgeyazClick returns at once.
                   w->con = con;
                   ready(std::move(w));
               });
}

void TahsilatGoster(BackgroundLoad &load, const DataSnapConnection &bagc, int idno, QWidget *owner)
{
    // The unique_ptr frees the window when exec returns and the lambda ends.
    TahsilatHazirla(load, bagc, idno, owner, [](std::unique_ptr<Tayrinti_tahsilat> w) { w->exec(); });
}

} // namespace velkor
