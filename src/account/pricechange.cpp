#include "account/pricechange.h"

#include "ui/dialogbuttons.h"
#include "account/documentparts.h"
#include "common/lineamounts.h"
#include "common/messages.h"
#include "common/numbers.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QString kSonek = QStringLiteral(" TL");
constexpr double kEnBuyukFiyat = 999999999.99;

// The number a money field's text stands for: the suffix and thousands separators dropped, read in
// the field's locale; nothing when it is no number.
std::optional<double> yaziDegeri(const QAbstractSpinBox &box, QString text)
{
    const QLocale locale = box.locale();
    text = text.trimmed();
    if (text.endsWith(kSonek.trimmed()))
        text.chop(kSonek.trimmed().size());
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A money field: thousands separators, two decimals and " TL", also while typing. An amount typed
// above the field's largest is taken (and limited to it) instead of losing its last digit, and
// text that is no amount stays as typed when the focus leaves, drawn in red, so the dialog can say
// what is wrong with it instead of a spin box quietly putting the old value back.
class TlKutusu : public QDoubleSpinBox
{
public:
    TlKutusu(const char *name, double min, double max, QWidget *parent)
        : QDoubleSpinBox(parent)
    {
        setObjectName(QLatin1String(name));
        setDecimals(2);
        setRange(min, max);
        setSuffix(kSonek);
        setGroupSeparatorShown(true);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignRight);
        setMinimumWidth(180);
        connect(lineEdit(), &QLineEdit::textChanged, this, [this] { isaretle(); });
    }

    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        if (state != QValidator::Invalid)
            return state;
        // "150" in a field of at most 100: taken, and limited when it is interpreted.
        const std::optional<double> v = yaziDegeri(*this, text);
        const qsizetype point = text.indexOf(locale().decimalPoint());
        const bool ikiHane = point < 0 || QString(text).remove(kSonek).trimmed().size() - point - 1 <= decimals();
        if (v && *v > maximum() && ikiHane)
            return QValidator::Acceptable;
        return state;
    }

    // The amount the text stands for as typed.
    std::optional<double> yazilan() const { return yaziDegeri(*this, lineEdit()->displayText()); }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QString text = lineEdit()->displayText();
        int pos = lineEdit()->cursorPosition();
        if (validate(text, pos) == QValidator::Acceptable) {
            QDoubleSpinBox::focusOutEvent(event);
            return;
        }
        QApplication::sendEvent(lineEdit(), event);
        QWidget::focusOutEvent(event);
    }

private:
    void isaretle()
    {
        QPalette p = lineEdit()->palette();
        const bool okunmaz = !yazilan();
        p.setColor(QPalette::Text, okunmaz ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::Text));
        lineEdit()->setPalette(p);
        setToolTip(okunmaz ? QStringLiteral("Tutar okunamadı") : QString());
    }
};

QString oranYazisi(double oran)
{
    return QLocale().toString(oran, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString FiyatOnizlemeYazisi(double amount)
{
    return formatNumber(amount, QString::fromLatin1(kMoneyPatternTwoDigits));
}

Tfiyatdegistir::Tfiyatdegistir(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // A negative price can be typed, so that it is refused with a word rather than not typed.
    _fiyat = new TlKutusu("_fiyat", -kEnBuyukFiyat, kEnBuyukFiyat, this);
    _iskonto = new TlKutusu("_iskonto", 0.0, 100.0, this);
    LBLINDIRIMLER = degerEtiketi("LBLINDIRIMLER", this);
    LBLNET = degerEtiketi("LBLNET", this);
    LABELKDV = degerEtiketi("LABELKDV", this);
    // Nothing is computed before the first key: both read "Net Fiyat:".
    LBLNET->setText(QStringLiteral("Net Fiyat:"));
    LABELKDV->setText(QStringLiteral("Net Fiyat:"));
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    form->addRow(QStringLiteral("İndirimler %:"), LBLINDIRIMLER);
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    root->addLayout(form);

    root->addLayout(
        dialogButtonRow(this, {}, {{Button1, "Button1", "Değiştir"}, {Button2, "Button2", "Vazgeç"}}, QSize(100, 30)));

    connect(Button1, &QPushButton::clicked, this, &Tfiyatdegistir::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(_iskonto, &QDoubleSpinBox::valueChanged, this, [this] { zinciriYaz(); });
    for (QDoubleSpinBox *box : {_fiyat, _iskonto}) {
        box->installEventFilter(this);
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
    zinciriYaz();
    resize(380, sizeHint().height());
}

void Tfiyatdegistir::setSatir(double miktar, double ind2, double ind3, double ind4, double kdv)
{
    m_miktar = miktar > 0 ? miktar : 1;
    m_ind2 = ind2;
    m_ind3 = ind3;
    m_ind4 = ind4;
    m_kdv = kdv;
    zinciriYaz();
}

std::optional<double> Tfiyatdegistir::fiyat() const
{
    return static_cast<const TlKutusu *>(_fiyat)->yazilan();
}

std::optional<double> Tfiyatdegistir::iskonto() const
{
    const std::optional<double> r = static_cast<const TlKutusu *>(_iskonto)->yazilan();
    if (!r)
        return r;
    return std::clamp(*r, _iskonto->minimum(), _iskonto->maximum());
}

void Tfiyatdegistir::zinciriYaz()
{
    QStringList oranlar;
    for (double d : {iskonto().value_or(0.0), m_ind2, m_ind3, m_ind4})
        if (d > 0)
            oranlar << oranYazisi(d);
    LBLINDIRIMLER->setText(oranlar.isEmpty() ? QStringLiteral("0") : oranlar.join(QStringLiteral(" + ")));
}

void Tfiyatdegistir::NetHesapla()
{
    // A field that cannot be read counts as 0 here; "Değiştir" refuses it.
    const SatirTutarlari t = satirTutarlariniHesapla(fiyat().value_or(0.0), m_miktar, m_kdv, iskonto().value_or(0.0),
                                                     m_ind2, m_ind3, m_ind4);
    LBLNET->setText(FiyatOnizlemeYazisi(t.birimNet));
    LABELKDV->setText(FiyatOnizlemeYazisi(t.kdvDahilBirim));
    zinciriYaz();
}

void Tfiyatdegistir::_fiyatKeyUp()
{
    NetHesapla();
}

void Tfiyatdegistir::_iskontoKeyUp()
{
    NetHesapla();
}

void Tfiyatdegistir::Button1Click()
{
    const std::optional<double> f = fiyat();
    if (!f || *f < 0) {
        const QString yazilan = _fiyat->cleanText().trimmed();
        UyariMesaji(f                       ? QStringLiteral("Fiyat sıfırdan küçük olamaz !")
                        : yazilan.isEmpty() ? QStringLiteral("Lütfen fiyat giriniz !")
                                            : QStringLiteral("Fiyat okunamadı: \"%1\"").arg(yazilan));
        _fiyat->setFocus();
        _fiyat->selectAll();
        return;
    }
    if (!iskonto()) {
        UyariMesaji(QStringLiteral("İndirim oranı okunamadı: \"%1\"").arg(_iskonto->cleanText().trimmed()));
        _iskonto->setFocus();
        _iskonto->selectAll();
        return;
    }
    accept();
}

bool Tfiyatdegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == _fiyat || watched->parent() == _fiyat)
            _fiyatKeyUp();
        else if (watched == _iskonto || watched->parent() == _iskonto)
            _iskontoKeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velkor
