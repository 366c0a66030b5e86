// The account screens' arithmetic: the statement's running balance, which window a movement type
// opens, the order totals and the seller's note under our note.
#include "account/orderdetail.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "account/ordertotals.h"
#include "account/statementbalance.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace velkor {
namespace {

// A statement of BORC/ALACAK pairs (nullopt: an empty value), with BAKIYE and D as the server
// sends them (stale values the client must overwrite).
std::shared_ptr<LocalTable> statement(const QList<std::pair<std::optional<double>, std::optional<double>>> &lines)
{
    // Each row has TURADI "Fatura", BAKIYE 999 and D "X", so a check passes only if the
    // calculation overwrites them; a nullopt amount becomes a null QVariant.
    auto table = std::make_shared<LocalTable>(QStringLiteral("EKSTRE"));
    LocalTable &t = *table;
    t.define({{QStringLiteral("TURADI"), FieldType::WideString, 50},
              {QStringLiteral("BORC"), FieldType::Float},
              {QStringLiteral("ALACAK"), FieldType::Float},
              {QStringLiteral("BAKIYE"), FieldType::Float},
              {QStringLiteral("D"), FieldType::WideString, 1}});
    for (const auto &[borc, alacak] : lines)
        t.appendRow({QStringLiteral("Fatura"), borc ? QVariant(*borc) : QVariant(),
                     alacak ? QVariant(*alacak) : QVariant(), 999.0, QStringLiteral("X")});
    return table;
}

// Reads BAKIYE row by row for comparison as a list.
QList<double> balances(const LocalTable &t)
{
    QList<double> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.realValue(r, t.fieldIndex(QStringLiteral("BAKIYE")));
    return out;
}

// Reads the side letter D row by row.
QStringList sides(const LocalTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.textValue(r, t.fieldIndex(QStringLiteral("D")));
    return out;
}

TEST(EkstreBakiyeHesapla, CarriesTheBalanceWithItsSide)
{
    // Traced: debt 100 gives 100 "B"; credit 250 gives -150 "A"; debt 150 gives 0 " ". A positive
    // balance is B, a negative one A and zero a blank; the current row ends at 0.
    const auto tTable = statement({{100.0, 0.0}, {0.0, 250.0}, {150.0, 0.0}});
    LocalTable &t = *tTable;
    ASSERT_TRUE(EkstreBakiyeHesapla(t));
    EXPECT_EQ(balances(t), (QList<double>{100.0, -150.0, 0.0}));
    EXPECT_EQ(sides(t), (QStringList{"B", "A", " "}));
    EXPECT_EQ(t.currentRow(), 0);
}

TEST(EkstreBakiyeHesapla, KeepsFullPrecisionAndCountsEmptyAmountsAsZero)
{
    // Rounding each step to two decimals would give 0.00, 0.01, 0.01.
    const auto tTable = statement({{0.004, 0.0}, {0.004, std::nullopt}, {std::nullopt, std::nullopt}, {0.004, 0.0}});
    LocalTable &t = *tTable;
    ASSERT_TRUE(EkstreBakiyeHesapla(t));
    const QList<double> b = balances(t);
    // Sums are kept unrounded: 0.004, then 0.008 (the empty credit counts as 0), 0.008 again (both
    // empty), then 0.012.
    EXPECT_DOUBLE_EQ(b[0], 0.004);
    EXPECT_DOUBLE_EQ(b[1], 0.008);
    EXPECT_DOUBLE_EQ(b[2], 0.008);
    EXPECT_DOUBLE_EQ(b[3], 0.012);
    // The side is that of the balance as shown: 0.004 shows 0,00.
    EXPECT_EQ(sides(t), (QStringList{" ", "B", "B", "B"}));
}

TEST(EkstreBakiyeHesapla, RecomputesFromZeroAndLeavesOtherTablesAlone)
{
    const auto tTable = statement({{10.0, 0.0}});
    LocalTable &t = *tTable;
    // A second run still gives 10 rather than 20, so each run starts from zero instead of the
    // stored BAKIYE.
    ASSERT_TRUE(EkstreBakiyeHesapla(t));
    ASSERT_TRUE(EkstreBakiyeHesapla(t));
    EXPECT_EQ(balances(t), QList<double>{10.0});

    const auto emptyTable = statement({});
    LocalTable &empty = *emptyTable;
    // A defined table with no rows is still accepted.
    EXPECT_TRUE(EkstreBakiyeHesapla(empty));

    LocalTable closed;
    // A table never defined is refused.
    EXPECT_FALSE(EkstreBakiyeHesapla(closed));

    LocalTable noBalance;
    // A table without BAKIYE is refused even though it has amounts.
    noBalance.define({{QStringLiteral("BORC"), FieldType::Float}, {QStringLiteral("ALACAK"), FieldType::Float}});
    noBalance.appendRow({1.0, 0.0});
    EXPECT_FALSE(EkstreBakiyeHesapla(noBalance));
}

TEST(HareketTuruBul, MatchesCollectionsExactlyAndInvoicesBySubstring)
{
    // Collection names must match "Tahsilat" or "Tediye" exactly, case and spaces included; an
    // invoice needs "Fatura" as a case-sensitive substring.
    const struct
    {
        const char *name;
        int expected;
    } cases[] = {
        {"Tahsilat", TahsilatTuru},
        {"Tediye", TahsilatTuru},
        {"tahsilat", DetaySiz},
        {"TEDIYE", DetaySiz},
        {"Tahsilat ", DetaySiz},
        {" Tediye", DetaySiz},
        {"Tahsilat Faturası", FaturaTuru}, // extra characters: no collection, but it names an invoice
        {"Fatura", FaturaTuru},
        {"Satış Faturası", FaturaTuru},
        {"İadeFaturaX", FaturaTuru},
        {"fatura", DetaySiz},
        {"FATURA", DetaySiz},
        {"Virman", DetaySiz},
        {"", DetaySiz},
    };
    // Names are read as UTF-8 so the Turkish letters arrive intact.
    for (const auto &c : cases)
        EXPECT_EQ(HareketTuruBul(QString::fromUtf8(c.name)), c.expected) << c.name;
}

using Amount = std::optional<double>;

// Order lines of TUTAR, INDIRIMTUTAR and VERGITUTARI (nullopt: an empty value).
std::shared_ptr<LocalTable> orderLines(const QList<std::tuple<Amount, Amount, Amount>> &lines)
{
    auto table = std::make_shared<LocalTable>(QStringLiteral("sepet"));
    LocalTable &t = *table;
    t.define({{QStringLiteral("TUTAR"), FieldType::Float},
              {QStringLiteral("INDIRIMTUTAR"), FieldType::Float},
              {QStringLiteral("VERGITUTARI"), FieldType::Float}});
    // nullopt becomes a null QVariant, the empty value the totals must count as 0.
    auto v = [](Amount a) { return a ? QVariant(*a) : QVariant(); };
    for (const auto &[tutar, indirim, vergi] : lines)
        t.appendRow({v(tutar), v(indirim), v(vergi)});
    return table;
}

TEST(SiparisToplamlari, RoundsAfterEveryLineAndTakesTheTaxFromTheLines)
{
    const struct
    {
        const char *what;
        std::shared_ptr<LocalTable> lines;
        double toplam, indirim, ara, vergi, genel;
    } cases[] = {
        {"three lines of 0.125", orderLines({{0.125, 0.0, 0.03}, {0.125, 0.0, 0.03}, {0.125, 0.0, 0.03}}), 0.39, 0.0,
         0.39, 0.09, 0.48},
        {"100 less 10 at 20 %", orderLines({{60.0, 4.0, 11.2}, {40.0, 6.0, 6.8}}), 100.0, 10.0, 90.0, 18.0, 108.0},
        // Lines at 10 % pay 10 %, not the 20 % of the net.
        {"lines at 10 %", orderLines({{100.0, 0.0, 10.0}, {50.0, 5.0, 4.5}}), 150.0, 5.0, 145.0, 14.5, 159.5},
        {"no lines", orderLines({}), 0, 0, 0, 0, 0},
        {"empty amounts count as 0", orderLines({{std::nullopt, 1.0, 0.5}, {5.0, std::nullopt, std::nullopt}}), 5.0,
         1.0, 4.0, 0.5, 4.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Traced: three lines of 0.125 each rounded to 0.13 give 0.39 (adding first would give
        // 0.375); tax is the sum of the lines' VERGITUTARI, 0.09, so the grand total is 0.48.
        // Likewise 60+40 = 100, discounts 4+6 = 10, net 90, tax 11.2+6.8 = 18, grand 108. Lines at
        // 10 % give tax 14.5, not 20 % of 145.
        const SiparisToplamlari s = SiparisToplamlariHesapla(*c.lines);
        EXPECT_DOUBLE_EQ(s.toplam, c.toplam);
        EXPECT_DOUBLE_EQ(s.indirim, c.indirim);
        EXPECT_DOUBLE_EQ(s.ara, c.ara);
        EXPECT_DOUBLE_EQ(s.vergi, c.vergi);
        EXPECT_DOUBLE_EQ(s.genel, c.genel);
    }
}

TEST(SiparisToplamlari, GrandTotalShowsTwoDigitsBeforeTheSeparator)
{
    // The C locale fixes '.' as the decimal point and ',' as the group separator.
    const QLocale c = QLocale::c();
    // Values under 10 get a leading zero; larger ones are unchanged, and thousands are grouped.
    EXPECT_EQ(formatNumber(5.0, QString::fromLatin1(kMoneyPatternTwoDigits), c), QStringLiteral("05.00"));
    EXPECT_EQ(formatNumber(0.0, QString::fromLatin1(kMoneyPatternTwoDigits), c), QStringLiteral("00.00"));
    EXPECT_EQ(formatNumber(108.0, QString::fromLatin1(kMoneyPatternTwoDigits), c), QStringLiteral("108.00"));
    EXPECT_EQ(formatNumber(1234.5, QString::fromLatin1(kMoneyPatternTwoDigits), c), QStringLiteral("1,234.50"));
}

TEST(AlaninNotu, AddsTheSellerNoteOnlyWhenItIsMoreThanBlanks)
{
    TSiparisDipAyrinti d = TSiparisDipAyrinti::Create();
    // The CRLF in our note comes out as a single LF below.
    d.setBizimMesaj(QStringLiteral("Hazırlanıyor\r\nYarın kargoda"));

    // A note of only blanks adds nothing.
    d.setSaticiNotu(QStringLiteral("   "));
    EXPECT_EQ(AlaninNotu(d), QStringLiteral("Hazırlanıyor\nYarın kargoda"));

    // A real seller note follows a dashed line and the "Satıcı Notu:" heading, with its own
    // leading and trailing spaces kept.
    d.setSaticiNotu(QStringLiteral("  Ödeme sonrası sevk "));
    EXPECT_EQ(AlaninNotu(d),
              QStringLiteral("Hazırlanıyor\nYarın kargoda\n----------------------\nSatıcı Notu:\n"
                             "  Ödeme sonrası sevk "));

    d.setBizimMesaj(QString());
    // With our note empty, only three newline-separated parts remain.
    EXPECT_EQ(AlaninNotu(d).split(QLatin1Char('\n')).size(), 3);
}

} // namespace
} // namespace velkor
