#include "ui/moneybox.h"

#include "common/numbers.h"

namespace velkor {

MoneyBox::MoneyBox(QWidget *parent) : QLineEdit(parent), m_pattern(QString::fromLatin1(kMoneyPattern))
{
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    refresh();
}

void MoneyBox::setValue(double value)
{
    m_value = value;
    refresh();
}

double MoneyBox::value() const
{
    if (isReadOnly())
        return m_value;
    bool ok = false;
    const double typed = m_locale.toDouble(text().trimmed(), &ok);
    return ok ? typed : 0.0;
}

void MoneyBox::setEditable(bool editable)
{
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void MoneyBox::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refresh();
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

} // namespace velkor
