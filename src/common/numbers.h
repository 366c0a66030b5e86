#pragma once
// Number display and the two-decimal rounding every money computation uses.
//
// Patterns follow the familiar picture syntax: '0' a digit that is always shown, '#' a digit shown
// only when significant, ',' anywhere in the integer part switches on thousands grouping, '.' the
// decimal point. The separators come from the locale, so a Turkish user sees 1.234,50; the default
// locale is the display locale of common/displaylocale.h.
// Rounding works on the value's 15-significant-digit decimal form with halves away from zero,
// which is what a user expects from a printed amount (1.005 → 1.01 although it is stored below).

#include <QLocale>
#include <QString>

namespace velkor {

inline constexpr const char *kMoneyPattern = "#,###,##0.00";      // floating columns, amounts
inline constexpr const char *kMoneyPatternTwoDigits = "#,###,##00.00";

// Formats value with a picture pattern in the given locale's separators.
QString formatNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

// Rounds to `decimals` places on the 15-significant-digit decimal form, halves away from zero.
double roundDecimal(double value, int decimals);

// The client's two-decimal rounding of amounts.
double IkiHaneYuvarla(double value);

} // namespace velkor
