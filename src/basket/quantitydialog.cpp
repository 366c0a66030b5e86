/*
 * Builds the quantity dialog, which shows one product with its picture and lets the user type a
 * quantity and a unit price. Typing in the quantity box, or releasing a key in a money box,
 * recomputes the discount, VAT-inclusive and total boxes from the price, the quantity and the
 * stored VAT and discount values. Showing the dialog computes the amounts once and starts an HTTP
 * fetch of the product's picture; the reply replaces the placeholder only while the dialog is
 * visible. OK closes the dialog only after girdiyiOku accepts the quantity and price, and every
 * close aborts a picture request still under way.
 */
#include "basket/quantitydialog.h"

#include "common/messages.h"
#include "common/numbers.h"
#include "ui/moneybox.h"
#include "ui/quantityspinbox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velkor {

namespace {

constexpr int kResimKenari = 240;

QPixmap yerTutucuResim()
{
    QPixmap p(kResimKenari, kResimKenari);
    p.fill(QColor(0xf2, 0xf4, 0xf7));
    QPainter painter(&p);
    painter.setPen(QPen(QColor(0xb8, 0xc0, 0xcc), 2));
    // The rectangle is inset so the 2-pixel pen stays inside the pixmap.
    painter.drawRect(p.rect().adjusted(1, 1, -2, -2));
    // A simple camera outline.
    painter.drawRoundedRect(QRect(80, 90, 80, 56), 8, 8);
    painter.drawEllipse(QPoint(120, 118), 16, 16);
    painter.drawRect(QRect(96, 82, 24, 8));
    painter.drawText(QRect(0, 160, kResimKenari, 30), Qt::AlignCenter, QStringLiteral("Resim yok"));
    return p;
}

QLabel *etiket(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText); // product fields from the server are text, never markup
    return l;
}

} // namespace

Tstokayarinti::Tstokayarinti(QWidget *parent)
    : QDialog(parent)
    , m_http(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setModal(true);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top);

    Image1 = etiket("Image1", QString(), this);
    Image1->setFixedSize(kResimKenari, kResimKenari);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    // The placeholder stays until a picture reply loads; a failed or short reply leaves it in
    // place.
    Image1->setPixmap(yerTutucuResim());
    top->addWidget(Image1, 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto *codes = new QFormLayout;
    codes->setLabelAlignment(Qt::AlignRight);
    barkod = etiket("barkod", QString(), this);
    adi = etiket("adi", QString(), this);
    adi->setWordWrap(true);
    finishkod = etiket("finishkod", QString(), this);
    marka = etiket("marka", QString(), this);
    model = etiket("model", QString(), this);
    codes->addRow(QStringLiteral("Barkod:"), barkod);
    codes->addRow(QStringLiteral("Açıklama:"), adi);
    codes->addRow(QStringLiteral("Finish Kod:"), finishkod);
    codes->addRow(QStringLiteral("Marka:"), marka);
    codes->addRow(QStringLiteral("Model:"), model);
    QFont kalin = barkod->font();
    kalin.setBold(true);
    for (QLabel *l : {barkod, adi, finishkod, marka, model})
        l->setFont(kalin);
    right->addLayout(codes);

    auto *amounts = new QGridLayout;
    amounts->setHorizontalSpacing(8);
    adet = new QuantitySpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // This is the same 1 to 10000 range that miktarOku checks on the raw text.
    adet->setRange(1, 10000);
    adet->setValue(1);
    birimfiyat = new MoneyBox(this);
    birimfiyat->setObjectName(QStringLiteral("birimfiyat"));
    Label2 = etiket("Label2", QStringLiteral("Fiyat:"), this);
    indtutar = new MoneyBox(this);
    indtutar->setObjectName(QStringLiteral("indtutar"));
    indirimoran = etiket("indirimoran", QStringLiteral("İndirim:"), this);
    kdvdahiltutar = new MoneyBox(this);
    kdvdahiltutar->setObjectName(QStringLiteral("kdvdahiltutar"));
    geneltutar = new MoneyBox(this);
    geneltutar->setObjectName(QStringLiteral("geneltutar"));
    int row = 0;
    auto satir = [&](QLabel *caption, QWidget *box) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amounts->addWidget(caption, row, 0);
        amounts->addWidget(box, row, 1);
        ++row;
    };
    satir(etiket("Label1", QStringLiteral("Adet:"), this), adet);
    satir(Label2, birimfiyat);
    satir(indirimoran, indtutar);
    satir(etiket("Label3", QStringLiteral("KDV Dahil:"), this), kdvdahiltutar);
    satir(etiket("Label5", QStringLiteral("Tutar:"), this), geneltutar);
    amounts->setColumnStretch(1, 1);
    right->addLayout(amounts);
    right->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    // Enter is handled in eventFilter: in the quantity box it presses the add button, and in the
    // price box it is swallowed, so no button fires on its own.
    ParcaliTus1->setAutoDefault(false);
    ParcaliTus2->setAutoDefault(false);
    buttons->addWidget(ParcaliTus1);
    buttons->addWidget(ParcaliTus2);
    root->addLayout(buttons);
    connect(ParcaliTus1, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus1Click);
    connect(ParcaliTus2, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus2Click);

    // Every text the box holds, also one that is no quantity yet (empty, 0): the spin box's own
    // signal speaks only of values it took.
    if (auto *adetYazisi = adet->findChild<QLineEdit *>())
        connect(adetYazisi, &QLineEdit::textChanged, this, [this] { TutarlariHesapla(); });
    // These filters handle Enter and key releases; see eventFilter.
    adet->installEventFilter(this);
    for (MoneyBox *b : {birimfiyat, indtutar, kdvdahiltutar, geneltutar})
        b->installEventFilter(this);
    setTabOrder(adet, birimfiyat);
    resize(640, 340);
}

Tstokayarinti::~Tstokayarinti()
{
    // Covers a dialog that is destroyed without going through done().
    if (m_istek)
        m_istek->abort();
}

bool Tstokayarinti::miktarOku(double &miktar) const
{
    bool ok = false;
    // Reads the raw text with the widget's locale instead of the spin box's value, so text the box
    // has not taken yet, such as 0, is judged too. With a decimal-comma locale, "2,5" reads as 2.5
    // and fails the whole-number check.
    const double q = locale().toDouble(adet->cleanText().trimmed(), &ok);
    // Comparing q with its qint64 truncation refuses fractions; 1 and 10000 themselves are
    // allowed.
    if (!ok || q < 1 || q > 10000 || q != double(qint64(q)))
        return false;
    miktar = q;
    return true;
}

bool Tstokayarinti::girdiyiOku(double &miktar, double &fiyat)
{
    // Shows the warning, focuses the offending field and selects its text; a field that is not a
    // QLineEdit selects the quantity text instead.
    auto geriDon = [this](QWidget *alan, const QString &mesaj) {
        UyariMesaji(mesaj);
        alan->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(alan))
            edit->selectAll();
        else
            adet->selectAll();
        return false;
    };
    // The checks run in order: empty quantity, bad quantity, unreadable price, negative price, and
    // then a zero price when fiyatGerekli is set. The first failure returns false.
    if (adet->cleanText().trimmed().isEmpty())
        return geriDon(adet, QStringLiteral("Lütfen adet giriniz !"));
    if (!miktarOku(miktar))
        return geriDon(adet, QStringLiteral("Adet 1 ile 10000 arasında bir tam sayı olmalı !"));
    const std::optional<double> f = birimfiyat->typedValue();
    if (!f)
        return geriDon(birimfiyat, QStringLiteral("Fiyat okunamadı: \"%1\"").arg(birimfiyat->text()));
    if (*f < 0)
        return geriDon(birimfiyat, QStringLiteral("Fiyat sıfırdan küçük olamaz !"));
    // A price of exactly 0 is refused only when fiyatGerekli is set; otherwise 0 passes.
    if (fiyatGerekli && !(*f > 0))
        return geriDon(birimfiyat, QStringLiteral("Bu ürünün fiyatı yok; lütfen fiyatı yazınız !"));
    fiyat = *f;
    return true;
}

void Tstokayarinti::TutarlariHesapla()
{
    bool ok = false;
    // An unreadable quantity counts as 0, so an emptied box recomputes the amounts instead of
    // keeping the previous ones.
    double q = locale().toDouble(adet->cleanText().trimmed(), &ok);
    if (!ok)
        q = 0;
    const std::optional<double> fiyat = birimfiyat->typedValue();
    if (!fiyat) {
        // No amount is made up from a price that cannot be read.
        for (MoneyBox *b : {indtutar, kdvdahiltutar, geneltutar})
            b->setNoValue();
        return;
    }
    // Only the price and the quantity come from the boxes; kdvoran and ind1 to ind4 are read as
    // they are stored on the dialog.
    const SatirTutarlari t = satirTutarlariniHesapla(*fiyat, q, kdvoran, ind1, ind2, ind3, ind4);
    indtutar->setValue(t.indirim);
    kdvdahiltutar->setValue(t.kdvDahilBirim);
    geneltutar->setValue(t.genelTutar);
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the system restoring the window, are ignored, so amounts, the
    // picture request and the focus are set only when the program shows the dialog.
    if (!event->spontaneous())
        FormActivate();
}

void Tstokayarinti::FormActivate()
{
    TutarlariHesapla();
    ResimGoster();
    adet->setFocus();
    // Selecting the quantity text lets the first keystroke replace the default 1.
    adet->selectAll();
}

void Tstokayarinti::ResimGoster()
{
    // With no picture host set, no request is made and the placeholder stays.
    if (!m_resimSunucusu.isValid() || m_resimSunucusu.isEmpty())
        return;
    // An earlier request is aborted before the new one takes its place in m_istek.
    if (m_istek)
        m_istek->abort();
    QUrl url = m_resimSunucusu.resolved(QUrl(QStringLiteral("resimgoster.ashx")));
    // A host whose path ends in app/ gives app/resimgoster.ashx?id= followed by the stock number;
    // without the trailing slash, resolved() replaces the last path segment.
    url.setQuery(QStringLiteral("id=%1").arg(_stokno));
    QNetworkRequest request(url);
    // After 15 seconds without data the transfer ends with an error, which leaves the placeholder.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_http->get(request);
    m_istek = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deleted later because the reply is still emitting finished.
        reply->deleteLater();
        // m_istek is cleared only while it still points to this reply, so a newer request stays
        // tracked.
        if (m_istek == reply)
            m_istek = nullptr;
        // Failures, short answers and answers for a closed dialog leave the picture as it is.
        if (reply->error() == QNetworkReply::NoError && isVisible()) {
            const QByteArray body = reply->readAll();
            if (body.size() >= kEnKucukResim)
                resimYukle(body);
        }
    });
}

bool Tstokayarinti::resimYukle(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    // The image is scaled to 4 pixels less than the label in each direction, keeping its aspect
    // ratio: a 480x240 image becomes 236x118.
    Image1->setPixmap(
        QPixmap::fromImage(image.scaled(Image1->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_resimVar = true;
    return true;
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = [event] {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }();
    // Enter in the quantity box acts as the add button and is consumed, so the spin box does not
    // also handle it.
    if (watched == adet && enter) {
        ParcaliTus1Click();
        return true;
    }
    // Enter in the price box is swallowed: it neither closes the dialog nor presses a button.
    if (watched == birimfiyat && enter)
        return true;
    // The amounts follow each key release in any money box; the quantity box uses its textChanged
    // connection instead.
    if (event->type() == QEvent::KeyRelease &&
        (watched == birimfiyat || watched == indtutar || watched == kdvdahiltutar || watched == geneltutar))
        TutarlariHesapla();
    return QDialog::eventFilter(watched, event);
}

void Tstokayarinti::ParcaliTus1Click()
{
    // Closes only on what can be sent: nothing leaves the dialog that the user did not type.
    double miktar = 0, fiyat = 0;
    if (girdiyiOku(miktar, fiyat))
        accept();
}

void Tstokayarinti::ParcaliTus2Click()
{
    reject();
}

void Tstokayarinti::done(int result)
{
    // A picture still on its way belongs to nobody now.
    if (m_istek)
        m_istek->abort();
    // accept, reject and closing the window all pass through done, so this abort covers every way
    // the dialog closes.
    QDialog::done(result);
}

} // namespace velkor
