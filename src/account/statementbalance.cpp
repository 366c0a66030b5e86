/*
 * Classifies statement movement types and fills the running balance into the statement table, in a
 * single pass in row order with controls disabled while it writes.
 */
#include "account/statementbalance.h"

#include "common/localtable.h"
#include "common/numbers.h"

namespace velkor {

int HareketTuruBul(const QString &turAdi)
{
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
    // A missing column stops the walk before any row is written, so the table is never left
    // half-updated.
    if (borc < 0 || alacak < 0 || bakiye < 0 || d < 0)
        return false;

    ekstre.disableControls();
    const QString borcTarafi = QStringLiteral("B");
    const QString alacakTarafi = QStringLiteral("A");
    const QString sifir = QStringLiteral(" ");
    double a = 0.0;
    for (int row = 0; row < ekstre.rowCount(); ++row) {
        // With BORC 100 and ALACAK 30, then BORC 0 and ALACAK 100, the balances are 70 and then
        // −30, on sides B and A.
        a = a + (ekstre.realValue(row, borc) - ekstre.realValue(row, alacak));
        ekstre.setValue(row, bakiye, a);
        // The side of the balance as it shows: 0,10 + 0,20 − 0,30 leaves a trace of the binary
        // sum that reads 0,00 and stands on neither side.
        const double gorunen = IkiHaneYuvarla(a);
        ekstre.setValue(row, d, gorunen > 0 ? borcTarafi : gorunen < 0 ? alacakTarafi : sifir);
    }
    // The cursor is put back on the first row before controls are enabled again.
    ekstre.first();
    ekstre.enableControls();
    return true;
}

} // namespace velkor
