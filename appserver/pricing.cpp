#include "appserver/pricing.h"

#include "common/lineamounts.h"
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

double netPrice(double price, const Discounts &d)
{
    return IkiHaneYuvarla(applyDiscounts(price, d));
}

double withVat(double net, double vatRate)
{
    return IkiHaneYuvarla(net * (1.0 + vatRate / 100.0));
}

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
    // The line as the client's product dialog previews it: the net from the unrounded gross, the
    // VAT-inclusive total from the rounded VAT-inclusive unit price; the VAT is what that total
    // adds to the net, so a basket's net plus VAT is the sum of the totals the dealer was shown.
    const SatirTutarlari t = satirTutarlariniHesapla(unitPrice, quantity, vatRate, d[0], d[1], d[2], d[3]);
    LineAmounts a;
    a.tutar = IkiHaneYuvarla(quantity * unitPrice);
    a.netTutar = t.net;
    a.indirimTutar = IkiHaneYuvarla(a.tutar - a.netTutar);
    a.netBirimFiyat = t.birimNet;
    a.kdvliTutar = t.genelTutar;
    a.vergiTutari = IkiHaneYuvarla(a.kdvliTutar - a.netTutar);
    return a;
}

} // namespace velkor::appserver
