#include "appserver/pricing.h"

#include "common/numbers.h"

#include <QStringList>

namespace velkor::appserver {

static double applyDiscounts(double amount, const Discounts &d)
{
    for (double rate : d)
        if (rate > 0)
            amount -= amount * rate / 100.0;
    return amount;
}

double netPrice(double price, const Discounts &d) { return IkiHaneYuvarla(applyDiscounts(price, d)); }

double withVat(double net, double vatRate) { return IkiHaneYuvarla(net * (1.0 + vatRate / 100.0)); }

QString discountText(const Discounts &d)
{
    QStringList parts;
    for (double rate : d)
        if (rate > 0)
            parts << QString::number(rate, 'g', 6);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char('+'));
}

LineAmounts lineAmounts(double quantity, double unitPrice, const Discounts &d, double vatRate)
{
    LineAmounts a;
    a.tutar = IkiHaneYuvarla(quantity * unitPrice);
    a.netTutar = IkiHaneYuvarla(applyDiscounts(a.tutar, d));
    a.indirimTutar = IkiHaneYuvarla(a.tutar - a.netTutar);
    a.netBirimFiyat = quantity != 0 ? IkiHaneYuvarla(a.netTutar / quantity) : 0.0;
    a.vergiTutari = IkiHaneYuvarla(a.netTutar * vatRate / 100.0);
    a.kdvliTutar = IkiHaneYuvarla(a.netTutar + a.vergiTutari);
    return a;
}

} // namespace velkor::appserver
