// The search text fix and the facts shown for the focused customer.
#include "account/customerdetailgroup.h"
#include "account/searchtext.h"
#include "common/localtable.h"

#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(SearchText, OnlyDotlessIChanges)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("kadıköy"), QStringLiteral("kadiköy")},
        {QStringLiteral("ııı"), QStringLiteral("iii")},
        {QStringLiteral("IŞIK İĞNE ığdır"), QStringLiteral("IŞIK İĞNE iğdir")},
        {QStringLiteral("  ı  "), QStringLiteral("  i  ")},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(IHarfiDuzelt(in), out) << in.toStdString();
}

// Uses a Turkish locale so numbers are formatted with Turkish separators, and puts the previous
// locale back in TearDown. The table has 18 string fields, then balance, payment term and
// discount, and row() fills them in that order.
class CustomerDetail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QList<LocalField> fields;
        for (const char *name :
             {"CARIKOD", "CARIADI", "YETKILI", "OZELKOD", "ANAGRUP", "ALTGRUP", "ADRES1", "ADRES2", "ILCE", "IL",
              "VERGIDAIRESI", "VERGINO", "TEL1", "TEL2", "FAX1", "FAX2", "GSM", "DURUM"})
            fields << field(name, FieldType::WideString);
        fields << field("TLBAKIYE", FieldType::Float) << field("VADE", FieldType::Integer)
               << field("INDIRIM", FieldType::Float);
        table.define(fields); // no EMAIL column at all
    }
    static LocalField field(const char *name, FieldType type)
    {
        LocalField f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        return f;
    }
    void TearDown() override { QLocale::setDefault(m_oldLocale); }

    // Only the balance, district and province vary. An empty QVariant stands for a null field.
    QVariantList row(const QVariant &bakiye, const QVariant &ilce, const QVariant &il)
    {
        return {QStringLiteral("120.01.004"),
                QStringLiteral("KARADENİZ OTO PARÇA"),
                QStringLiteral("Yetkili 4"),
                QString(),
                QStringLiteral("BAYİ"),
                QStringLiteral("TOPTAN"),
                QStringLiteral("Sanayi Sitesi 4. Blok"),
                QVariant(),
                ilce,
                il,
                QStringLiteral("Ortahisar V.D."),
                QStringLiteral("1000031676"),
                QStringLiteral("0462 555 13 23"),
                QVariant(),
                QStringLiteral("0462 555 13 99"),
                QVariant(),
                QStringLiteral("0532 600 13 33"),
                QStringLiteral("Borçlu"),
                bakiye,
                45,
                12.5};
    }

    // Returns a label's text by name. A missing label fails the test but returns empty text, so
    // the remaining checks still run.
    static QString textOf(const QList<std::pair<QString, QString>> &texts, const char *label)
    {
        for (const auto &[name, text] : texts)
            if (name == QLatin1String(label))
                return text;
        ADD_FAILURE() << "no label " << label;
        return {};
    }

    LocalTable table;
    QLocale m_oldLocale;
};

TEST_F(CustomerDetail, LabelsShowTheRowsValuesAsText)
{
    table.appendRow(row(1234567.5, QStringLiteral("Ortahisar"), QStringLiteral("Trabzon")));
    table.appendRow(row(QVariant(), QVariant(), QStringLiteral("Rize")));
    const auto first = CariBilgiMetinleri(table, 0);
    // 19 texts, one for each label in the group.
    ASSERT_EQ(first.size(), 19);

    const std::pair<const char *, QString> expected[] = {
        {"carikod", QStringLiteral("120.01.004")},
        {"cariadi", QStringLiteral("KARADENİZ OTO PARÇA")},
        {"ozelkod", QString()},
        {"adres2", QString()},
        {"ilce", QStringLiteral("Ortahisar/Trabzon")},
        {"vergi", QStringLiteral("Ortahisar V.D./1000031676")},
        {"telefon1", QStringLiteral("0462 555 13 23")},
        {"fax1", QStringLiteral("0462 555 13 99")},
        {"fax2", QString()},
        {"email", QString()},
        {"bakiye", QStringLiteral("1.234.567,50 Borçlu")},
        {"vade", QStringLiteral("45")},
        {"indirim", QStringLiteral("12,5")},
    };
    for (const auto &[label, text] : expected)
        EXPECT_EQ(textOf(first, label), text) << label;

    const auto second = CariBilgiMetinleri(table, 1);
    // A null district still leaves the "/" before the province, and a null balance leaves only the
    // space before the status.
    EXPECT_EQ(textOf(second, "ilce"), QStringLiteral("/Rize"));
    EXPECT_EQ(textOf(second, "bakiye"), QStringLiteral(" Borçlu"));
    // A row past the end, or a negative row, gives no texts at all.
    EXPECT_TRUE(CariBilgiMetinleri(table, 2).isEmpty());
    EXPECT_TRUE(CariBilgiMetinleri(table, -1).isEmpty());

    // The group puts each text on the label of that name.
    CariBilgileriGrubu group;
    EXPECT_EQ(group.title(), QStringLiteral("Cari Bilgileri"));
    group.Doldur(table, 0);
    // Doldur puts each text from CariBilgiMetinleri on the group's label of the same name.
    for (const auto &[name, text] : first) {
        QLabel *label = group.deger(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), text) << name.toStdString();
    }
    EXPECT_TRUE(group.deger(QStringLiteral("bakiye"))->alignment() & Qt::AlignRight);
}

} // namespace
} // namespace velkor
