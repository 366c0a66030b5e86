/*
 * Builds a modal window that pages through the opening adverts one at a time, plus the helpers
 * that count them and show the window. Every page change runs one background fetch on the window's
 * own connection. That fetch reads the count and one advert together, then writes the title,
 * picture, search key and count on success. AcilisReklamAdetAl only refreshes the count and the
 * tab caption. AcilisReklamGoster runs the window and acts on the search key once the window has
 * been destroyed.
 */
#include "notices/openingadverts.h"

#include "common/async.h"
#include "common/hexcoz.h"
#include "link/backgroundload.h"
#include "link/records/tacilisekran.h"
#include "link/servermethodsclient.h"
#include "ui/busyindicator.h"
#include "ui/counttabwidget.h"
#include "ui/zoomimage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace velkor {
namespace {

constexpr int kLeftKey = Qt::Key_Left;
constexpr int kRightKey = Qt::Key_Right;

// One fetched advert.
struct Advert
{
    // The count travels with each advert, so every fetch also refreshes the paging limit.
    int adet = 0;
    QString baslik;
    QString arama;
    QImage picture;
};

} // namespace

QString reklamKonumu(int sirasi, int adet)
{
    // No clamping is done: sirasi 1 with adet 0, the state after a failed count, reads "1 / 0".
    return QStringLiteral("%1 / %2").arg(sirasi).arg(adet);
}

Tacilisreklam::Tacilisreklam(QWidget *parent)
    : QDialog(parent)
    , m_load(new BackgroundLoad(this))
{
    setObjectName(QStringLiteral("acilisreklam"));
    // No title text. An empty title would let the window system show the program's name, so the
    // title is one blank.
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowTitleHint & ~Qt::WindowContextHelpButtonHint);
    // The width is the 600-pixel picture plus the layout's 3-pixel margins on each side.
    setFixedSize(606, 480);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(2);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // the advert's title from the server is text, never markup
    Label1->setAlignment(Qt::AlignCenter);
    QFont title = Label1->font();
    title.setPixelSize(18);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setFixedHeight(34);
    column->addWidget(Label1);

    cxImage1 = new ZoomImage(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(600, 400);
    // The hand cursor marks that a click closes the window, with or without a choice.
    cxImage1->setCursor(Qt::PointingHandCursor);
    connect(cxImage1, &ZoomImage::clicked, this, &Tacilisreklam::cxImage1Click);
    column->addWidget(cxImage1, 0, Qt::AlignHCenter);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1xx"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    Button1 = new QToolButton(bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = new QToolButton(bar);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    gifstokara = new BusyIndicator(bar);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->setFixedSize(22, 22);
    // The indicator appears only while setBusy(true) is in effect.
    gifstokara->hide();
    Label2 = new QLabel(bar);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), bar);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(gifstokara);
    row->addWidget(Label2, 1);
    row->addWidget(Button1xxx);
    column->addWidget(bar);

    // Keys reach the window before its controls.
    for (QWidget *w :
         {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2), static_cast<QWidget *>(Button1xxx)})
        w->installEventFilter(this);

    connect(Button1, &QToolButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    connect(m_load, &BackgroundLoad::busyChanged, this, &Tacilisreklam::setBusy);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::setLinkPause(Pause pause)
{
    m_load->setLinkPause(std::move(pause));
}

bool Tacilisreklam::isBusy() const
{
    // A request that has been queued but not yet started also counts as busy, so paging cannot
    // start a second fetch in that gap.
    return m_load->isLoading() || m_load->hasPendingRequest();
}

void Tacilisreklam::Ac(const DataSnapConnection &_c, const TSonucBilgisi &_b)
{
    con.setSettings(_c.settings());
    Bilgim = _b;
    // Each opening starts again at advert 1.
    sirasi = 1;
    REsimGoster(1);
}

void Tacilisreklam::setBusy(bool busy)
{
    Button1->setEnabled(!busy);
    Button2->setEnabled(!busy);
    gifstokara->setVisible(busy);
}

void Tacilisreklam::REsimGoster(int i)
{
    // The buttons are disabled from the moment of the request rather than only when busyChanged
    // arrives.
    setBusy(true);
    m_load->request<Advert>(
        con,
        [i](TServerMethods1Client &c, Advert &a) {
            a.adet = c.AcilisReklamAdet();
            // The server index counts from 0, so advert 1 asks for index 0.
            const std::optional<TAcilisEkran> e = c.AcilisREklamVer(i - 1);
            if (!e)
                return; // no object: the fields stay empty
            a.baslik = e->Baslik();
            a.arama = e->Arama();
            const QByteArray bytes = HexCoz(e->Resim());
            // An empty decoding leaves the picture null, and the advert is shown without one and
            // without an error.
            if (!bytes.isEmpty()) {
                a.picture = QImage::fromData(bytes, "JPEG");
                // Throwing fails the fetch, so the window keeps the title, picture and count it
                // already showed.
                if (a.picture.isNull())
                    throw std::runtime_error(QStringLiteral("Reklam resmi okunamadı (JPEG değil).").toStdString());
            }
        },
        [this](Advert &a) {
            // All fields are written together, so the count, title, picture and search key always
            // belong to one fetch.
            adet = a.adet;
            Label1->setText(a.baslik);
            m_picture = a.picture;
            cxImage1->setImage(m_picture);
            arama = a.arama;
            konumYaz();
        },
        [this](const LoadOutcome &outcome) {
            // The busy state ends whether or not the outcome carries an error.
            setBusy(false);
            if (outcome.error)
                reportUnhandledError(outcome.error);
        });
}

void Tacilisreklam::konumYaz()
{
    Label2->setText(reklamKonumu(sirasi, adet));
}

void Tacilisreklam::Button1Click()
{
    if (isBusy() || sirasi <= 1)
        return;
    // The position label shows the new number at once with the old count, and the fetched count
    // replaces it when the fetch lands.
    --sirasi;
    REsimGoster(sirasi);
    konumYaz();
}

void Tacilisreklam::Button2Click()
{
    // Only while the advert shown is below the count: a failed or shrunk count never pages past
    // the end.
    if (isBusy() || sirasi >= adet)
        return;
    ++sirasi;
    REsimGoster(sirasi);
    konumYaz();
}

void Tacilisreklam::Button1xxxClick()
{
    reject();
}

void Tacilisreklam::cxImage1Click()
{
    // A blank search key rejects the window, so AcilisReklamGoster has nothing to act on;
    // accepting hands arama to it.
    if (arama.trimmed().isEmpty())
        reject();
    else
        accept();
}

bool Tacilisreklam::FormKeyDown(int key)
{
    // The arrows are consumed even when the click ignores them because a fetch is running, so an
    // arrow never closes the window.
    if (key == kLeftKey) {
        Button1Click();
        return true;
    }
    if (key == kRightKey) {
        Button2Click();
        return true;
    }
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false; // a modifier alone is no key press of its own
    // Every remaining key closes the window without a choice, including Escape and Enter.
    reject();
    return true;
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys pressed on the three buttons pass through FormKeyDown first, so Space on a button
        // closes the window instead of clicking it.
        if (FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tacilisreklam::keyPressEvent(QKeyEvent *event)
{
    // A modifier key alone goes on to QDialog's own handling.
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

void AcilisReklamAdetAl(BackgroundLoad &load, const DataSnapConnection &bagc, int &adet, CountTabWidget *tabs,
                        QWidget *duyuruTab, std::function<void(std::exception_ptr)> done)
{
    // Reset first, so a failed or still-running count reads as 0.
    adet = 0;
    // The apply step captures `adet` by reference, so the caller's int must outlive the load.
    load.request<std::optional<int>>(
        bagc,
        [](TServerMethods1Client &c, std::optional<int> &count) {
            try {
                count = c.AcilisReklamAdet();
            } catch (...) {
                // The error is swallowed in the worker, so the outcome carries none from this call
                // and the tab caption stays as it was.
                count.reset(); // no adverts, no message
            }
        },
        [&adet, tabs, duyuruTab](std::optional<int> &count) {
            adet = count.value_or(0);
            if (count && tabs && duyuruTab)
                tabs->setTabCaption(duyuruTab, QString::number(*count) + QStringLiteral("=Duyurular"));
        },
        [done = std::move(done)](const LoadOutcome &outcome) {
            // `done` may be empty, as it is by default.
            if (done)
                done(outcome.error);
        });
}

void AcilisReklamGoster(int adet, QWidget *owner, const DataSnapConnection &bagc, const TSonucBilgisi &bilgi,
                        const SearchKeyActions &actions, const std::function<int(Tacilisreklam &)> &exec)
{
    if (adet <= 0)
        return;
    QString chosen;
    {
        Tacilisreklam w(owner);
        w.Ac(bagc, bilgi);
        // The test hook replaces only the modal run; Ac has already started the first fetch.
        const int result = exec ? exec(w) : w.exec();
        // Only an accepted window yields a search key, and cxImage1Click accepts only when arama
        // is not blank.
        if (result == QDialog::Accepted)
            chosen = w.arama;
    } // the window is gone before the main window acts
    if (!chosen.isEmpty())
        aramaAnahtariniIsle(chosen, actions);
}

} // namespace velkor
