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
