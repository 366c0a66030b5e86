// The weighted column widths of the account statement and the all-orders window: at the width
// each is laid out for, the values their columns typically hold show whole.
#include "account/allorderscolumns.h"
#include "account/statementcolumns.h"
#include "common/localtable.h"
#include "common/numbers.h"
#include "ui/griddelegate.h"
#include "ui/gridproxymodel.h"
#include "ui/gridview.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QStyle>

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct Sample
{
    const char *field;
    FieldType type;
    QVariant value;
    bool fullFont; // must show in the grid's own font, not drawn smaller
};

class ColumnWidthsTest : public ::testing::Test
{
protected:
    // A grid of `columns` in `font`, `width` pixels wide, laid out by its weights, showing one row of samples.
    void layOut(const GridColumns &columns, int width, const QList<Sample> &samples, const QFont &font)
    {
        grid.setColumns(columns);
        grid.setFont(font);
        // Dates and amounts as the program shows them on a machine without a locale of its own
        // (the dates with their seconds).
        grid.gridModel()->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        QList<LocalField> fields;
        QVariantList row;
        for (const Sample &s : samples) {
            LocalField f;
            f.name = QString::fromLatin1(s.field);
            f.type = s.type;
            fields << f;
            row << s.value;
        }
        table.define(fields);
        for (const Sample &s : samples)
            if (s.type == FieldType::Float)
                table.setDisplayFormat(QString::fromLatin1(s.field), QString::fromLatin1(kMoneyPattern));
        table.appendRow(row);
        grid.setTable(&table);
        grid.resize(width, 500);
        grid.applyWeightedLayout(30);
    }

    // What is wrong with the sample's cell: empty when it shows whole (as the sample asks).
    std::string fault(const Sample &s)
    {
        const int c = grid.columnIndex(QString::fromLatin1(s.field));
        if (c < 0 || grid.isColumnHidden(c))
            return "column not shown";
        const QModelIndex index = grid.model()->index(0, c);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int width = grid.columnWidth(c);
        QStyleOptionViewItem opt;
        opt.initFrom(&grid);
        opt.rect = QRect(0, 0, width, grid.rowHeight());
        auto *delegate = qobject_cast<GridDelegate *>(grid.itemDelegate());
        if (!delegate->cutText(opt, index).isEmpty())
            return "'" + text.toStdString() + "' cut in " + std::to_string(width) + " px";
        const int room = width - 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        const QFontMetricsF fm(grid.font());
        const GridColumn &column = grid.gridColumns().at(c);
        if (column.wrap) {
            // A wrapping cell holds two lines in its row.
            const QRectF lines = fm.boundingRect(QRectF(0, 0, room, 1000), Qt::TextWordWrap, text);
            if (lines.height() > grid.rowHeight())
                return "'" + text.toStdString() + "' needs more than two lines in " + std::to_string(width) + " px";
        } else if (s.fullFont && fm.horizontalAdvance(text) > room) {
            return "'" + text.toStdString() + "' drawn smaller in " + std::to_string(width) + " px";
        }
        return {};
    }

    LocalTable table{QStringLiteral("t")};
    GridView grid;
};

const QDateTime kWhen(QDate(2026, 6, 16), QTime(9, 5, 0));

TEST_F(ColumnWidthsTest, StatementShowsItsLinesWholeInTheMainWindow)
{
    // The statement's grid is about 1332 pixels wide in the 1350-pixel main window.
    const QList<Sample> samples = {
        {"TARIH", FieldType::DateTime, kWhen, true},
        {"TURADI", FieldType::WideString, QStringLiteral("Satış Faturası"), true},
        {"EVRAK", FieldType::WideString, QStringLiteral("FAT500001"), true},
        {"GIBFATURANO", FieldType::WideString, QStringLiteral("VLK2026000500001"), true},
        {"BORC", FieldType::Float, 1234567.89, true},
        {"ALACAK", FieldType::Float, 1234567.89, true},
        {"KUR", FieldType::WideString, QStringLiteral("TL"), true},
        {"BAKIYE", FieldType::Float, -234567.89, true},
        {"D", FieldType::WideString, QStringLiteral("B"), true},
        {"ACIKLAMA", FieldType::WideString, QStringLiteral("Tahsilat - Kredi Kartı"), true},
    };
    layOut(EkstreKolonlari(), 1332, samples, mainWindowFont());
    for (const Sample &s : samples)
        EXPECT_EQ(fault(s), "") << s.field;
}

TEST_F(ColumnWidthsTest, AllOrdersShowTheirCodesDatesAndAmountsWholeOnASmallScreen)
{
    // The window is the screen less 100 pixels wide, its grid 16 pixels narrower: 1250 on 1366.
    // A window of its own, it shows the application's font. Prices and totals of an everyday size
    // show in that font; larger amounts and the dates may be drawn smaller to fit.
    const QList<Sample> samples = {
        {"VERILISTARIHI", FieldType::DateTime, kWhen, false},
        {"BARKOD", FieldType::WideString, QStringLiteral("8690000018888"), true},
        {"FINISHKOD", FieldType::WideString, QStringLiteral("EL-17343"), true},
        {"OEMNO", FieldType::WideString, QStringLiteral("7782 520 113"), true},
        {"STOKADI", FieldType::WideString, QStringLiteral("AMORTİSÖR ÖN DORA"), true},
        {"MIKTAR", FieldType::Float, 1250.0, false},
        {"BIRIMFIYAT", FieldType::Float, 3907.33, true},
        {"TUTAR", FieldType::Float, 39836.83, true},
        {"INDIRIMORANI1", FieldType::Float, 10.0, true},
        {"NETBIRIMFIYAT", FieldType::Float, 3340.77, true},
        {"KDV", FieldType::Integer, 20, true},
        {"VERGITUTARI", FieldType::Float, 6812.10, true},
        {"NETTUTAR", FieldType::Float, 34060.49, true},
        {"VEREN", FieldType::WideString, QStringLiteral("BAYI1"), true},
        {"TESLIMEDILEN", FieldType::Float, 1250.0, false},
        {"KALAN", FieldType::Float, 1250.0, false},
        {"ELDEKI", FieldType::Float, 1250.0, false},
        {"DURUM", FieldType::Integer, 1, true},
    };
    // Customer types 1 and 2 also see the stock at hand, type 3 no status icons.
    struct Variant
    {
        const char *name;
        bool eldeki, durum;
    };
    for (const Variant v :
         {Variant{"others", false, true}, Variant{"types 1 and 2", true, true}, Variant{"type 3", false, false}}) {
        SCOPED_TRACE(v.name);
        GridColumns columns = TumSiparisKolonlari();
        for (GridColumn &c : columns) {
            if (c.field == QLatin1String("ELDEKI"))
                c.shown = v.eldeki;
            if (c.field == QLatin1String("DURUM"))
                c.shown = v.durum;
        }
        table.close();
        layOut(columns, 1250, samples, QApplication::font());
        for (const Sample &s : samples) {
            const bool shown = !(QLatin1String(s.field) == QLatin1String("ELDEKI") && !v.eldeki) &&
                !(QLatin1String(s.field) == QLatin1String("DURUM") && !v.durum);
            if (shown) {
                EXPECT_EQ(fault(s), "") << s.field;
            }
        }
    }
}

} // namespace
} // namespace velkor
