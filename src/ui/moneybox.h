#pragma once
// A read-only, right-aligned box showing an amount with the money pattern ("#,###,##0.00") in
// the user's separators. Made editable, it takes the amount the user types in the locale's form;
// text that is no amount is drawn in red and read as no value, never as 0.

#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace velkor {

class MoneyBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyBox(QWidget *parent = nullptr);

    void setValue(double value);
    // Shows no amount at all (an amount that cannot be computed).
    void setNoValue();
    // The amount a read-only box shows (an editable box's reader asks typedValue()).
    double value() const { return typedValue().value_or(0.0); }
    // The amount shown; in an editable box, the amount typed, or nothing when the text is no
    // amount (empty, letters, two decimal separators...).
    std::optional<double> typedValue() const;
    // An editable box takes the focus and lets the user type an amount in the locale's form.
    void setEditable(bool editable);
    QString pattern() const { return m_pattern; }
    void setNumberLocale(const QLocale &locale);

private:
    void refresh();
    void markUnreadable();

    double m_value = 0;
    QString m_pattern;
    QLocale m_locale;
};

} // namespace velkor
