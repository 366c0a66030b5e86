/*
 * Classifies a movement type by its name and writes a running balance down a statement table, row
 * by row in table order.
 */
#include "common/statementbalance.h"

#include "common/localtable.h"

namespace velkor {

int HareketTuruBul(const QString &turAdi)
{
    // Exact names only; Fatura is matched anywhere in the name and case-sensitively, so "fatura"
    // falls to DetaySiz.
    if (turAdi == QLatin1String("Tediye") || turAdi == QLatin1String("Tahsilat"))
        return TahsilatTuru;
    if (turAdi.contains(QLatin1String("Fatura"), Qt::CaseSensitive))
        return FaturaTuru;
    return DetaySiz;
}

bool EkstreBakiyeHesapla(LocalTable &ekstre)
{
    if (!ekstre.isOpen())
        return false;
    const int borc = ekstre.fieldIndex(QStringLiteral("BORC"));
    const int alacak = ekstre.fieldIndex(QStringLiteral("ALACAK"));
    const int bakiye = ekstre.fieldIndex(QStringLiteral("BAKIYE"));
    const int d = ekstre.fieldIndex(QStringLiteral("D"));
    // A missing column leaves the table untouched and answers false.
    if (borc < 0 || alacak < 0 || bakiye < 0 || d < 0)
        return false;

    ekstre.disableControls();
    const QString borcTarafi = QStringLiteral("B");
    const QString alacakTarafi = QStringLiteral("A");
    const QString sifir = QStringLiteral(" ");
    double a = 0.0;
    for (int row = 0; row < ekstre.rowCount(); ++row) {
        a = a + (ekstre.realValue(row, borc) - ekstre.realValue(row, alacak));
        ekstre.setValue(row, bakiye, a);
        // Example: rows with BORC 100 / ALACAK 0, then BORC 30 / ALACAK 150, give BAKIYE 100 with
        // D "B", then -20 with "A"; a balance of exactly zero marks a blank.
        ekstre.setValue(row, d, a > 0 ? borcTarafi : a < 0 ? alacakTarafi : sifir);
    }
    ekstre.first();
    ekstre.enableControls();
    return true;
}

} // namespace velkor
