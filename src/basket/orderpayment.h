#pragma once
// The payment choices of an order and the discounts the server grants for them.

namespace velkor {

// In this order; the numbers travel to the server.
enum TSiparisSonuc : int {
    sNormal = 0,   // "Taksitli Çekim": instalment payment
    sTekCEkim = 1, // "Tek Çekim": single card charge
    sNakit = 2,    // "Nakit Ödeme": cash
};

struct TSiparisIndirimler
{
    double NakitFiyatIskonto = 0.0;    // discount percentage for cash payment
    double TekCekimFiyatIskonto = 0.0; // discount percentage for a single card charge
};

// The discounts granted for the payment choices. None are granted today: both are 0.
inline TSiparisIndirimler EkIndirimleriAl()
{
    return {};
}

// `amount` less `percentage` per cent; a percentage of 0 or below leaves the amount as it is.
inline double IndirimliTutar(double amount, double percentage)
{
    return percentage > 0 ? amount - amount * percentage / 100.0 : amount;
}

} // namespace velkor
