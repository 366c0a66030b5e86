#include "account/pricechange.h"

#include "ui/dialogbuttons.h"
#include "account/documentparts.h"
#include "common/numbers.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

constexpr double kVergiCarpani = 1.2;
const QString kSonek = QStringLiteral(" TL");

// A money field: thousands separators, two decimals and " TL", also while typing.
QDoubleSpinBox *tlKutusu(const char *name, double max, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setRange(0.0, max);
    box->setSuffix(kSonek);
    box->setGroupSeparatorShown(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(180);
    return box;
}

// The amount a field's text stands for, kept within the field's range; 0 when it is no number.
double okunanDeger(const QDoubleSpinBox &box)
{
    const QLocale locale = box.locale();
    QString text = box.cleanText();
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return 0.0;
    return std::clamp(v, box.minimum(), box.maximum());
}

} // namespace

double NetFiyat(double fiyat, double oran)
{
    return oran > 0 ? fiyat - oran * fiyat / 100.0 : fiyat;
}

QString FiyatOnizlemeYazisi(double amount)
{
    return formatNumber(amount, QString::fromLatin1(kMoneyPatternTwoDigits));
}

Tfiyatdegistir::Tfiyatdegistir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    _fiyat = tlKutusu("_fiyat", 999999999.99, this);
    _iskonto = tlKutusu("_iskonto", 100.0, this);
    LBLNET = degerEtiketi("LBLNET", this);
    LABELKDV = degerEtiketi("LABELKDV", this);
    // Nothing is computed before the first key: both read "Net Fiyat:".
    LBLNET->setText(QStringLiteral("Net Fiyat:"));
    LABELKDV->setText(QStringLiteral("Net Fiyat:"));
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    root->addLayout(form);

    root->addLayout(dialogButtonRow(this, {}, {{Button1, "Button1", "Değiştir"}, {Button2, "Button2", "Vazgeç"}},
                                    QSize(100, 30)));

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    for (QDoubleSpinBox *box : {_fiyat, _iskonto}) {
        box->installEventFilter(this);
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
    resize(380, sizeHint().height());
}

double Tfiyatdegistir::fiyat() const
{
    return okunanDeger(*_fiyat);
}

double Tfiyatdegistir::iskonto() const
{
    return okunanDeger(*_iskonto);
}

void Tfiyatdegistir::NetHesapla()
{
    // No rounding before the display: the pattern rounds to two decimals.
    const double n = NetFiyat(fiyat(), iskonto());
    LBLNET->setText(FiyatOnizlemeYazisi(n));
    LABELKDV->setText(FiyatOnizlemeYazisi(n * kVergiCarpani));
}

void Tfiyatdegistir::_fiyatKeyUp()
{
    NetHesapla();
}

void Tfiyatdegistir::_iskontoKeyUp()
{
    NetHesapla();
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
