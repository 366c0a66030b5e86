/*
 * Builds the fixed-size Bakiye Değiştir dialog from a table of caption and label pairs plus a
 * QuantitySpinBox, and checks the typed quantity before accepting. The Değiştir button and Enter
 * in the spin box both go through yazilanOku. It stores the value in m_yeniBakiye only when the
 * value lies within the spin box's range; otherwise it warns and leaves the dialog open. Vazgeç
 * rejects without touching m_yeniBakiye, so after a cancel yeniBakiye still reads 0.
 */
#include "account/balancechange.h"

#include "ui/dialogbuttons.h"
#include "account/documentparts.h"
#include "common/messages.h"
#include "ui/quantityspinbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {
constexpr int kEnterKey = 13;
}

Tbakiyedegistir::Tbakiyedegistir(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("bakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Each row gives its caption, the new label's object name and the member that receives the
    // label, so the labels are created and placed in this order.
    const struct
    {
        const char *caption;
        const char *name;
        QLabel **label;
    } rows[] = {
        {"Barkod:", "barkod", &barkod},
        {"Açıklama:", "adi", &adi},
        {"Finish Kod:", "finishkod", &finishkod},
        {"Marka:", "marka", &marka},
        {"Model:", "model", &model},
        {"Alınan sipariş:", "alinansiparis", &alinansiparis},
        {"Teslim Edilen:", "teslimedilen", &teslimedilen},
        {"Elimizde:", "elimizde", &elimizde},
        {"Eski bakiye:", "eskibakiye", &eskibakiye},
    };
    for (const auto &r : rows) {
        *r.label = degerEtiketi(r.name, this);
        (*r.label)->setMinimumWidth(260);
        form->addRow(QString::fromUtf8(r.caption), *r.label);
    }
    adet = new QuantitySpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->setMinimumWidth(120);
    form->addRow(QStringLiteral("Yeni bakiye:"), adet);
    root->addLayout(form);

    root->addLayout(
        dialogButtonRow(this, {}, {{Button1, "Button1", "Değiştir"}, {Button2, "Button2", "Vazgeç"}}, QSize(100, 30)));

    connect(Button1, &QPushButton::clicked, this, &Tbakiyedegistir::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbakiyedegistir::Button2Click);
    // The filter goes on the spin box and also on its inner line edit, because key presses reach
    // the line edit that holds the focus.
    adet->installEventFilter(this);
    if (QLineEdit *edit = adet->findChild<QLineEdit *>())
        edit->installEventFilter(this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adet->setFocus();
}

void Tbakiyedegistir::Button1Click()
{
    if (yazilanOku())
        accept();
}

void Tbakiyedegistir::Button2Click()
{
    reject();
}

bool Tbakiyedegistir::yazilanOku()
{
    // The text as typed: an empty field or 0 is not put back to the last valid value.
    const std::optional<int> q = adet->typedValue();
    // typedValue is empty for text that does not read as a whole number. With the range 1 to 1000,
    // an empty field, 0 and 1001 all end here.
    if (!q || *q < adet->minimum() || *q > adet->maximum()) {
        UyariMesaji(QStringLiteral("Yeni bakiye %1 ile %2 arasında bir tam sayı olmalı !")
                        .arg(adet->minimum())
                        .arg(adet->maximum()));
        adet->setFocus();
        adet->selectAll();
        return false;
    }
    m_yeniBakiye = *q;
    return true;
}

bool Tbakiyedegistir::adetKeyDown(int key)
{
    if (key != kEnterKey)
        return false;
    if (yazilanOku())
        accept();
    // Enter counts as taken even when the value is refused, so the key has no further effect in
    // the dialog.
    return true;
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && adetKeyDown(kEnterKey))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velkor
