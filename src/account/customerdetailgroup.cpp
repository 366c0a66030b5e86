/*
 * Builds and fills the customer facts group box. CariBilgiMetinleri turns one row of a LocalTable
 * into (label object name, text) pairs. It reads each field through alanMetni and joins a few
 * fields into one line. The CariBilgileriGrubu constructor creates one value label per name under
 * bold captions and keeps them in m_degerler. Doldur then matches each pair to a label by object
 * name through deger. The pairs and the labels are tied only by these name strings, so a name
 * present on one side but not the other is simply skipped.
 */
#include "account/customerdetailgroup.h"

#include "common/localtable.h"
#include "common/numbers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

namespace velkor {

namespace {

// A field's value as plain text: numbers without grouping, in the locale's decimal form.
QString alanMetni(const LocalTable &table, int row, const char *field)
{
    // A field absent from the table (index below zero) and a null cell both give an empty string,
    // so callers never check fields themselves.
    const int column = table.fieldIndex(QString::fromLatin1(field));
    if (column < 0 || table.isNull(row, column))
        return {};
    // The storage kind picks the form: reals go through the locale, dates and times through the
    // table's display text, and bytes give nothing. Every other kind is the raw text.
    switch (table.storage(column)) {
    case StorageKind::Real: {
        QLocale locale;
        // Without grouping, 12345.5 reads "12345,5" in a comma-decimal locale rather than
        // "12.345,5". FloatingPointShortest with 'g' keeps the fewest digits that read back to the
        // same value, so 0.1 stays "0.1".
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(table.realValue(row, column), 'g', QLocale::FloatingPointShortest);
    }
    case StorageKind::Date:
    case StorageKind::Time:
    case StorageKind::DateTime:
        return table.displayText(row, column);
    case StorageKind::Bytes:
        return {};
    default:
        return table.textValue(row, column);
    }
}

// The balance line is TLBAKIYE in the money pattern, a blank, then DURUM. A missing or null
// balance still leaves the blank in front of DURUM.
QString bakiyeMetni(const LocalTable &table, int row)
{
    const int column = table.fieldIndex(QStringLiteral("TLBAKIYE"));
    QString bakiye;
    if (column >= 0 && !table.isNull(row, column))
        bakiye = formatNumber(table.realValue(row, column), QString::fromLatin1(kMoneyPattern));
    return bakiye + QLatin1Char(' ') + alanMetni(table, row, "DURUM");
}

} // namespace

QList<std::pair<QString, QString>> CariBilgiMetinleri(const LocalTable &table, int row)
{
    // An out-of-range row, such as -1 for an empty table, gives an empty list, so Doldur changes
    // no label and the previous customer's texts stay.
    if (row < 0 || row >= table.rowCount())
        return {};
    // f captures table and row by reference and is used only inside this return statement, so both
    // stay valid.
    auto f = [&](const char *field) { return alanMetni(table, row, field); };
    // The slash is kept even when both joined fields are empty, so an empty row shows "/" for ilce
    // and vergi.
    const QString slash = QStringLiteral("/");
    return {
        {QStringLiteral("carikod"), f("CARIKOD")},
        {QStringLiteral("cariadi"), f("CARIADI")},
        {QStringLiteral("yetkili"), f("YETKILI")},
        {QStringLiteral("ozelkod"), f("OZELKOD")},
        {QStringLiteral("anagrup"), f("ANAGRUP")},
        {QStringLiteral("altgrup"), f("ALTGRUP")},
        {QStringLiteral("adres1"), f("ADRES1")},
        {QStringLiteral("adres2"), f("ADRES2")},
        {QStringLiteral("ilce"), f("ILCE") + slash + f("IL")},
        {QStringLiteral("vergi"), f("VERGIDAIRESI") + slash + f("VERGINO")},
        {QStringLiteral("telefon1"), f("TEL1")},
        {QStringLiteral("telefon2"), f("TEL2")},
        {QStringLiteral("fax1"), f("FAX1")},
        {QStringLiteral("fax2"), f("FAX2")},
        {QStringLiteral("gsm"), f("GSM")},
        {QStringLiteral("email"), f("EMAIL")},
        {QStringLiteral("bakiye"), bakiyeMetni(table, row)},
        {QStringLiteral("vade"), f("VADE")},
        {QStringLiteral("indirim"), f("INDIRIM")},
    };
}

CariBilgileriGrubu::CariBilgileriGrubu(QWidget *parent)
    : QGroupBox(QStringLiteral("Cari Bilgileri"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    // Column 1 takes all the spare width, so long values wrap there instead of widening the
    // captions.
    grid->setColumnStretch(1, 1);

    // Caption, then the value labels it stands for (several lines for address, phone and fax).
    const QList<std::pair<QString, QStringList>> rows = {
        {QStringLiteral("CariKod:"), {QStringLiteral("carikod")}},
        {QStringLiteral("Cari Adı:"), {QStringLiteral("cariadi")}},
        {QStringLiteral("Yetkili:"), {QStringLiteral("yetkili")}},
        {QStringLiteral("Özel Kod:"), {QStringLiteral("ozelkod")}},
        {QStringLiteral("Ana Grup:"), {QStringLiteral("anagrup")}},
        {QStringLiteral("Alt Grup:"), {QStringLiteral("altgrup")}},
        {QStringLiteral("Adres:"), {QStringLiteral("adres1"), QStringLiteral("adres2"), QStringLiteral("ilce")}},
        {QStringLiteral("Vergi D.:"), {QStringLiteral("vergi")}},
        {QStringLiteral("Telefon:"), {QStringLiteral("telefon1"), QStringLiteral("telefon2")}},
        {QStringLiteral("Fax:"), {QStringLiteral("fax1"), QStringLiteral("fax2")}},
        {QStringLiteral("Gsm:"), {QStringLiteral("gsm")}},
        {QStringLiteral("E-mail:"), {QStringLiteral("email")}},
        {QStringLiteral("İndirim %:"), {QStringLiteral("indirim")}},
        {QStringLiteral("Vade (Gün):"), {QStringLiteral("vade")}},
        {QStringLiteral("Bakiye:"), {QStringLiteral("bakiye")}},
    };
    // line counts grid rows, not captions: "Adres:" has three names, so it spans three rows and
    // its caption sits only in the first, aligned to the top.
    int line = 0;
    for (const auto &[caption, names] : rows) {
        auto *captionLabel = new QLabel(caption, this);
        QFont bold = captionLabel->font();
        bold.setBold(true);
        captionLabel->setFont(bold);
        grid->addWidget(captionLabel, line, 0, Qt::AlignLeft | Qt::AlignTop);
        for (const QString &name : names) {
            auto *value = new QLabel(this);
            value->setObjectName(name);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value->setTextFormat(Qt::PlainText);
            // Only the balance is right aligned.
            if (name == QStringLiteral("bakiye"))
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // line advances once per value label, so after the loop it is one past the last used
            // row.
            grid->addWidget(value, line++, 1);
            m_degerler.append(value);
        }
    }
    // That empty row after the last one takes all the spare height, keeping the labels packed at
    // the top.
    grid->setRowStretch(line, 1);
}

// A text whose name has no label is ignored, and a label with no matching text keeps its old text.
void CariBilgileriGrubu::Doldur(const LocalTable &table, int row)
{
    for (const auto &[name, text] : CariBilgiMetinleri(table, row))
        if (QLabel *label = deger(name))
            label->setText(text);
}

// A linear search over the labels made by the constructor; the first one with this object name
// wins.
QLabel *CariBilgileriGrubu::deger(const QString &name) const
{
    for (QLabel *label : m_degerler)
        if (label->objectName() == name)
            return label;
    return nullptr;
}

} // namespace velkor
