#include "common/localtable.h"
#include "common/numbers.h"
#include "common/turkishcollation.h"
#include "ui/griddelegate.h"
#include "ui/gridexport.h"
#include "ui/gridheader.h"
#include "ui/gridproxymodel.h"
#include "ui/gridtablemodel.h"
#include "ui/gridvaluefilter.h"
#include "ui/gridview.h"
#include "ui/incrementalsearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolTip>

using namespace velkor;

namespace {

dbx::ColumnDesc desc(const char *name, int type)
{
    dbx::ColumnDesc d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    return d;
}

// A basket-like table and grid: tick, status, code, name, quantity, amount, date.
struct BasketFixture : public ::testing::Test
{
    LocalTable table;
    GridView grid;
    const QLocale tr{QLocale::Turkish, QLocale::Turkey};

    void SetUp() override
    {
        table.reset({desc("SEC", dbx::Type::Int32), desc("DURUM", dbx::Type::Int16),
                     desc("BARKOD", dbx::Type::WideString), desc("STOKADI", dbx::Type::WideString),
                     desc("MIKTAR", dbx::Type::Double), desc("NETTUTAR", dbx::Type::Double),
                     desc("TARIH", dbx::Type::Date), desc("SIRANO", dbx::Type::Int32)});
        addRow(1, 1, "A100", "Fren Balatası", 2, 100.25, QDate(2024, 5, 1), 11);
        addRow(0, 3, "B200", "şaft kapağı", 1, 1000.5, QDate(2024, 5, 2), 12);
        addRow(1, 1, "C300", "İç lastik", 3.5, 20, QDate(2024, 5, 3), 13);
        addRow(0, QVariant(), "D400", "Isı sensörü", 1, 0.004, QDate(), 14);
        table.setDisplayFormat(QStringLiteral("NETTUTAR"), QString::fromLatin1(kMoneyPattern));

        grid.setColumns({
            col("gSEC", "SEC", "Seç", true, false, 1, ColumnKind::CheckBox),
            col("gDURUM", "DURUM", "Durum", true, true, 1, ColumnKind::StatusIcon),
            col("gBARKOD", "BARKOD", "Barkod", true, true, 2),
            col("gSTOKADI", "STOKADI", "Stok Açıklama", true, true, 3),
            col("gMIKTAR", "MIKTAR", "Miktar", true, true, 1),
            col("gNETTUTAR", "NETTUTAR", "Net Tutar", true, true, 1),
            col("gTARIH", "TARIH", "Tarih", false, true, 1),
            col("gSIRANO", "SIRANO", "", false, false, 0),
        });
        grid.gridModel()->setLocale(tr);
        grid.setTable(&table);
        grid.resize(800, 400);
    }

    void addRow(int sec, const QVariant &durum, const char *barkod, const char *adi, double miktar, double tutar,
                const QDate &tarih, int sirano)
    {
        table.appendRow({qint64(sec), durum.isValid() ? QVariant(durum.toLongLong()) : QVariant(),
                         QString::fromLatin1(barkod), QString::fromUtf8(adi), miktar, tutar,
                         tarih.isValid() ? QVariant(tarih) : QVariant(), qint64(sirano)});
    }

    static GridColumn col(const char *name, const char *field, const char *caption, bool shown, bool offered,
                          int weight, ColumnKind kind = ColumnKind::Text)
    {
        GridColumn c;
        c.objectName = QString::fromLatin1(name);
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.shown = shown;
        c.offered = offered;
        c.weight = weight;
        c.kind = kind;
        return c;
    }

    int sirano(int tableRow) const { return int(table.intValue(tableRow, table.fieldIndex(QStringLiteral("SIRANO")))); }

    // The line numbers in the order the grid shows them.
    QList<int> shownOrder() const
    {
        QList<int> out;
        for (int r = 0; r < grid.gridModel()->rowCount(); ++r)
            out.append(sirano(grid.gridModel()->tableRow(r)));
        return out;
    }

    // A left click on the caption part of a column's header section.
    void clickHeader(const char *column)
    {
        const int c = grid.columnIndex(QString::fromLatin1(column));
        const QPoint at(grid.horizontalHeader()->sectionViewportPosition(c) + 8, grid.horizontalHeader()->height() / 2);
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(BasketFixture, ColumnChooserOffersOnlyOfferedColumns)
{
    // The tick and the line number are never offered; a hidden offered column is, unticked.
    EXPECT_EQ(grid.offeredColumns(),
              (QStringList{QStringLiteral("Durum"), QStringLiteral("Barkod"), QStringLiteral("Stok Açıklama"),
                           QStringLiteral("Miktar"), QStringLiteral("Net Tutar"), QStringLiteral("Tarih")}));
    std::unique_ptr<QMenu> menu(grid.createColumnChooserMenu(nullptr));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_FALSE(actions.at(5)->isChecked());
    EXPECT_TRUE(actions.at(0)->isChecked());

    // Ticking an entry shows the column; unticking hides it.
    QSignalSpy shown(&grid, &GridView::columnShownChanged);
    actions.at(5)->setChecked(true);
    EXPECT_TRUE(grid.isColumnShown(QStringLiteral("gTARIH")));
    EXPECT_FALSE(grid.isColumnHidden(grid.columnIndex(QStringLiteral("gTARIH"))));
    actions.at(0)->setChecked(false);
    EXPECT_TRUE(grid.isColumnHidden(grid.columnIndex(QStringLiteral("DURUM"))));
    EXPECT_EQ(shown.count(), 2);

    // A user-type change: a column stops being offered and disappears from the chooser.
    grid.setColumnOffered(QStringLiteral("gDURUM"), false);
    EXPECT_FALSE(grid.offeredColumns().contains(QStringLiteral("Durum")));
    // A column without caption is listed under its field name.
    grid.setColumnOffered(QStringLiteral("gSIRANO"), true);
    EXPECT_TRUE(grid.offeredColumns().contains(QStringLiteral("SIRANO")));
}

// Whether a column is shown has one home, the header: a section hidden there directly (as the
// header's own menu or a restored layout would) is hidden for every question the grid answers, and
// a column that stops being offered keeps the state the user gave it.
TEST_F(BasketFixture, TheHeaderAloneSaysWhichColumnsAreShown)
{
    const int barkod = grid.columnIndex(QStringLiteral("gBARKOD"));
    const int tarih = grid.columnIndex(QStringLiteral("gTARIH"));
    grid.horizontalHeader()->hideSection(barkod);
    grid.horizontalHeader()->showSection(tarih);
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("gBARKOD")));
    EXPECT_TRUE(grid.isColumnShown(QStringLiteral("gTARIH")));
    EXPECT_FALSE(grid.gridColumns().at(barkod).shown);
    EXPECT_TRUE(grid.gridColumns().at(tarih).shown);
    std::unique_ptr<QMenu> menu(grid.createColumnChooserMenu(nullptr));
    EXPECT_FALSE(menu->actions().at(1)->isChecked()); // Barkod
    EXPECT_TRUE(menu->actions().at(5)->isChecked());  // Tarih

    // Neither a change of offer nor a reload of the table undoes it.
    grid.setColumnOffered(QStringLiteral("gTARIH"), false);
    grid.detach();
    grid.attach();
    EXPECT_TRUE(grid.isColumnShown(QStringLiteral("gTARIH")));
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("gBARKOD")));
    // Re-declaring what the grid reports keeps the columns as they are shown.
    grid.setColumns(grid.gridColumns());
    EXPECT_TRUE(grid.isColumnHidden(barkod));
    EXPECT_FALSE(grid.isColumnHidden(tarih));
}

// The value filter alone, without a grid: every filtered column must hold one of its keys.
TEST(GridValueFilter, ARowPassesWhenEveryFilteredColumnHoldsOneOfItsKeys)
{
    GridValueFilter filter;
    const QStringList row = {QStringLiteral("Var"), QStringLiteral("B200"), QString()};
    auto key = [&](int column) { return row.value(column); };
    EXPECT_TRUE(filter.accepts(key)); // no filter: everything passes
    struct Case
    {
        int column;
        QStringList values;
        bool passes;
    };
    const Case cases[] = {
        {0, {QStringLiteral("Var"), QStringLiteral("Yolda")}, true},
        {1, {QStringLiteral("C300")}, false}, // both columns apply
        {1, {QStringLiteral("B200")}, true},  // the column's keys are replaced
        {2, {QString()}, true},               // the empty value is a key too
        {0, {QStringLiteral("var")}, false},  // keys compare exactly
        {0, {}, true},                        // an empty list clears the column
        {7, {QStringLiteral("x")}, false},    // a column the row lacks has the empty key
    };
    for (const Case &c : cases) {
        filter.set(c.column, c.values);
        EXPECT_EQ(filter.accepts(key), c.passes) << c.column;
        EXPECT_EQ(filter.has(c.column), !c.values.isEmpty()) << c.column;
    }
    EXPECT_EQ(filter.values(1), QStringList{QStringLiteral("B200")});
    filter.clear();
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_TRUE(filter.accepts(key));
}

TEST_F(BasketFixture, FooterCountsAndSumsFollowTheFilter)
{
    grid.setFooterItems({{QStringLiteral("gBARKOD"), FooterItem::Count},
                         {QStringLiteral("MIKTAR"), FooterItem::Sum},
                         {QStringLiteral("gNETTUTAR"), FooterItem::Sum}});
    EXPECT_EQ(grid.footerText(0), QStringLiteral("4"));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("7,5"));      // no pattern: plain number
    EXPECT_EQ(grid.footerText(2), QStringLiteral("1.120,75")); // the column's money pattern
    EXPECT_EQ(grid.footerText(9), QString());

    grid.setColumnFilter(QStringLiteral("gDURUM"), {QStringLiteral("Var")});
    EXPECT_EQ(grid.footerText(0), QStringLiteral("2"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("120,25"));

    // A local change (a tick) reaches the footer sums at once.
    table.setCurrentRow(0);
    table.setFieldValue(QStringLiteral("NETTUTAR"), 200.25);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("220,25"));

    // An empty table sums to zero.
    grid.clearFilter();
    table.clearRows();
    EXPECT_EQ(grid.footerText(0), QStringLiteral("0"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("0,00"));
}

TEST_F(BasketFixture, ATotalWiderThanItsColumnGrowsLeftInsteadOfLosingDigits)
{
    // The count sits under the code; the name and quantity columns leave free footer between them.
    grid.setFooterItems(
        {{QStringLiteral("gBARKOD"), FooterItem::Count}, {QStringLiteral("gNETTUTAR"), FooterItem::Sum}});
    grid.show();
    const int tutar = grid.columnIndex(QStringLiteral("gNETTUTAR"));
    grid.setColumnWidth(tutar, 30);
    const int cellRight = grid.horizontalHeader()->sectionViewportPosition(tutar) + 30 - 1;
    const int needed = grid.footer()->fontMetrics().horizontalAdvance(grid.footerText(1));
    QRect box = grid.footer()->box(1);
    EXPECT_EQ(box.right(), cellRight - 2);                // still ends under its column
    EXPECT_GT(box.width(), needed);                       // "1.120,75" whole, not ".120,75"
    EXPECT_GT(box.left(), grid.footer()->box(0).right()); // never over the count on its left

    // A total right beside it bounds the growth: the sum stays clear of it (and is shortened when drawn).
    grid.setFooterItems({{QStringLiteral("gMIKTAR"), FooterItem::Sum}, {QStringLiteral("gNETTUTAR"), FooterItem::Sum}});
    box = grid.footer()->box(1);
    EXPECT_GT(box.left(), grid.footer()->box(0).right());
    EXPECT_EQ(box.right(), cellRight - 2);
}

TEST_F(BasketFixture, FilterByValueAndClear)
{
    GridProxyModel *m = grid.gridModel();
    const int durum = grid.columnIndex(QStringLiteral("gDURUM"));
    // Status icons filter by their descriptions; the empty status is one value too.
    EXPECT_EQ(m->distinctValues(durum), (QStringList{QString(), QStringLiteral("Var"), QStringLiteral("Yolda")}));

    std::unique_ptr<QMenu> menu(grid.createFilterMenu(durum, nullptr));
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("(Tümü)"), QStringLiteral("(Boş)"), QStringLiteral("Var"),
                           QStringLiteral("Yolda")}));
    QSignalSpy changed(&grid, &GridView::filterChanged);
    menu->actions().at(3)->trigger(); // "Var"
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(sirano(m->tableRow(0)), 11);
    EXPECT_EQ(sirano(m->tableRow(1)), 13);
    EXPECT_EQ(m->modelRow(1), -1); // filtered out
    EXPECT_TRUE(m->hasFilter(durum));

    // Two columns filter together.
    grid.setColumnFilter(QStringLiteral("BARKOD"), {QStringLiteral("C300"), QStringLiteral("B200")});
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(sirano(m->tableRow(0)), 13);

    // "(Tümü)" clears one column; clearFilter() all of them.
    std::unique_ptr<QMenu> again(grid.createFilterMenu(durum, nullptr));
    again->actions().at(0)->trigger();
    EXPECT_FALSE(m->hasFilter(durum));
    EXPECT_EQ(m->rowCount(), 2);
    grid.clearFilter();
    EXPECT_FALSE(grid.isFiltered());
    EXPECT_EQ(m->rowCount(), 4);

    // A filter survives a reload and applies to the new rows.
    grid.setColumnFilter(QStringLiteral("gSEC"), {QStringLiteral("1")});
    addRow(1, 5, "E500", "Yeni", 1, 1, QDate(), 15);
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(BasketFixture, IncrementalSearchInFocusedColumn)
{
    grid.show();
    const int adi = grid.columnIndex(QStringLiteral("gSTOKADI"));
    grid.setCurrentIndex(grid.gridModel()->index(0, adi));
    struct Case
    {
        const char *typed;
        int sirano;
    };
    const Case cases[] = {
        {"ş", 12},                // lower-case Turkish letter finds the row written in lower case
        {"ŞAFT", 12}, {"iç", 13}, // dotted i finds İ
        {"ISI", 14},              // dotless spelling finds "Isı"
        {"ısı", 14},  {"fren", 11},
    };
    for (const Case &c : cases) {
        grid.setCurrentIndex(grid.gridModel()->index(0, adi));
        ASSERT_TRUE(grid.incrementalSearch(QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(sirano(grid.focusedTableRow()), c.sirano) << c.typed;
        EXPECT_EQ(table.currentRow(), grid.focusedTableRow()); // the table's cursor follows
    }
    EXPECT_FALSE(grid.incrementalSearch(QStringLiteral("zz")));
    EXPECT_EQ(sirano(grid.focusedTableRow()), 11); // unchanged

    // Typed keys build the search text; a key that matches nothing is dropped.
    grid.setCurrentIndex(grid.gridModel()->index(0, grid.columnIndex(QStringLiteral("BARKOD"))));
    QTest::keyClicks(&grid, QStringLiteral("c3x0"));
    EXPECT_EQ(grid.searchText(), QStringLiteral("c30"));
    EXPECT_EQ(sirano(grid.focusedTableRow()), 13);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.searchText(), QString());
}

TEST_F(BasketFixture, SearchKeyFoldsTurkishCase)
{
    EXPECT_EQ(searchKey(QStringLiteral("şiır çğüö")), QStringLiteral("ŞIIR ÇĞÜÖ"));
    EXPECT_EQ(searchKey(QStringLiteral("İSTANBUL")), searchKey(QStringLiteral("istanbul")));
}

TEST_F(BasketFixture, DetachWhileAWorkerFillsThenAttachOnce)
{
    GridProxyModel *m = grid.gridModel();
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    grid.detach();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_FALSE(grid.isAttached());
    resets.clear();

    // The load pattern: the worker suspends notifications, refills, resumes.
    QThread *worker = QThread::create([this] {
        table.disableControls();
        table.reset({desc("SEC", dbx::Type::Int32), desc("BARKOD", dbx::Type::WideString),
                     desc("NETTUTAR", dbx::Type::Double), desc("SIRANO", dbx::Type::Int32)});
        for (int i = 0; i < 1000; ++i)
            table.appendRow({qint64(0), QStringLiteral("X%1").arg(i), double(i), qint64(i)});
        table.enableControls();
    });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    EXPECT_EQ(resets.count(), 0); // the detached view heard nothing
    EXPECT_EQ(m->rowCount(), 0);

    grid.attach();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m->rowCount(), 1000);
    // Columns missing from the new result show empty cells, not stale ones.
    EXPECT_EQ(grid.tableModel()->fieldColumn(grid.columnIndex(QStringLiteral("gSTOKADI"))), -1);
    EXPECT_EQ(grid.tableModel()->cellText(0, grid.columnIndex(QStringLiteral("gSTOKADI"))), QString());
    EXPECT_EQ(grid.tableModel()->cellText(999, grid.columnIndex(QStringLiteral("BARKOD"))), QStringLiteral("X999"));

    // A table changed on another thread while attached is re-read on the view's thread.
    QThread *late = QThread::create([this] { table.appendRow({qint64(1), QStringLiteral("Y"), 1.0, qint64(1000)}); });
    late->start();
    ASSERT_TRUE(late->wait(10000));
    delete late;
    EXPECT_EQ(m->rowCount(), 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 1001);

    // begin/end update nest.
    grid.beginUpdate();
    grid.beginUpdate();
    grid.endUpdate();
    EXPECT_TRUE(grid.isUpdating());
    grid.endUpdate();
    EXPECT_FALSE(grid.isUpdating());
    EXPECT_TRUE(grid.updatesEnabled());
}

TEST_F(BasketFixture, ClicksReportRowAndColumn)
{
    grid.show();
    QSignalSpy dbl(&grid, &GridView::rowDoubleClicked);
    QSignalSpy check(&grid, &GridView::checkBoxClicked);
    QSignalSpy focus(&grid, &GridView::focusedRowChanged);
    const int secCol = grid.columnIndex(QStringLiteral("gSEC"));
    const QRect cell = grid.visualRect(grid.gridModel()->index(2, secCol));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(check.count(), 1);
    EXPECT_EQ(check.at(0).at(0).toInt(), 2);
    EXPECT_EQ(check.at(0).at(1).toString(), QStringLiteral("gSEC"));
    EXPECT_EQ(grid.focusedColumnCaption(), QStringLiteral("Seç"));
    EXPECT_GE(focus.count(), 1);
    EXPECT_EQ(table.currentRow(), 2);
    // The grid never edits: the tick is the screen's business.
    EXPECT_EQ(table.intValue(2, 0), 1);

    const QRect name = grid.visualRect(grid.gridModel()->index(1, grid.columnIndex(QStringLiteral("gSTOKADI"))));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, name.center());
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last().at(0).toInt(), 1);
    EXPECT_EQ(dbl.last().at(1).toString(), QStringLiteral("gSTOKADI"));

    // Moving the table's cursor moves the focused row.
    ASSERT_TRUE(table.locate(QStringLiteral("SIRANO"), 14));
    EXPECT_EQ(grid.focusedTableRow(), 3);
}

TEST_F(BasketFixture, WeightedLayoutAndFixedHeights)
{
    grid.setRowHeight(40);
    grid.setHeaderHeight(40);
    grid.resize(690, 300);
    // Shown weights: 1 + 1 + 2 + 3 + 1 + 1 = 9; unit (690 - 30) / 9 = 73.
    grid.applyWeightedLayout(30);
    EXPECT_EQ(grid.columnWidth(grid.columnIndex(QStringLiteral("gSEC"))), 73);
    EXPECT_EQ(grid.columnWidth(grid.columnIndex(QStringLiteral("gSTOKADI"))), 219);
    EXPECT_EQ(grid.rowHeight(), 40);
    EXPECT_EQ(grid.horizontalHeader()->height(), 40);
    // A weight-0 column shown by the user keeps its own width.
    grid.setColumnWidth(grid.columnIndex(QStringLiteral("gSIRANO")), 55);
    grid.setColumnShown(QStringLiteral("gSIRANO"), true);
    grid.applyWeightedLayout(30);
    EXPECT_EQ(grid.columnWidth(grid.columnIndex(QStringLiteral("gSIRANO"))), 55);
}

TEST_F(BasketFixture, ExportedWorkbookReadsBack)
{
    // The system's Python carries the distribution's openpyxl; a private Python on PATH may not.
    QString python;
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is needed to read the workbook back (scripts/deps.sh)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    grid.setColumnShown(QStringLiteral("gTARIH"), true);
    grid.setColumnFilter(QStringLiteral("gSEC"), {QStringLiteral("0")}); // rows 12 and 14 only
    const QString path = xlsxFileName(dir.filePath(QStringLiteral("sepet.xls")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/sepet.xlsx")));
    QString error;
    ASSERT_TRUE(grid.exportToExcel(path, &error)) << error.toStdString();

    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "for row in ws.iter_rows(values_only=True):\n"
        "    print('|'.join('' if v is None else (v.strftime('%Y-%m-%d') if hasattr(v, 'strftime') else repr(v)) for v in row))\n"
        "print('FMT', ws['F2'].number_format)\n");
    QProcess py;
    py.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QStringList lines = out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    // Shown columns only, in order, with their captions; SIRANO (hidden) is not there.
    EXPECT_EQ(lines.at(0), QStringLiteral("'Seç'|'Durum'|'Barkod'|'Stok Açıklama'|'Miktar'|'Net Tutar'|'Tarih'"));
    EXPECT_EQ(lines.at(1), QStringLiteral("0|'Yolda'|'B200'|'şaft kapağı'|1|1000.5|2024-05-02"));
    EXPECT_EQ(lines.at(2), QStringLiteral("0||'D400'|'Isı sensörü'|1|0.004|"));
    EXPECT_EQ(lines.at(3), QStringLiteral("FMT #,##0.00"));

    // A place that cannot be written gives a reason, not a crash.
    EXPECT_FALSE(grid.exportToExcel(dir.filePath(QStringLiteral("yok/klasor/a.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GridExport, FileNamesAndNumberFormats)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case names[] = {
        {"/tmp/a.xls", "/tmp/a.xlsx"},
        {"/tmp/a", "/tmp/a.xlsx"},
        {"/tmp/rapor.2024.xls", "/tmp/rapor.2024.xlsx"},
        {"/tmp/a.xlsx", "/tmp/a.xlsx"},
    };
    for (const Case &c : names)
        EXPECT_EQ(xlsxFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    const Case formats[] = {
        {"#,###,##0.00", "#,##0.00"},
        {"#,###,##00.00", "#,#00.00"},
        {"0.000", "0.000"},
        {"", ""},
    };
    for (const Case &c : formats)
        EXPECT_EQ(excelNumberFormat(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(BasketFixture, CustomDrawGetsTheTableRowBehindTheFilter)
{
    // A screen's drawn column (the price summary, say) must see the row of the table, not the
    // row on screen, once a filter has removed rows above it.
    GridColumns cols = grid.gridColumns();
    GridColumn drawn;
    drawn.objectName = QStringLiteral("gOzet");
    drawn.caption = QStringLiteral("Özet");
    drawn.kind = ColumnKind::Custom;
    cols.append(drawn);
    grid.setColumns(cols);
    QList<int> seen;
    grid.setCustomDraw(QStringLiteral("gOzet"), [&](QPainter *p, const QStyleOptionViewItem &opt, int tableRow) {
        seen.append(tableRow);
        p->fillRect(opt.rect, Qt::red);
        return true;
    });
    grid.setColumnFilter(QStringLiteral("gSEC"), {QStringLiteral("0")});
    grid.resize(900, 300);
    grid.show();
    const QImage img = grid.grab().toImage();
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (QList<int>{1, 3}));
    const QRect cell = grid.visualRect(grid.gridModel()->index(0, grid.columnIndex(QStringLiteral("gOzet"))));
    const QPoint at = grid.viewport()->mapTo(&grid, cell.center());
    EXPECT_EQ(img.pixelColor(at), QColor(Qt::red));
}

TEST_F(BasketFixture, AppendingToAnAttachedTableInsertsRows)
{
    GridProxyModel *m = grid.gridModel();
    grid.setColumnFilter(QStringLiteral("gSEC"), {QStringLiteral("1")});
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(m, &QAbstractItemModel::rowsInserted);
    addRow(0, 1, "E500", "Süzgeç", 1, 1, QDate(), 15); // filtered out: nothing to insert
    addRow(1, 1, "F600", "Conta", 1, 1, QDate(), 16);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(sirano(m->tableRow(2)), 16);
    grid.clearFilter();
    EXPECT_EQ(m->rowCount(), 6);
}

// ---- Sorting ------------------------------------------------------------------------------------

TEST(TurkishCollation, OrdersLikeATurkishReader)
{
    struct Case
    {
        const char *first;
        const char *second;
        int sign;
    };
    const Case cases[] = {
        {"CZ", "ÇA", -1}, // Ç is a letter of its own after C, not an accented C
        {"GZ", "ĞA", -1},
        {"IZ", "İA", -1}, // dotless I before dotted İ
        {"ız", "ia", -1},
        {"OZ", "ÖA", -1},
        {"SZ", "ŞA", -1},
        {"UZ", "ÜA", -1},
        {"YILDIZ", "ÇELİK", 1}, // byte order would put Ç, Ö, Ş after Y
        {"ÖZCAN", "PEKER", -1},
        {"ŞAHİN", "TAŞ", -1},
        {"Ç", "D", -1},
        {"ğ", "H", -1},
        {"istanbul", "İSTANBUL", 0}, // case is ignored the Turkish way
        {"ırmak", "IRMAK", 0},
        {"IRMAK", "İRMAK", -1}, // ...so I and İ stay different letters
        {"çelik", "ÇELİK", 0},
        {"", "A", -1},  // empty first
        {"9", "A", -1}, // digits before letters
        {"AB", "ABC", -1},
        {"AŞ", "ÂŞ", -1}, // a circumflex follows its plain letter
        {"ÂZ", "BA", -1}, // ...but stays with it
    };
    for (const auto method : {TurkishCollator::Method::Automatic, TurkishCollator::Method::Fixed}) {
        const TurkishCollator collator(method);
        for (const Case &c : cases) {
            const QString a = QString::fromUtf8(c.first), b = QString::fromUtf8(c.second);
            const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
            EXPECT_EQ(sign(collator.compare(a, b)), c.sign)
                << c.first << " / " << c.second << " fixed=" << !collator.usesSystemCollator();
            EXPECT_EQ(sign(collator.sortKey(a).compare(collator.sortKey(b))), c.sign) << c.first << " / " << c.second;
        }
        QStringList names = {QStringLiteral("YILDIZ"), QStringLiteral("ŞAHİN"), QStringLiteral("ÖZCAN"),
                             QStringLiteral("ÇELİK"),  QStringLiteral("CAN"),   QStringLiteral("İNCE"),
                             QStringLiteral("IŞIK"),   QStringLiteral("ÜNAL"),  QStringLiteral("UYSAL"),
                             QStringLiteral("GÜL"),    QStringLiteral("ğ"),     QStringLiteral("ASLAN")};
        std::sort(names.begin(), names.end(), collator);
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
                  QStringLiteral("ASLAN CAN ÇELİK GÜL ğ IŞIK İNCE ÖZCAN ŞAHİN UYSAL ÜNAL YILDIZ").toStdString());
    }
}

TEST_F(BasketFixture, HeaderClickSortsThenReversesWithoutTouchingTheTable)
{
    grid.show();
    QSignalSpy changed(&grid, &GridView::sortChanged);
    // Fren, Isı, İç, şaft: Turkish order, the lower-case ş among the capitals.
    clickHeader("gSTOKADI");
    EXPECT_EQ(shownOrder(), (QList<int>{11, 14, 13, 12}));
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gSTOKADI"));
    EXPECT_EQ(grid.sortOrder(), Qt::AscendingOrder);
    clickHeader("gSTOKADI");
    EXPECT_EQ(shownOrder(), (QList<int>{12, 13, 14, 11}));
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    clickHeader("gSTOKADI");
    EXPECT_EQ(shownOrder(), (QList<int>{11, 14, 13, 12}));
    EXPECT_EQ(changed.count(), 3);

    // The local table keeps the server's order.
    for (int r = 0; r < table.rowCount(); ++r)
        EXPECT_EQ(sirano(r), 11 + r);

    // A click on another column sorts by it, ascending.
    clickHeader("gNETTUTAR");
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gNETTUTAR"));
    EXPECT_EQ(shownOrder(), (QList<int>{14, 13, 11, 12}));

    // A click on the filter button opens the filter, it does not sort.
    const int barkod = grid.columnIndex(QStringLiteral("gBARKOD"));
    const QRect button = grid.gridHeader()->filterButtonRect(barkod);
    ASSERT_FALSE(button.isEmpty());
    QSignalSpy filter(grid.gridHeader(), &GridHeader::filterButtonClicked);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gNETTUTAR"));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w))
            w->close();
}

TEST_F(BasketFixture, ValuesSortByTheirKind)
{
    struct Case
    {
        const char *column;
        Qt::SortOrder order;
        QList<int> siranos;
    };
    const Case cases[] = {
        // Numbers as numbers, not as their text ("1.000,50" would come before "20").
        {"gNETTUTAR", Qt::AscendingOrder, {14, 13, 11, 12}},
        {"gNETTUTAR", Qt::DescendingOrder, {12, 11, 13, 14}},
        // Equal quantities keep the table's order in both directions.
        {"gMIKTAR", Qt::AscendingOrder, {12, 14, 11, 13}},
        {"gMIKTAR", Qt::DescendingOrder, {13, 11, 12, 14}},
        // Dates as dates; the empty date first ascending, last descending.
        {"gTARIH", Qt::AscendingOrder, {14, 11, 12, 13}},
        {"gTARIH", Qt::DescendingOrder, {13, 12, 11, 14}},
        // A status column by its state, the empty state first.
        {"gDURUM", Qt::AscendingOrder, {14, 11, 13, 12}},
        // Ticks: unticked before ticked.
        {"gSEC", Qt::AscendingOrder, {12, 14, 11, 13}},
        {"gBARKOD", Qt::DescendingOrder, {14, 13, 12, 11}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(grid.sortBy(QString::fromLatin1(c.column), c.order)) << c.column;
        EXPECT_EQ(shownOrder(), c.siranos) << c.column << " " << int(c.order);
    }
    // Dates that their text would order otherwise.
    table.setCurrentRow(0);
    table.setFieldValue(QStringLiteral("TARIH"), QDate(2023, 12, 31));
    grid.sortBy(QStringLiteral("gTARIH"), Qt::AscendingOrder);
    EXPECT_EQ(shownOrder(), (QList<int>{14, 11, 12, 13}));
    table.setFieldValue(QStringLiteral("TARIH"), QDate(2025, 1, 1));
    EXPECT_EQ(shownOrder(), (QList<int>{14, 12, 13, 11})); // a changed value moves its row

    grid.clearSort();
    EXPECT_EQ(shownOrder(), (QList<int>{11, 12, 13, 14}));
    EXPECT_EQ(grid.sortColumn(), QString());
}

TEST_F(BasketFixture, SortingCanBeForbidden)
{
    grid.show();
    // A column declared unsortable ignores clicks and calls.
    GridColumns cols = grid.gridColumns();
    cols[grid.columnIndex(QStringLiteral("gBARKOD"))].sortable = false;
    grid.setColumns(cols);
    clickHeader("gBARKOD");
    EXPECT_EQ(grid.sortColumn(), QString());
    EXPECT_FALSE(grid.sortBy(QStringLiteral("gBARKOD")));
    EXPECT_FALSE(grid.isColumnSortable(QStringLiteral("gBARKOD")));
    EXPECT_TRUE(grid.isColumnSortable(QStringLiteral("gSTOKADI")));
    // So does an unknown column.
    EXPECT_FALSE(grid.sortBy(QStringLiteral("gYOK")));

    // A grid switched off returns to the server's order and ignores every click.
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gSTOKADI"), Qt::DescendingOrder));
    grid.setSortingEnabled(false);
    EXPECT_EQ(shownOrder(), (QList<int>{11, 12, 13, 14}));
    EXPECT_EQ(grid.sortColumn(), QString());
    clickHeader("gSTOKADI");
    EXPECT_EQ(grid.sortColumn(), QString());
    EXPECT_FALSE(grid.sortBy(QStringLiteral("gSTOKADI")));
    grid.setSortingEnabled(true);
    clickHeader("gSTOKADI");
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gSTOKADI"));
}

TEST_F(BasketFixture, RowsKeepTheirIdentityInTheSortedOrder)
{
    grid.show();
    grid.setFooterItems(
        {{QStringLiteral("gBARKOD"), FooterItem::Count}, {QStringLiteral("gNETTUTAR"), FooterItem::Sum}});
    grid.setFocusedTableRow(2); // "İç lastik"
    QSignalSpy focus(&grid, &GridView::focusedRowChanged);
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gSTOKADI"), Qt::DescendingOrder)); // şaft, İç, Isı, Fren
    // The focused row is the same record, now on the second line; the table's cursor did not move
    // and the screen hears of no new focused row.
    EXPECT_EQ(focus.count(), 0);
    EXPECT_EQ(grid.focusedTableRow(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(table.currentRow(), 2);
    // Moving the table's cursor focuses that record wherever it is shown.
    table.setCurrentRow(0);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(grid.gridModel()->modelRow(0), 3);

    // A double click on the first line names the record shown there.
    QSignalSpy dbl(&grid, &GridView::rowDoubleClicked);
    const QRect first = grid.visualRect(grid.gridModel()->index(0, grid.columnIndex(QStringLiteral("gBARKOD"))));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(sirano(dbl.last().at(0).toInt()), 12);
    EXPECT_EQ(grid.gridModel()->data(grid.gridModel()->index(0, 0), GridTableModel::TableRowRole).toInt(), 1);

    // The footer counts and sums what is shown; the search walks the shown order.
    EXPECT_EQ(grid.footerText(0), QStringLiteral("4"));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("1.120,75"));
    // From "Fren" on the last line the search wraps to the top: şaft, then İç (in the table's
    // order it would have gone on from Fren to şaft, İç... and from Isı it would find Isı).
    grid.setCurrentIndex(grid.gridModel()->index(3, grid.columnIndex(QStringLiteral("gSTOKADI"))));
    ASSERT_TRUE(grid.incrementalSearch(QStringLiteral("i")));
    EXPECT_EQ(sirano(grid.focusedTableRow()), 13);

    // A filter and a sort together.
    grid.setColumnFilter(QStringLiteral("gSEC"), {QStringLiteral("0")});
    EXPECT_EQ(shownOrder(), (QList<int>{12, 14}));
    grid.sortBy(QStringLiteral("gSTOKADI"), Qt::AscendingOrder);
    EXPECT_EQ(shownOrder(), (QList<int>{14, 12}));
    EXPECT_EQ(grid.gridModel()->modelRow(3), 0);
    EXPECT_EQ(grid.gridModel()->modelRow(0), -1);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("1.000,50"));
}

TEST_F(BasketFixture, SortSurvivesReloadsAndAppends)
{
    GridProxyModel *m = grid.gridModel();
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gNETTUTAR"), Qt::DescendingOrder));

    // Rows appended to the attached table take their sorted places.
    QSignalSpy inserts(m, &QAbstractItemModel::rowsInserted);
    addRow(0, 1, "E500", "Süzgeç", 1, 500, QDate(), 15);
    addRow(0, 1, "F600", "Conta", 1, 5000, QDate(), 16);
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(shownOrder(), (QList<int>{16, 12, 15, 11, 13, 14}));

    // A reload through detach/attach keeps the chosen sort.
    grid.detach();
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gNETTUTAR"));
    table.clearRows();
    addRow(0, 1, "G700", "Kayış", 1, 7, QDate(), 21);
    addRow(0, 1, "H800", "Filtre", 1, 70, QDate(), 22);
    grid.attach();
    EXPECT_EQ(shownOrder(), (QList<int>{22, 21}));

    // A result without the column's field shows the table's order; the next one with it sorts again.
    table.reset({desc("BARKOD", dbx::Type::WideString), desc("SIRANO", dbx::Type::Int32)});
    table.appendRow({QStringLiteral("X"), qint64(31)});
    table.appendRow({QStringLiteral("Y"), qint64(32)});
    EXPECT_EQ(shownOrder(), (QList<int>{31, 32}));
    EXPECT_EQ(grid.sortColumn(), QString());
    table.reset({desc("NETTUTAR", dbx::Type::Double), desc("SIRANO", dbx::Type::Int32)});
    table.appendRow({1.0, qint64(41)});
    table.appendRow({2.0, qint64(42)});
    EXPECT_EQ(shownOrder(), (QList<int>{42, 41}));
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gNETTUTAR"));

    // A new declaration keeps the sort when it still has the column.
    GridColumns cols = grid.gridColumns();
    cols.removeAt(grid.columnIndex(QStringLiteral("gSEC")));
    grid.setColumns(cols);
    EXPECT_EQ(grid.sortColumn(), QStringLiteral("gNETTUTAR"));
    EXPECT_EQ(shownOrder(), (QList<int>{42, 41}));
}

TEST(GridSorting, HundredThousandRowsSortQuickly)
{
    LocalTable table;
    table.reset({desc("ADI", dbx::Type::WideString), desc("TUTAR", dbx::Type::Double)});
    const QStringList words = {QStringLiteral("Çelik"), QStringLiteral("Şaft"), QStringLiteral("Ölçer"),
                               QStringLiteral("İtici"), QStringLiteral("Uç"),   QStringLiteral("Ayna"),
                               QStringLiteral("Gövde"), QStringLiteral("Ğ"),    QStringLiteral("ısı")};
    const int n = 100000;
    table.reserve(n);
    quint32 seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        table.appendRow({words.at(int(seed % quint32(words.size()))) + QStringLiteral(" %1").arg(seed % 99991),
                         double(seed % 100000) / 7.0});
    }
    GridView grid;
    GridColumn adi;
    adi.objectName = QStringLiteral("gADI");
    adi.field = QStringLiteral("ADI");
    GridColumn tutar;
    tutar.objectName = QStringLiteral("gTUTAR");
    tutar.field = QStringLiteral("TUTAR");
    grid.setColumns({adi, tutar});
    grid.setTable(&table);

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gADI")));
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gADI"), Qt::DescendingOrder));
    ASSERT_TRUE(grid.sortBy(QStringLiteral("gTUTAR")));
    const qint64 ms = timer.elapsed();
    // A release build needs a few hundred milliseconds for the three; a debug build on a busy
    // machine some seconds. Collating inside every comparison, or inserting row by row, takes far
    // longer.
    EXPECT_LT(ms, 8000) << ms << " ms";

    const GridProxyModel *m = grid.gridModel();
    ASSERT_EQ(m->rowCount(), n);
    for (int r = 1; r < n; ++r)
        ASSERT_LE(table.realValue(m->tableRow(r - 1), 1), table.realValue(m->tableRow(r), 1)) << r;
    grid.sortBy(QStringLiteral("gADI"));
    const TurkishCollator collator;
    for (int r = 1; r < n; r += 97)
        ASSERT_LE(collator.compare(table.textValue(m->tableRow(r - 1), 0), table.textValue(m->tableRow(r), 0)), 0) << r;
}

// ---- Column chooser and captions ---------------------------------------------------------------

TEST_F(BasketFixture, HidingAColumnSpreadsTheOthersOverTheWidth)
{
    grid.resize(690, 300);
    grid.applyWeightedLayout(30); // weights 1+1+2+3+1+1 = 9: unit 73
    const int sec = grid.columnIndex(QStringLiteral("gSEC"));
    const int adi = grid.columnIndex(QStringLiteral("gSTOKADI"));
    ASSERT_EQ(grid.columnWidth(sec), 73);

    std::unique_ptr<QMenu> menu(grid.createColumnChooserMenu(nullptr));
    QAction *durum = menu->actions().at(0);
    ASSERT_EQ(durum->text(), QStringLiteral("Durum"));
    durum->setChecked(false); // weights 8: unit 660 / 8 = 82
    EXPECT_EQ(grid.columnWidth(sec), 82);
    EXPECT_EQ(grid.columnWidth(adi), 246);
    int shown = 0;
    for (int c = 0; c < grid.gridModel()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            shown += grid.columnWidth(c);
    EXPECT_EQ(shown, 8 * 82);

    durum->setChecked(true);
    EXPECT_EQ(grid.columnWidth(sec), 73);
    EXPECT_EQ(grid.columnWidth(grid.columnIndex(QStringLiteral("gDURUM"))), 73);
}

TEST_F(BasketFixture, LongCaptionsAreElidedOnTheRightWithTheFullCaptionAsTooltip)
{
    GridColumns cols = grid.gridColumns();
    cols[grid.columnIndex(QStringLiteral("gMIKTAR"))].caption = QStringLiteral("ÇALIŞMAHAZIRLANDI");
    grid.setColumns(cols);
    grid.show();
    GridHeader *header = grid.gridHeader();
    const int miktar = grid.columnIndex(QStringLiteral("gMIKTAR"));
    const int adi = grid.columnIndex(QStringLiteral("gSTOKADI"));

    grid.setColumnWidth(miktar, 70);
    QStringList lines = header->captionLines(miktar);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("ÇAL"))) << lines.at(0).toStdString(); // the start stays
    EXPECT_TRUE(lines.at(0).endsWith(QChar(0x2026))) << lines.at(0).toStdString();
    EXPECT_EQ(header->captionToolTip(miktar), QStringLiteral("ÇALIŞMAHAZIRLANDI"));

    // Wide enough: whole, and no tooltip.
    grid.setColumnWidth(miktar, 400);
    EXPECT_EQ(header->captionLines(miktar), QStringList{QStringLiteral("ÇALIŞMAHAZIRLANDI")});
    EXPECT_EQ(header->captionToolTip(miktar), QString());

    // Two words wrap over the header's two lines before anything is cut.
    const QFontMetrics fm(header->font());
    grid.setColumnWidth(adi,
                        fm.horizontalAdvance(QStringLiteral("Açıklama")) + 2 * GridHeader::kCaptionMargin +
                            GridHeader::kFilterButtonWidth + 8);
    EXPECT_EQ(header->captionLines(adi), (QStringList{QStringLiteral("Stok"), QStringLiteral("Açıklama")}));
    EXPECT_EQ(header->captionToolTip(adi), QString());

    // The header's tooltip event shows the full caption of a shortened one.
    grid.setColumnWidth(miktar, 70);
    const QPoint at(header->sectionViewportPosition(miktar) + 10, header->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("ÇALIŞMAHAZIRLANDI"));
    QToolTip::hideText();
}

namespace {
// Reaches the delegate's style option as the view builds it before painting a cell.
struct DelegatePeek : GridDelegate
{
    using GridDelegate::initStyleOption;
};
} // namespace

TEST_F(BasketFixture, OnlyWrappingColumnsBreakTheirTextOverLines)
{
    GridColumns cols = grid.gridColumns();
    cols[grid.columnIndex(QStringLiteral("gSTOKADI"))].wrap = true;
    grid.setColumns(cols);
    grid.setRowHeight(40);
    auto *delegate = qobject_cast<GridDelegate *>(grid.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto peek = &DelegatePeek::initStyleOption;
    const struct
    {
        const char *column;
        bool wraps;
    } cases[] = {{"gNETTUTAR", false}, {"gMIKTAR", false}, {"gBARKOD", false}, {"gSTOKADI", true}};
    for (const auto &c : cases) {
        QStyleOptionViewItem opt;
        opt.initFrom(&grid);
        (delegate->*peek)(&opt, grid.model()->index(1, grid.columnIndex(QString::fromLatin1(c.column))));
        // A money value broken after its thousands point would read as a different amount.
        EXPECT_EQ(bool(opt.features & QStyleOptionViewItem::WrapText), c.wraps) << c.column;
        EXPECT_EQ(opt.textElideMode, c.wraps ? Qt::ElideNone : Qt::ElideRight) << c.column;
    }
}

TEST_F(BasketFixture, NumbersAndDatesTooWideForTheirCellAreDrawnSmallerNotCutAndCutTextsShowWholeOnHover)
{
    auto *delegate = qobject_cast<GridDelegate *>(grid.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto peek = &DelegatePeek::initStyleOption;
    auto option = [&](const char *column, int row, int width) {
        QStyleOptionViewItem opt;
        opt.initFrom(&grid);
        opt.rect = QRect(0, 0, width, 40);
        (delegate->*peek)(&opt, grid.model()->index(row, grid.columnIndex(QString::fromLatin1(column))));
        return opt;
    };
    const QFont gridFont = option("gNETTUTAR", 1, 1000).font;
    const int full = QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("1.000,50"));
    const int fullDate = QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("02.05.2024"));
    GridColumns cols = grid.gridColumns();
    cols[grid.columnIndex(QStringLiteral("gTARIH"))].shown = true;
    grid.setColumns(cols);

    // Wide enough: as it is.
    EXPECT_EQ(option("gNETTUTAR", 1, full + 20).font, gridFont);
    // A little too narrow: smaller, whole, and within the cell.
    for (const auto &[column, width] :
         {std::pair{"gNETTUTAR", full * 9 / 10}, std::pair{"gTARIH", fullDate * 9 / 10}}) {
        const QStyleOptionViewItem opt = option(column, 1, width);
        EXPECT_LT(QFontInfo(opt.font).pixelSize(), QFontInfo(gridFont).pixelSize()) << column;
        EXPECT_LE(QFontMetricsF(opt.font).horizontalAdvance(opt.text), width) << column << opt.text.toStdString();
    }
    // Far too narrow: no smaller than the floor, and shortened after all.
    const QStyleOptionViewItem tiny = option("gNETTUTAR", 1, 8);
    const auto asked = [](const QFont &f) { return f.pixelSize() > 0 ? qreal(f.pixelSize()) : f.pointSizeF(); };
    EXPECT_LT(asked(tiny.font), asked(gridFont));
    EXPECT_GE(asked(tiny.font), asked(gridFont) * kSmallestFitScale);
    EXPECT_EQ(tiny.textElideMode, Qt::ElideRight);
    // A code is one word and is drawn smaller as well; texts of several words keep the grid's font
    // however narrow their cell: a name is shortened as before.
    const int code = QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("B200"));
    const QStyleOptionViewItem barkod = option("gBARKOD", 1, code * 9 / 10);
    EXPECT_LT(asked(barkod.font), asked(gridFont));
    EXPECT_LE(QFontMetricsF(barkod.font).horizontalAdvance(barkod.text), code * 9 / 10);
    EXPECT_EQ(option("gSTOKADI", 1, 20).font, gridFont);

    // What is still cut shows whole in the cell's tool tip; what shows whole has none.
    QStyleOptionViewItem cell;
    cell.initFrom(&grid);
    const QModelIndex adi = grid.model()->index(1, grid.columnIndex(QStringLiteral("gSTOKADI")));
    cell.rect = QRect(0, 0, 20, 40);
    EXPECT_EQ(delegate->cutText(cell, adi), QStringLiteral("şaft kapağı"));
    cell.rect = QRect(0, 0, 400, 40);
    EXPECT_EQ(delegate->cutText(cell, adi), QString());
    cell.rect = QRect(0, 0, 8, 40);
    EXPECT_EQ(delegate->cutText(cell, grid.model()->index(1, grid.columnIndex(QStringLiteral("gNETTUTAR")))),
              QStringLiteral("1.000,50"));
    cell.rect = QRect(0, 0, full * 9 / 10, 40); // drawn smaller, whole
    EXPECT_EQ(delegate->cutText(cell, grid.model()->index(1, grid.columnIndex(QStringLiteral("gNETTUTAR")))),
              QString());

    grid.show();
    const int c = grid.columnIndex(QStringLiteral("gSTOKADI"));
    grid.setColumnWidth(c, 24);
    const QPoint at = grid.visualRect(grid.model()->index(1, c)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("şaft kapağı"));
    QToolTip::hideText();
}

TEST_F(BasketFixture, AWordTooWideForAWrappingCellIsDrawnSmallerOrShortenedNeverClipped)
{
    // Lines break between words only; a barcode is one long word.
    GridColumns cols = grid.gridColumns();
    cols[grid.columnIndex(QStringLiteral("gBARKOD"))].wrap = true;
    cols[grid.columnIndex(QStringLiteral("gSTOKADI"))].wrap = true;
    grid.setColumns(cols);
    auto *delegate = qobject_cast<GridDelegate *>(grid.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto peek = &DelegatePeek::initStyleOption;
    auto option = [&](const char *column, int width) {
        QStyleOptionViewItem opt;
        opt.initFrom(&grid);
        opt.rect = QRect(0, 0, width, 60);
        (delegate->*peek)(&opt, grid.model()->index(0, grid.columnIndex(QString::fromLatin1(column))));
        return opt;
    };
    const QFont gridFont = option("gBARKOD", 1000).font;
    const int code = QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("A100"));
    const int word = QFontMetrics(gridFont).horizontalAdvance(QStringLiteral("Balatası"));

    // Every word fits: wrapped in the grid's font.
    QStyleOptionViewItem opt = option("gSTOKADI", word + 20);
    EXPECT_TRUE(opt.features & QStyleOptionViewItem::WrapText);
    EXPECT_EQ(opt.font, gridFont);
    // The widest word a little too wide: still wrapped, smaller, the word within the cell.
    opt = option("gBARKOD", code * 9 / 10);
    EXPECT_TRUE(opt.features & QStyleOptionViewItem::WrapText);
    EXPECT_LT(QFontInfo(opt.font).pixelSize(), QFontInfo(gridFont).pixelSize());
    EXPECT_LE(QFontMetricsF(opt.font).horizontalAdvance(QStringLiteral("A100")), code * 9 / 10);
    // Far too wide: one line with an ellipsis, and the whole text in the tool tip.
    opt = option("gBARKOD", 10);
    EXPECT_FALSE(opt.features & QStyleOptionViewItem::WrapText);
    EXPECT_EQ(opt.textElideMode, Qt::ElideRight);
    QStyleOptionViewItem cell;
    cell.initFrom(&grid);
    cell.rect = QRect(0, 0, 10, 60);
    EXPECT_EQ(delegate->cutText(cell, grid.model()->index(0, grid.columnIndex(QStringLiteral("gBARKOD")))),
              QStringLiteral("A100"));
}

// The grid keeps the texts it has shown; every kind of change must still reach the screen.
TEST_F(BasketFixture, ShownTextsFollowValuesFormatsLocaleAndReloads)
{
    GridProxyModel *m = grid.gridModel();
    auto shown = [&](int row, int column) { return m->data(m->index(row, column), Qt::DisplayRole).toString(); };
    const int name = 3, amount = 4;
    EXPECT_EQ(shown(0, name), QStringLiteral("Fren Balatası"));
    EXPECT_EQ(shown(2, amount), QStringLiteral("3,5"));

    table.setValue(0, table.fieldIndex(QStringLiteral("STOKADI")), QStringLiteral("Disk"));
    EXPECT_EQ(shown(0, name), QStringLiteral("Disk"));
    EXPECT_EQ(shown(1, name), QStringLiteral("şaft kapağı"));

    m->setLocale(QLocale::c());
    EXPECT_EQ(shown(2, amount), QStringLiteral("3.5"));

    table.setDisplayFormat(QStringLiteral("MIKTAR"), QStringLiteral("0.00"));
    EXPECT_EQ(shown(2, amount), QStringLiteral("3.50"));

    table.clearRows();
    addRow(1, 1, "E500", "Yeni satır", 7, 1, QDate(2024, 6, 1), 15);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(shown(0, name), QStringLiteral("Yeni satır"));
}
