// Reading a quick order's lines: pasted text with every separator, CSV files in either encoding,
// and workbooks as Excel writes them.

#include "catalogue/quickorderparse.h"
#include "common/xlsxread.h"

#include "rawworkbook.h"

#include <QTemporaryDir>
#include <QFile>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// One wanted parse result. quantity is only checked when ok is true, so the zeros given for
// failing lines are placeholders. wholeLine defaults to empty, so a line the parser gave no second
// reading must carry an empty one.
struct Expected
{
    QString code;
    int quantity;
    bool ok;
    QString wholeLine = {};
};

// Compares the parsed lines to the wanted ones by position. The size assertion comes first so the
// indexing below stays in range. A failed ASSERT_EQ leaves only this helper, and the calling test
// carries on.
void expectLines(const QList<QuickOrderLine> &got, const QList<Expected> &want, const char *what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (qsizetype i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << what << " line " << i;
        // The parser's own error text is printed so a wrong ok value shows why the line was
        // refused.
        EXPECT_EQ(got[i].ok(), want[i].ok) << what << " line " << i << ": " << got[i].error.toStdString();
        if (want[i].ok) {
            EXPECT_EQ(got[i].quantity, want[i].quantity) << what << " line " << i;
        }
        // Checked for every line, so an unexpected second reading fails as surely as a missing
        // one.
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
    // Together, "limits" and "bad quantities" fix the accepted range at 1 to 10000. 10001, 0 and
    // negatives fail, and so does any fraction other than a zero one; 3,00 and 2.0 pass. 1.000 is
    // also refused, not read as a thousand.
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
        {"oem with blanks and quantity",
         QStringLiteral("7712 345 678 4"),
         {{QStringLiteral("7712 345 678"), 4, true, QStringLiteral("7712 345 678 4")}}},
        {"oem with blanks alone",
         QStringLiteral("7712 345 678"),
         {{QStringLiteral("7712 345"), 678, true, QStringLiteral("7712 345 678")}}},
        {"code ending in a letter", QStringLiteral("5K0 698 A"), {{QStringLiteral("5K0 698 A"), 1, true}}},
        {"whole number with zero decimals",
         QStringLiteral("X1;3,00\nX2;2.0"),
         {{QStringLiteral("X1"), 3, true}, {QStringLiteral("X2"), 2, true}}},
        {"bad quantities",
         QStringLiteral("X1;0\nX2;-2\nX3;2,5\nX4;abc\nX5;10001\nX6;1.000\nX7 0"),
         {{QStringLiteral("X1"), 0, false},
          {QStringLiteral("X2"), 0, false},
          {QStringLiteral("X3"), 0, false},
          {QStringLiteral("X4"), 0, false},
          {QStringLiteral("X5"), 0, false},
          {QStringLiteral("X6"), 0, false},
          {QStringLiteral("X7"), 0, false}}},
        {"limits",
         QStringLiteral("X1;1\nX2;10000"),
         {{QStringLiteral("X1"), 1, true}, {QStringLiteral("X2"), 10000, true}}},
        {"no code", QStringLiteral("X1;1\n;5"), {{QStringLiteral("X1"), 1, true}, {QString(), 0, false}}},
        {"extra column", QStringLiteral("X1;2;9"), {{QStringLiteral("X1"), 0, false}}},
        {"trailing empty columns", QStringLiteral("X1;2;;"), {{QStringLiteral("X1"), 2, true}}},
        {"blank lines and line ends",
         QStringLiteral("\r\nX1;1\r\n\r\n   \n;;\n\"\"\rX2\t2\n"),
         {{QStringLiteral("X1"), 1, true}, {QStringLiteral("X2"), 2, true}}},
        {"header skipped", QStringLiteral("Parça Kodu;Miktar\nX1;2"), {{QStringLiteral("X1"), 2, true}}},
        {"a first code is no header",
         QStringLiteral("ABC;2\nX1;2"),
         {{QStringLiteral("ABC"), 2, true}, {QStringLiteral("X1"), 2, true}}},
        {"turkish letters kept",
         QStringLiteral("şğüİı-12;2\nÇÖ 7"),
         {{QStringLiteral("şğüİı-12"), 2, true}, {QStringLiteral("ÇÖ"), 7, true}}},
    };
    // A case's name goes into every failure message, so one bad row of the table can be found
    // directly.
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
    // The quantity is i % 50 + 1, so the 2000th line gets 2000 % 50 + 1 = 1, which is what the
    // checks below expect.
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("KOD-%1\t%2\r\n").arg(i).arg(i % 50 + 1);
    const QList<QuickOrderLine> l = parseQuickOrderText(text);
    ASSERT_EQ(l.size(), 2000);
    EXPECT_EQ(l[1999].code, QStringLiteral("KOD-2000"));
    EXPECT_EQ(l[1999].quantity, 1);
    EXPECT_EQ(l[1999].sourceLine, 2000);
    // ASSERT stops at the first failing line instead of reporting up to 2000 failures.
    for (const QuickOrderLine &x : l)
        ASSERT_TRUE(x.ok()) << x.sourceLine;
}

TEST(QuickOrderParse, CsvEncodings)
{
    const QString text = QStringLiteral("Kod;Adet\nŞĞ-1;2\n");
    EXPECT_EQ(decodeQuickOrderCsv(text.toUtf8()), text);
    // A leading UTF-8 byte order mark is expected to be dropped, not kept as a character of the
    // first code.
    EXPECT_EQ(decodeQuickOrderCsv(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    // The Turkish Windows code page: Ş is 0xDE, Ğ is 0xD0.
    EXPECT_EQ(decodeQuickOrderCsv(QByteArray("\xDE\xD0-1;2")), QStringLiteral("ŞĞ-1;2"));
}

class QuickOrderFiles : public ::testing::Test
{
protected:
    // gtest builds a new fixture for every test, so each test writes into its own empty directory.
    // QTemporaryDir deletes it again on destruction.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(QuickOrderFiles, CsvFile)
{
    QFile f(path("liste.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after \xDE because a hex escape would otherwise swallow the following
    // A. That byte is in the Windows code page and not in UTF-8, so the test expects it to read
    // back as ŞA-1. The blank line is dropped, and B-2 with an empty quantity gets 1.
    f.write("Kod;Adet\r\n\xDE"
            "A-1;4\r\n\r\nB-2;\r\n");
    f.close();
    QList<QuickOrderLine> lines;
    QString error;
    ASSERT_TRUE(readQuickOrderFile(f.fileName(), lines, error)) << error.toStdString();
    // The header row Kod;Adet yields no line.
    expectLines(lines, {{QStringLiteral("ŞA-1"), 4, true}, {QStringLiteral("B-2"), 1, true}}, "csv");
}

TEST_F(QuickOrderFiles, Workbook)
{
    // libxlsxwriter takes a char path, so the Qt path is converted to the local 8-bit encoding
    // first.
    const QByteArray name = path("liste.xlsx").toLocal8Bit();
    lxw_workbook *wb = workbook_new(name.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sipariş");
    worksheet_write_string(ws, 0, 0, "Parça Kodu", nullptr);
    worksheet_write_string(ws, 0, 1, "Adet", nullptr);
    worksheet_write_string(ws, 1, 0, "İŞ-10007", nullptr);
    worksheet_write_number(ws, 1, 1, 3, nullptr);
    // Row 3 is left empty; a code that is a number, a missing and a fractional quantity follow.
    worksheet_write_number(ws, 3, 0, 8690000000017, nullptr);
    // Unlike pasted text, a cell is one field, so blanks inside it are not split. The line gets
    // quantity 1 and no second reading.
    worksheet_write_string(ws, 4, 0, "7712 345 678", nullptr);
    worksheet_write_string(ws, 5, 0, "X-1", nullptr);
    // A fractional quantity in a numeric cell is refused just like 2,5 in text.
    worksheet_write_number(ws, 5, 1, 2.5, nullptr);
    worksheet_write_string(ws, 6, 1, "5", nullptr); // a quantity without a code
    // The file only exists on disk once the workbook is closed.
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
    // sourceLine is the 1-based sheet row: row index 3 becomes 4, and the skipped empty row still
    // counts.
    EXPECT_EQ(lines[1].sourceLine, 4);
}

TEST_F(QuickOrderFiles, UnreadableFilesSayWhy)
{
    QList<QuickOrderLine> lines;
    QString error;
    // The file was never created, so the read must fail and say why.
    EXPECT_FALSE(readQuickOrderFile(path("yok.csv"), lines, error));
    EXPECT_FALSE(error.isEmpty());

    QFile f(path("bozuk.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes are no zip archive, so opening them as a workbook must fail.
    f.write("bu bir çalışma kitabı değil");
    f.close();
    // Cleared so the check below reflects only the second call.
    error.clear();
    EXPECT_FALSE(readQuickOrderFile(f.fileName(), lines, error));
    EXPECT_FALSE(error.isEmpty());
}

// Workbooks made to exhaust the reader: each ends with the lines it holds or a clear message, and
// what the read kept stays within the quick order's limits whatever the file claims.
TEST_F(QuickOrderFiles, HostileWorkbooksStayWithinTheLimits)
{
    using test::RawWorkbook;
    // Builds a sheet body writer that emits rows 1..count through row. [=] copies the
    // std::function, so the returned writer outlives the argument.
    const auto rowsOf = [](int count, const std::function<QByteArray(int)> &row) {
        return [=](const RawWorkbook::Sink &out) {
            for (int r = 1; r <= count; ++r)
                out(row(r));
        };
    };
    // Writes count shared strings. Indices 0 to 9 and the last one are distinct codes, and every
    // other entry is filler.
    const auto strings = [](int count) {
        return [=](const RawWorkbook::Sink &out) {
            // A few codes at the ends, filler between them.
            for (int i = 0; i < count; ++i)
                out(i < 10 || i == count - 1 ? "<si><t>K-" + QByteArray::number(i) + "</t></si>"
                                             : QByteArray("<si><t>x</t></si>"));
        };
    };
    // A workbook recipe with what the read should end in, plus upper bounds on the reader's
    // counters.
    const struct Case
    {
        const char *what;
        std::function<void(RawWorkbook &)> make;
        int lines; // lines read; -1: refused
        bool truncated;
        const char *message; // part of the refusal
        // Upper bound on XlsxSheet::cellsKept for the limited reread below.
        qint64 maxCellsKept;
        // Upper bound on XlsxSheet::sharedStringsRead. It shows how far into the string table the
        // reader had to go.
        qint64 maxStringsRead;
    } cases[] = {
        {"a cell at XFD in each of 2,000 rows",
         [&](RawWorkbook &w) {
             // XFD is Excel's last column, far beyond kQuickOrderMaxColumns. The expectation is
             // zero lines and zero cells kept, not 2,000 empty rows.
             w.sheet(rowsOf(2000, [](int r) {
                 return "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                     "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
             }));
         },
         0, false, "", 0, 0},
        {"a code in A and a cell at XFD in each of 200,000 rows",
         [&](RawWorkbook &w) {
             // Each row's A cell holds its row number as the code. The read is cut at
             // kQuickOrderMaxLines with truncated set, and the far cells must not be kept.
             w.sheet(rowsOf(200000, [](int r) {
                 const QByteArray n = QByteArray::number(r);
                 return "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"XFD" + n +
                     "\"><v>1</v></c></row>";
             }));
         },
         kQuickOrderMaxLines, true, "", kQuickOrderMaxLines, 0},
        {"3,500,000 shared strings, the first two used",
         [&](RawWorkbook &w) {
             // Rows 1 and 2 use string indices 0 and 1. At most two strings may be read, so the
             // huge remainder of the table is not consumed.
             w.sheet(rowsOf(2, [](int r) {
                 return "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>" + QByteArray::number(r - 1) +
                     "</v></c></row>";
             }));
             w.sharedStrings(strings(3500000));
         },
         2, false, "", 2, 2},
        {"1,500,000 shared strings, the last one used",
         [&](RawWorkbook &w) {
             // The used index is the table's last. All 1,500,000 strings are read, yet only one is
             // kept.
             w.sheet([](const RawWorkbook::Sink &out) { out("<row><c t=\"s\"><v>1499999</v></c></row>"); });
             w.sharedStrings(strings(1500000));
         },
         1, false, "", 1, 1500000},
        {"3,500,000 shared strings, the last one used",
         [&](RawWorkbook &w) {
             // The same table size as the first-two case, but here the index lies at the end. The
             // test expects a refusal naming the string table.
             w.sheet([](const RawWorkbook::Sink &out) { out("<row><c t=\"s\"><v>3499999</v></c></row>"); });
             w.sharedStrings(strings(3500000));
         },
         -1, false, "metin tablosu çok büyük", 0, 0},
        {"a sheet that inflates past its limit",
         [&](RawWorkbook &w) {
             // 40 blocks of 1 MiB blanks; the test expects a refusal, not a read.
             w.sheet([](const RawWorkbook::Sink &out) {
                 const QByteArray blanks(1 << 20, ' ');
                 for (int i = 0; i < 40; ++i)
                     out(blanks);
             });
         },
         -1, false, "çok büyük", 0, 0},
        {"one cell of 20 MB",
         [&](RawWorkbook &w) {
             // One 20 MiB inline string. It still gives one line, and the check after reading caps
             // its code at 1024 characters.
             w.sheet([](const RawWorkbook::Sink &out) {
                 out("<row><c t=\"inlineStr\"><is><t>");
                 const QByteArray letters(1 << 20, 'A');
                 for (int i = 0; i < 20; ++i)
                     out(letters);
                 out("</t></is></c></row>");
             });
         },
         1, false, "", 1, 0},
        {"a row numbered past the sheet's end",
         [&](RawWorkbook &w) {
             // A single row numbered 2,000,000 is refused instead of read as a million empty rows.
             w.sheet([](const RawWorkbook::Sink &out) { out("<row r=\"2000000\"><c><v>1</v></c></row>"); });
         },
         -1, false, "çok büyük", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses one file name, so the previous case's file is removed first.
        const QString file = dir.filePath(QStringLiteral("kotu.xlsx"));
        QFile::remove(file);
        {
            // Scoped so the writer is destroyed right after closing, before the file is read.
            RawWorkbook w(file);
            c.make(w);
            ASSERT_TRUE(w.close());
        }
        QList<QuickOrderLine> lines;
        QString error;
        bool truncated = false;
        const bool read = readQuickOrderFile(file, lines, error, &truncated);
        // For refusal cases only the error text is checked; no lines or counters are expected.
        if (c.lines < 0) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(truncated, c.truncated);
        // Applies to every case, so the 20 MB cell is held to it too.
        for (const QuickOrderLine &l : lines)
            EXPECT_LE(l.code.size(), 1024);

        // What the reader kept, with the quick order's limits.
        XlsxLimits limits;
        limits.maxRows = kQuickOrderMaxLines;
        limits.maxColumns = kQuickOrderMaxColumns;
        limits.maxTextLength = 1024;
        XlsxSheet sheet;
        // The sheet is reread with these limits to inspect the counters that readQuickOrderFile
        // does not report.
        ASSERT_TRUE(readXlsxFirstSheet(file, sheet, error, limits));
        EXPECT_LE(sheet.rows.size(), kQuickOrderMaxLines);
        for (const QStringList &row : sheet.rows)
            EXPECT_LE(row.size(), kQuickOrderMaxColumns);
        EXPECT_LE(sheet.cellsKept, c.maxCellsKept);
        EXPECT_LE(sheet.sharedStringsRead, c.maxStringsRead);
        // A shared string may be kept only for a kept cell.
        EXPECT_LE(sheet.sharedStringsKept, sheet.cellsKept);
    }
}

TEST(QuickOrderParse, TextBeyondTheLineLimitIsLeft)
{
    QString text;
    // Ten lines more than the limit, each with a valid quantity, so only the count can stop the
    // read.
    for (int i = 1; i <= kQuickOrderMaxLines + 10; ++i)
        text += QStringLiteral("KOD-%1;2\r\n").arg(i);
    bool truncated = false;
    QList<QuickOrderLine> lines = parseQuickOrderText(text, &truncated);
    EXPECT_TRUE(truncated);
    ASSERT_EQ(lines.size(), kQuickOrderMaxLines);
    // The last line kept is number kQuickOrderMaxLines, so lines are dropped from the end and not
    // skipped in between.
    EXPECT_EQ(lines.last().code, QStringLiteral("KOD-%1").arg(kQuickOrderMaxLines));

    // Exactly the limit, with blank lines after it, is whole.
    lines = parseQuickOrderText(
        text.section(QStringLiteral("\r\n"), 0, kQuickOrderMaxLines - 1) + QStringLiteral("\n\n  \n"), &truncated);
    // section gives the first kQuickOrderMaxLines lines without a final line end. Blank lines
    // after them are not counted as lines beyond the limit.
    EXPECT_FALSE(truncated);
    EXPECT_EQ(lines.size(), kQuickOrderMaxLines);

    // \n, \r\n and \r each end a line, and the kept text includes the line ends. Two lines of
    // "a\nb" is the whole text, so nothing is truncated.
    EXPECT_EQ(firstLinesOf(QStringLiteral("a\nb\r\nc\rd"), 2, &truncated), QStringLiteral("a\nb\r\n"));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(firstLinesOf(QStringLiteral("a\nb"), 2, &truncated), QStringLiteral("a\nb"));
    EXPECT_FALSE(truncated);
}

} // namespace
} // namespace velkor
