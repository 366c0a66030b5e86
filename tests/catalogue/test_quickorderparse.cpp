// Reading a quick order's lines: pasted text with every separator, CSV files in either encoding,
// and workbooks as Excel writes them.

#include "catalogue/quickorderparse.h"

#include <QTemporaryDir>
#include <QFile>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct Expected
{
    QString code;
    int quantity;
    bool ok;
    QString wholeLine = {};
};

void expectLines(const QList<QuickOrderLine> &got, const QList<Expected> &want, const char *what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << what << " line " << i;
        EXPECT_EQ(got[i].ok(), want[i].ok) << what << " line " << i << ": " << got[i].error.toStdString();
        if (want[i].ok) {
            EXPECT_EQ(got[i].quantity, want[i].quantity) << what << " line " << i;
        }
        EXPECT_EQ(got[i].wholeLine, want[i].wholeLine) << what << " line " << i;
    }
}

TEST(QuickOrderParse, SeparatorsQuantitiesAndBlankLines)
{
    struct Case
    {
        const char *what;
        QString text;
        QList<Expected> lines;
    };
    const QList<Case> cases = {
        {"tab", QStringLiteral("BO-10007\t3"), {{QStringLiteral("BO-10007"), 3, true}}},
        {"semicolon", QStringLiteral("BO-10007;3"), {{QStringLiteral("BO-10007"), 3, true}}},
        {"comma", QStringLiteral("BO-10007,3"), {{QStringLiteral("BO-10007"), 3, true}}},
        {"blank", QStringLiteral("BO-10007 3"), {{QStringLiteral("BO-10007"), 3, true}}},
        {"blanks around", QStringLiteral("   BO-10007 ;  3  "), {{QStringLiteral("BO-10007"), 3, true}}},
        {"missing quantity", QStringLiteral("BO-10007"), {{QStringLiteral("BO-10007"), 1, true}}},
        {"empty quantity field", QStringLiteral("BO-10007;"), {{QStringLiteral("BO-10007"), 1, true}}},
        {"tab wins over blanks", QStringLiteral("7712 345 678\t2"), {{QStringLiteral("7712 345 678"), 2, true}}},
        {"semicolon wins over comma", QStringLiteral("A,B;4"), {{QStringLiteral("A,B"), 4, true}}},
        {"quoted separator", QStringLiteral("\"A;1\";5"), {{QStringLiteral("A;1"), 5, true}}},
        // With blanks only, the last number is the quantity and the whole text is a second reading.
        {"oem with blanks and quantity", QStringLiteral("7712 345 678 4"),
         {{QStringLiteral("7712 345 678"), 4, true, QStringLiteral("7712 345 678 4")}}},
        {"oem with blanks alone", QStringLiteral("7712 345 678"),
         {{QStringLiteral("7712 345"), 678, true, QStringLiteral("7712 345 678")}}},
        {"code ending in a letter", QStringLiteral("5K0 698 A"), {{QStringLiteral("5K0 698 A"), 1, true}}},
        {"whole number with zero decimals", QStringLiteral("X1;3,00\nX2;2.0"),
         {{QStringLiteral("X1"), 3, true}, {QStringLiteral("X2"), 2, true}}},
        {"bad quantities", QStringLiteral("X1;0\nX2;-2\nX3;2,5\nX4;abc\nX5;10001\nX6;1.000\nX7 0"),
         {{QStringLiteral("X1"), 0, false}, {QStringLiteral("X2"), 0, false}, {QStringLiteral("X3"), 0, false},
          {QStringLiteral("X4"), 0, false}, {QStringLiteral("X5"), 0, false}, {QStringLiteral("X6"), 0, false},
          {QStringLiteral("X7"), 0, false}}},
        {"limits", QStringLiteral("X1;1\nX2;10000"), {{QStringLiteral("X1"), 1, true}, {QStringLiteral("X2"), 10000, true}}},
        {"no code", QStringLiteral("X1;1\n;5"), {{QStringLiteral("X1"), 1, true}, {QString(), 0, false}}},
        {"extra column", QStringLiteral("X1;2;9"), {{QStringLiteral("X1"), 0, false}}},
        {"trailing empty columns", QStringLiteral("X1;2;;"), {{QStringLiteral("X1"), 2, true}}},
        {"blank lines and line ends", QStringLiteral("\r\nX1;1\r\n\r\n   \n;;\n\"\"\rX2\t2\n"),
         {{QStringLiteral("X1"), 1, true}, {QStringLiteral("X2"), 2, true}}},
        {"header skipped", QStringLiteral("Parça Kodu;Miktar\nX1;2"), {{QStringLiteral("X1"), 2, true}}},
        {"a first code is no header", QStringLiteral("ABC;2\nX1;2"),
         {{QStringLiteral("ABC"), 2, true}, {QStringLiteral("X1"), 2, true}}},
        {"turkish letters kept", QStringLiteral("şğüİı-12;2\nÇÖ 7"),
         {{QStringLiteral("şğüİı-12"), 2, true}, {QStringLiteral("ÇÖ"), 7, true}}},
    };
    for (const Case &c : cases)
        expectLines(parseQuickOrderText(c.text), c.lines, c.what);
}

TEST(QuickOrderParse, SourceLineNumbersCountBlankLines)
{
    const QList<QuickOrderLine> l = parseQuickOrderText(QStringLiteral("A1\n\nA2;x\n"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].sourceLine, 1);
    EXPECT_EQ(l[1].sourceLine, 3);
    EXPECT_TRUE(l[1].error.contains(QStringLiteral("\"x\""))) << l[1].error.toStdString();
}

TEST(QuickOrderParse, TwoThousandLinePaste)
{
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("KOD-%1\t%2\r\n").arg(i).arg(i % 50 + 1);
    const QList<QuickOrderLine> l = parseQuickOrderText(text);
    ASSERT_EQ(l.size(), 2000);
    EXPECT_EQ(l[1999].code, QStringLiteral("KOD-2000"));
    EXPECT_EQ(l[1999].quantity, 1);
    EXPECT_EQ(l[1999].sourceLine, 2000);
    for (const QuickOrderLine &x : l)
        ASSERT_TRUE(x.ok()) << x.sourceLine;
}

TEST(QuickOrderParse, CsvEncodings)
{
    const QString text = QStringLiteral("Kod;Adet\nŞĞ-1;2\n");
    EXPECT_EQ(decodeQuickOrderCsv(text.toUtf8()), text);
    EXPECT_EQ(decodeQuickOrderCsv(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    // The Turkish Windows code page: Ş is 0xDE, Ğ is 0xD0.
    EXPECT_EQ(decodeQuickOrderCsv(QByteArray("\xDE\xD0-1;2")), QStringLiteral("ŞĞ-1;2"));
}

class QuickOrderFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(QuickOrderFiles, CsvFile)
{
    QFile f(path("liste.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Kod;Adet\r\n\xDE" "A-1;4\r\n\r\nB-2;\r\n");
    f.close();
    QList<QuickOrderLine> lines;
    QString error;
    ASSERT_TRUE(readQuickOrderFile(f.fileName(), lines, error)) << error.toStdString();
    expectLines(lines, {{QStringLiteral("ŞA-1"), 4, true}, {QStringLiteral("B-2"), 1, true}}, "csv");
}

TEST_F(QuickOrderFiles, Workbook)
{
    const QByteArray name = path("liste.xlsx").toLocal8Bit();
    lxw_workbook *wb = workbook_new(name.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sipariş");
    worksheet_write_string(ws, 0, 0, "Parça Kodu", nullptr);
    worksheet_write_string(ws, 0, 1, "Adet", nullptr);
    worksheet_write_string(ws, 1, 0, "İŞ-10007", nullptr);
    worksheet_write_number(ws, 1, 1, 3, nullptr);
    // Row 3 is left empty; a code that is a number, a missing and a fractional quantity follow.
    worksheet_write_number(ws, 3, 0, 8690000000017, nullptr);
    worksheet_write_string(ws, 4, 0, "7712 345 678", nullptr);
    worksheet_write_string(ws, 5, 0, "X-1", nullptr);
    worksheet_write_number(ws, 5, 1, 2.5, nullptr);
    worksheet_write_string(ws, 6, 1, "5", nullptr); // a quantity without a code
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    QList<QuickOrderLine> lines;
    QString error;
    ASSERT_TRUE(readQuickOrderFile(path("liste.xlsx"), lines, error)) << error.toStdString();
    expectLines(lines,
                {{QStringLiteral("İŞ-10007"), 3, true},
                 {QStringLiteral("8690000000017"), 1, true},
                 {QStringLiteral("7712 345 678"), 1, true},
                 {QStringLiteral("X-1"), 0, false},
                 {QString(), 0, false}},
                "xlsx");
    EXPECT_EQ(lines[1].sourceLine, 4);
}

TEST_F(QuickOrderFiles, UnreadableFilesSayWhy)
{
    QList<QuickOrderLine> lines;
    QString error;
    EXPECT_FALSE(readQuickOrderFile(path("yok.csv"), lines, error));
    EXPECT_FALSE(error.isEmpty());

    QFile f(path("bozuk.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bu bir çalışma kitabı değil");
    f.close();
    error.clear();
    EXPECT_FALSE(readQuickOrderFile(f.fileName(), lines, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace velkor
