/*
 * Defines the preview's local table and the grid columns over it. HizliSiparisAlanlari gives the
 * twelve fields with their types. HizliSiparisKolonlari gives one column per field, in the same
 * order, each bound to its field by name. SATIR, MIKTAR and DURUM carry weight 0, matching the
 * fixed widths the header declares for them; the other columns carry weights of 2 to 4.
 */
#include "catalogue/quickordercolumns.h"

#include "common/localtable.h"

// clang-format off: one column per entry, its attributes wrapped by hand
namespace velkor {

namespace {
// Left and vertically centred, used by every text column.
constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;
// The money format shared by NETFIYAT and TUTAR: digit grouping with two decimals.
const QString kMoney = QStringLiteral("#,###,##0.00");
} // namespace

QList<LocalField> HizliSiparisAlanlari()
{
    // DURUM is stored as an integer status code, and the grid shows it as an icon. NETFIYAT and
    // TUTAR are floats carrying the money format.
    return {
        {.name = QStringLiteral("SATIR"), .type = FieldType::Integer},
        {.name = QStringLiteral("KOD"), .type = FieldType::WideString},
        {.name = QStringLiteral("MIKTAR"), .type = FieldType::Integer},
        {.name = QStringLiteral("SONUC"), .type = FieldType::WideString},
        {.name = QStringLiteral("DURUM"), .type = FieldType::Integer},
        {.name = QStringLiteral("FINISHKOD"), .type = FieldType::WideString},
        {.name = QStringLiteral("ADI"), .type = FieldType::WideString},
        {.name = QStringLiteral("MARKA"), .type = FieldType::WideString},
        {.name = QStringLiteral("NETFIYAT"), .type = FieldType::Float, .displayFormat = kMoney},
        {.name = QStringLiteral("TUTAR"), .type = FieldType::Float, .displayFormat = kMoney},
        {.name = QStringLiteral("SEPET"), .type = FieldType::WideString},
        {.name = QStringLiteral("ACIKLAMA"), .type = FieldType::WideString},
    };
}

GridColumns HizliSiparisKolonlari()
{
    // Each objectName is "hizli" followed by its field name. Columns that can hold long text
    // (SONUC, ADI, SEPET, ACIKLAMA) wrap, and DURUM is drawn from the stock status icon set
    // instead of as a number.
    return {
        {.objectName = "hizliSATIR", .field = "SATIR", .caption = "Satır", .weight = 0, .alignment = kNumberAlignment},
        {.objectName = "hizliKOD", .field = "KOD", .caption = "Girilen Kod", .weight = 3, .alignment = kText},
        {.objectName = "hizliMIKTAR",
         .field = "MIKTAR",
         .caption = "Miktar",
         .weight = 0,
         .alignment = kNumberAlignment},
        {.objectName = "hizliSONUC",
         .field = "SONUC",
         .caption = "Sonuç",
         .weight = 3,
         .alignment = kText,
         .wrap = true},
        {.objectName = "hizliDURUM",
         .field = "DURUM",
         .caption = "Durum",
         .weight = 0,
         .alignment = Qt::AlignCenter,
         .kind = ColumnKind::StatusIcon,
         .iconSet = StatusIconSet::StockStatus},
        {.objectName = "hizliFINISHKOD", .field = "FINISHKOD", .caption = "Parça Kod", .weight = 2, .alignment = kText},
        {.objectName = "hizliADI",
         .field = "ADI",
         .caption = "Açıklama",
         .weight = 4,
         .alignment = kText,
         .wrap = true},
        {.objectName = "hizliMARKA", .field = "MARKA", .caption = "Marka", .weight = 2, .alignment = kText},
        {.objectName = "hizliNETFIYAT",
         .field = "NETFIYAT",
         .caption = "Net Fiyatı",
         .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "hizliTUTAR",
         .field = "TUTAR",
         .caption = "Net Tutar",
         .weight = 2,
         .alignment = kNumberAlignment},
        {.objectName = "hizliSEPET",
         .field = "SEPET",
         .caption = "Sepette",
         .weight = 3,
         .alignment = kText,
         .wrap = true},
        {.objectName = "hizliACIKLAMA",
         .field = "ACIKLAMA",
         .caption = "Not",
         .weight = 4,
         .alignment = kText,
         .wrap = true},
    };
}

} // namespace velkor
