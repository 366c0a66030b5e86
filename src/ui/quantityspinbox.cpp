/*
 * Sets up a QSpinBox for quantities and changes its focus handling: the value is selected on
 * entry, and out-of-range text survives leaving the box. typedValue parses the shown text itself
 * instead of relying on value().
 */
#include "ui/quantityspinbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace velkor {

QuantitySpinBox::QuantitySpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setRange(1, 999999);
    setValue(1);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(false);
    setAccelerated(true);
    setKeyboardTracking(true);
}

std::optional<int> QuantitySpinBox::typedValue() const
{
    bool ok = false;
    // cleanText drops any prefix and suffix. Parsing with the locale keeps numbers the range would
    // reject, such as 0, which value() cannot report.
    const int v = locale().toInt(cleanText().trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void QuantitySpinBox::focusInEvent(QFocusEvent *event)
{
    QSpinBox::focusInEvent(event);
    // Queued instead of called here, so the selection is made after the current focus event has
    // been fully handled.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void QuantitySpinBox::focusOutEvent(QFocusEvent *event)
{
    QString text = lineEdit()->displayText();
    int pos = lineEdit()->cursorPosition();
    // validate gives Intermediate for empty or out-of-range text, so only text that is already
    // valid gets the base handling.
    if (validate(text, pos) == QValidator::Acceptable) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // Not the spin box's own handling, which would put the last valid value back.
    QApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

} // namespace velkor
