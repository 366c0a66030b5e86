#pragma once
// A read-only, right-aligned box showing an amount with the money pattern ("#,###,##0.00") in
// the user's separators.

#include <QLineEdit>
#include <QLocale>

namespace velkor {

class MoneyBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyBox(QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setPattern(const QString &pattern);
    QString pattern() const { return m_pattern; }
    void setNumberLocale(const QLocale &locale);

private:
    void refresh();

    double m_value = 0;
    QString m_pattern;
    QLocale m_locale;
};

} // namespace velkor
