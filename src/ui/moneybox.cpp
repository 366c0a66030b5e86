/*
 * Shows m_value as text through formatNumber with the money pattern and m_locale, and rebuilds
 * that text whenever the value or the locale changes. Every text change, including refresh's own,
 * runs markUnreadable, which reads the text back through typedValue and colours it red only when
 * the box is editable and the text does not parse.
 */
#include "ui/moneybox.h"

#include "common/numbers.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace velkor {

MoneyBox::MoneyBox(QWidget *parent)
    : QLineEdit(parent)
    , m_pattern(QString::fromLatin1(kMoneyPattern))
{
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QLineEdit::textChanged, this, &MoneyBox::markUnreadable);
    refresh();
}

void MoneyBox::setValue(double value)
{
    m_value = value;
    refresh();
}

void MoneyBox::setNoValue()
{
    // Leaves m_value as it was, so the next setValue or setNumberLocale shows an amount again.
    setText(QString());
}

std::optional<double> MoneyBox::typedValue() const
{
    // A read-only box reports m_value rather than parsing its own formatted text.
    if (isReadOnly())
        return m_value;
    bool ok = false;
    const double typed = m_locale.toDouble(text().trimmed(), &ok);
    // A non-finite result counts as no amount, the same as text that does not parse.
    if (!ok || !std::isfinite(typed))
        return std::nullopt;
    return typed;
}

void MoneyBox::setEditable(bool editable)
{
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    markUnreadable();
}

void MoneyBox::setNumberLocale(const QLocale &locale)
{
    m_locale = locale;
    refresh();
}

void MoneyBox::refresh()
{
    setText(formatNumber(m_value, m_pattern, m_locale));
}

void MoneyBox::markUnreadable()
{
    // Read-only boxes are never marked, since their text comes from refresh. The normal colour
    // comes from the application palette because the widget's own palette may already hold the
    // red.
    const bool unreadable = !isReadOnly() && !typedValue();
    QPalette p = palette();
    p.setColor(QPalette::Text, unreadable ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::Text));
    setPalette(p);
    setToolTip(unreadable ? QStringLiteral("Tutar okunamadı") : QString());
}

} // namespace velkor
