#include "ui/quantityspinbox.h"

#include <QLineEdit>
#include <QTimer>

namespace velkor {

QuantitySpinBox::QuantitySpinBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(1, 999999);
    setValue(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(false);
    setAccelerated(true);
    setKeyboardTracking(true);
}

void QuantitySpinBox::focusInEvent(QFocusEvent *event)
{
    QSpinBox::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

} // namespace velkor
