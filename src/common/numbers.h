#pragma once
// Number display and the two-decimal rounding every money computation uses.
//
// Patterns follow the familiar picture syntax: '0' a digit that is always shown, '#' a digit shown
// only when significant, ',' anywhere in the integer part switches on thousands grouping, '.' the
// decimal point. The separators come from the locale, so a Turkish user sees 1.234,50; the default
// locale is the display locale of common/displaylocale.h.
// Rounding works on the value as it is stored, halves away from zero, as a decimal printer that
// prints every digit rounds it: 0.125 (stored exactly) gives 0.13, while 2.675 and 1.005, stored
// just below, give 2.67 and 1.00. The distributor's server rounds the same way, so an amount the
// client previews is the amount the server stores.

#include <QLocale>
#include <QString>

namespace velkor {

inline constexpr const char *kMoneyPattern = "#,###,##0.00"; // floating columns, amounts
inline constexpr const char *kMoneyPatternTwoDigits = "#,###,##00.00";

// Formats value with a picture pattern in the given locale's separators.
QString formatNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

// Rounds to `decimals` places, halves away from zero, on the stored value.
double roundDecimal(double value, int decimals);

// The client's two-decimal rounding of amounts.
double IkiHaneYuvarla(double value);

} // namespace velkor
