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
    // The amount shown; in an editable box, the amount typed (0 when the text is not a number).
    double value() const;
    // An editable box takes the focus and lets the user type an amount in the locale's form.
    void setEditable(bool editable);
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
