#pragma once
// Prices and line amounts as the distributor computes them. Discounts compound in order
// (a rate of 0 or below is skipped); every amount is rounded to two decimals as it is stored.

#include <QString>
#include <array>

namespace velkor::appserver {

using Discounts = std::array<double, 4>;

// The unit price after the four successive discounts, rounded to two decimals.
double netPrice(double price, const Discounts &d);
// The price with VAT added (rate in percent), rounded to two decimals.
double withVat(double net, double vatRate);
// The discount rates as a display text: the positive rates joined by "+", "0" when there is none.
QString discountText(const Discounts &d);

struct LineAmounts
{
    double tutar = 0;         // gross: quantity × unit price
    double indirimTutar = 0;  // discount amount
    double netTutar = 0;      // gross less discounts
    double netBirimFiyat = 0; // net per unit
    double vergiTutari = 0;   // VAT: the total with VAT less the net amount
    double kdvliTutar = 0;    // the rounded VAT-inclusive unit price times the quantity
};
LineAmounts lineAmounts(double quantity, double unitPrice, const Discounts &d, double vatRate);

} // namespace velkor::appserver
