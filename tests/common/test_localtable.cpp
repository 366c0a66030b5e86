/*
 * Checks LocalTable, an in-memory table of typed columns built from wire column descriptions. It
 * covers how wire types map to field types and storage kinds, and how values are converted or
 * stored as null. It also covers the data-set style cursor, lookups by field name, change notices
 * to listeners, and display formatting. Tables are filled either a whole row at a time with
 * appendRow, or cell by cell with the typed append calls and endRow; both paths must keep null
 * apart from zero.
 */
#include "common/localtable.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace velkor;

namespace {

// Only name, type and subtype are filled in; every other member keeps ColumnDesc's default.
dbx::ColumnDesc col(const char *name, int type, int subType = dbx::SubType::None)
{
    dbx::ColumnDesc d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    d.subType = subType;
    return d;
}

// A small stock-like result: number, name, price, status, tick, date.
void loadSample(LocalTable &t)
{
    // Row 2 has nulls in ADI, FIYAT and DURUM, and row 1 a null TARIH. SEC is never null. This
    // makes the later sums easy to trace: FIYAT is 125.5 + 2000 = 2125.5.
    t.reset({col("STOKNO", dbx::Type::Int32), col("ADI", dbx::Type::WideString), col("FIYAT", dbx::Type::Double),
             col("DURUM", dbx::Type::Int16), col("SEC", dbx::Type::Int32), col("TARIH", dbx::Type::Date)});
    t.appendRow({qint64(10), QStringLiteral("Fren Balatası"), 125.5, qint64(1), qint64(0), QDate(2024, 3, 1)});
    t.appendRow({qint64(11), QStringLiteral("şaft"), 2000.0, qint64(3), qint64(1), QVariant()});
    t.appendRow({qint64(12), QVariant(), QVariant(), QVariant(), qint64(0), QDate(2024, 3, 5)});
}

// Counts listener calls so a test can check how many resets and value changes the table reported.
class Recorder : public LocalTable::Listener
{
public:
    int resets = 0;
    int values = 0;
    void tableReset() override { ++resets; }
    void valueChanged(int, int) override { ++values; }
};

} // namespace

TEST(LocalTable, WireTypesMapToFieldTypes)
{
    struct Case
    {
        int type;
        int sub;
        FieldType want;
        StorageKind kind;
    };
    // Each row gives the wire type and subtype, the field type expected, and the storage kind that
    // field type uses. The subtype changes the result for Double (Money gives Currency) and Blob
    // (Memo is stored as text, Binary as bytes). UInt32 is widened to LargeInt, and an unmapped
    // wire type falls back to Unknown, kept as text.
    const Case cases[] = {
        {dbx::Type::AnsiString, 0, FieldType::String, StorageKind::Text},
        {dbx::Type::WideString, 0, FieldType::WideString, StorageKind::Text},
        {dbx::Type::Int8, 0, FieldType::SmallInt, StorageKind::Int},
        {dbx::Type::Int16, 0, FieldType::SmallInt, StorageKind::Int},
        {dbx::Type::Int32, 0, FieldType::Integer, StorageKind::Int},
        {dbx::Type::UInt32, 0, FieldType::LargeInt, StorageKind::Int},
        {dbx::Type::Int64, 0, FieldType::LargeInt, StorageKind::Int},
        {dbx::Type::Double, 0, FieldType::Float, StorageKind::Real},
        {dbx::Type::Single, 0, FieldType::Float, StorageKind::Real},
        {dbx::Type::Double, dbx::SubType::Money, FieldType::Currency, StorageKind::Real},
        {dbx::Type::Currency, 0, FieldType::Currency, StorageKind::Real},
        {dbx::Type::Bcd, 0, FieldType::Bcd, StorageKind::Real},
        {dbx::Type::Boolean, 0, FieldType::Boolean, StorageKind::Bool},
        {dbx::Type::Date, 0, FieldType::Date, StorageKind::Date},
        {dbx::Type::Time, 0, FieldType::Time, StorageKind::Time},
        {dbx::Type::TimeStamp, 0, FieldType::DateTime, StorageKind::DateTime},
        {dbx::Type::Blob, dbx::SubType::Memo, FieldType::Memo, StorageKind::Text},
        {dbx::Type::Blob, dbx::SubType::Binary, FieldType::Blob, StorageKind::Bytes},
        {dbx::Type::Object, 0, FieldType::Unknown, StorageKind::Text},
    };
    for (const Case &c : cases) {
        const FieldType got = fieldTypeOf(col("X", c.type, c.sub));
        EXPECT_EQ(got, c.want) << "wire type " << c.type << " sub " << c.sub;
        EXPECT_EQ(storageOf(got), c.kind) << fieldTypeName(got);
    }
}

TEST(LocalTable, LoadKeepsTypedValuesAndNulls)
{
    LocalTable t;
    EXPECT_FALSE(t.isOpen());
    loadSample(t);
    ASSERT_TRUE(t.isOpen());
    ASSERT_EQ(t.rowCount(), 3);
    ASSERT_EQ(t.columnCount(), 6);
    // An integer column reads back as a 64-bit QVariant even though the column is declared Int32.
    EXPECT_EQ(t.value(0, 0).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(t.intValue(1, 0), 11);
    EXPECT_EQ(t.textValue(0, 1), QStringLiteral("Fren Balatası"));
    EXPECT_DOUBLE_EQ(t.realValue(1, 2), 2000.0);
    EXPECT_EQ(t.value(0, 5).toDate(), QDate(2024, 3, 1));
    // Nulls stay null and are told apart from zero.
    EXPECT_TRUE(t.isNull(2, 1));
    EXPECT_TRUE(t.isNull(2, 2));
    EXPECT_FALSE(t.value(2, 2).isValid());
    // SEC in row 2 holds 0, which is not null.
    EXPECT_FALSE(t.isNull(2, 4));
    EXPECT_TRUE(t.isNull(1, 5));
    // Out of range reads are null, never a crash.
    EXPECT_TRUE(t.isNull(3, 0));
    EXPECT_TRUE(t.isNull(0, 6));
    EXPECT_EQ(t.intValue(-1, 0), 0);
    EXPECT_EQ(t.field(99).name, QString());

    // A new load replaces columns and rows.
    t.reset({col("A", dbx::Type::AnsiString)});
    EXPECT_EQ(t.columnCount(), 1);
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_TRUE(t.eof() && t.bof());
    t.close();
    EXPECT_FALSE(t.isOpen());
    // close removes the columns too, not only the rows.
    EXPECT_EQ(t.columnCount(), 0);
}

TEST(LocalTable, ConvertsOrRejectsMismatchedValues)
{
    LocalTable t;
    t.reset({col("N", dbx::Type::Int32), col("F", dbx::Type::Bcd), col("B", dbx::Type::Boolean),
             col("D", dbx::Type::DateTime)});
    // Decimal text for a BCD, integer text, numbers for booleans, a date for a date-time.
    t.appendRow({QStringLiteral(" 42 "), QStringLiteral("1234.5678"), qint64(1), QDate(2024, 1, 2)});
    // Garbage from the wire is stored as null and counted, not turned into a plausible number.
    t.appendRow({QStringLiteral("12abc"), QStringLiteral("x"), QStringLiteral("maybe"), QStringLiteral("?")});
    // A short row fills the rest with nulls.
    t.appendRow({qint64(7)});
    EXPECT_EQ(t.intValue(0, 0), 42);
    EXPECT_DOUBLE_EQ(t.realValue(0, 1), 1234.5678);
    EXPECT_TRUE(t.boolValue(0, 2));
    EXPECT_EQ(t.value(0, 3).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(t.isNull(1, c)) << c;
        if (c > 0) {
            EXPECT_TRUE(t.isNull(2, c)) << c;
        }
    }
    // Only row 1's four bad values count as failures; the nulls that pad the short row do not.
    EXPECT_EQ(t.conversionFailures(), 4);
    EXPECT_EQ(t.intValue(2, 0), 7);
}

TEST(LocalTable, CursorFollowsDataSetRules)
{
    LocalTable t;
    loadSample(t);
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    int seen = 0;
    // next past the last row sets eof but leaves the cursor on row 2, so after the loop currentRow
    // is the last row, not one past it.
    for (t.first(); !t.eof(); t.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(t.currentRow(), 2); // eof stays on the last row
    t.prior();
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_FALSE(t.eof());
    t.first();
    // prior on row 0 sets bof and keeps the cursor on row 0.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.currentRow(), 0);
    t.last();
    EXPECT_EQ(t.currentRow(), 2);

    LocalTable empty;
    empty.reset({col("A", dbx::Type::Int32)});
    // On an empty table first and next leave the cursor at -1, reads by name give an invalid
    // value, and writes are refused.
    empty.first();
    empty.next();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.currentRow(), -1);
    EXPECT_FALSE(empty.fieldValue(QStringLiteral("A")).isValid());
    EXPECT_FALSE(empty.setFieldValue(QStringLiteral("A"), 1));
}

TEST(LocalTable, LocateAndFieldAccessByName)
{
    LocalTable t;
    loadSample(t);
    struct Case
    {
        const char *field;
        QVariant value;
        bool ci;
        int row;
    };
    // Fields are field name, value, case-insensitive flag, and the row expected (-1 means not
    // found). Each search starts on row 0, and a miss must leave the cursor there. With the flag,
    // "ŞAFT" finds row 1's "şaft"; without it, nothing matches. A null value matches row 2's null
    // name, and a value that cannot be converted to the column type finds nothing instead of
    // matching a zero.
    const Case cases[] = {
        {"STOKNO", qint64(11), false, 1},
        {"stokno", 12, false, 2},                 // field names ignore case
        {"ADI", QStringLiteral("ŞAFT"), true, 1}, // Turkish letters fold too
        {"ADI", QStringLiteral("ŞAFT"), false, -1},
        {"FIYAT", 125.5, false, 0},
        {"ADI", QVariant(), false, 2}, // null finds the null row
        {"TARIH", QDate(2024, 3, 5), false, 2},
        {"YOK", 1, false, -1},                        // unknown field
        {"STOKNO", QStringLiteral("abc"), false, -1}, // unconvertible value
    };
    for (const Case &c : cases) {
        t.setCurrentRow(0);
        const bool found = t.locate(QString::fromUtf8(c.field), c.value, c.ci);
        EXPECT_EQ(found, c.row >= 0) << c.field;
        EXPECT_EQ(t.currentRow(), c.row >= 0 ? c.row : 0) << c.field;
    }
    // Moves the cursor to row 1. The field* reads below use the current row, and name lookup
    // ignores case, as "adi" shows.
    ASSERT_TRUE(t.locate(QStringLiteral("STOKNO"), 11));
    EXPECT_EQ(t.fieldInt(QStringLiteral("DURUM")), 3);
    EXPECT_EQ(t.fieldText(QStringLiteral("adi")), QStringLiteral("şaft"));
    EXPECT_DOUBLE_EQ(t.fieldReal(QStringLiteral("FIYAT")), 2000.0);
    EXPECT_FALSE(t.fieldValue(QStringLiteral("YOK")).isValid());
}

TEST(LocalTable, ReadsARowByFieldNameWithoutMovingTheCursor)
{
    LocalTable t;
    loadSample(t);
    t.setCurrentRow(0);
    // Giving the row and the field name together reads that cell directly; the cursor stays on row
    // 0, as the last check confirms.
    EXPECT_EQ(t.intValue(1, QStringLiteral("durum")), 3);
    EXPECT_EQ(t.textValue(1, QStringLiteral("ADI")), QStringLiteral("şaft"));
    EXPECT_DOUBLE_EQ(t.realValue(0, QStringLiteral("FIYAT")), 125.5);
    EXPECT_EQ(t.value(2, QStringLiteral("TARIH")).toDate(), QDate(2024, 3, 5));
    // A null value and an unknown field read alike: null, 0, empty.
    for (const char *field : {"FIYAT", "YOK"}) {
        const QString name = QString::fromLatin1(field);
        EXPECT_TRUE(t.isNull(2, name)) << field;
        EXPECT_EQ(t.realValue(2, name), 0.0) << field;
        EXPECT_TRUE(t.textValue(2, name).isEmpty()) << field;
        EXPECT_FALSE(t.value(2, name).isValid()) << field;
    }
    EXPECT_TRUE(t.isNull(3, QStringLiteral("STOKNO"))); // past the last row
    EXPECT_EQ(t.currentRow(), 0);
}

TEST(LocalTable, SetFieldValueNotifiesAndSums)
{
    LocalTable t;
    loadSample(t);
    Recorder rec;
    t.addListener(&rec);
    t.setCurrentRow(0);
    // Writes to the current row 0 and notifies the listener once through valueChanged.
    ASSERT_TRUE(t.setFieldValue(QStringLiteral("SEC"), 1));
    EXPECT_EQ(rec.values, 1);
    EXPECT_EQ(t.intValue(0, t.fieldIndex(QStringLiteral("SEC"))), 1);
    // SEC is now 1 in rows 0 and 1 and 0 in row 2, so the sum is 2. A text column sums to 0.
    EXPECT_DOUBLE_EQ(t.sum(t.fieldIndex(QStringLiteral("SEC"))), 2.0);
    EXPECT_DOUBLE_EQ(t.sum(t.fieldIndex(QStringLiteral("FIYAT"))), 2125.5); // null counts as 0
    EXPECT_DOUBLE_EQ(t.sum(t.fieldIndex(QStringLiteral("ADI"))), 0.0);
    // "x" cannot be converted to an integer, so the write is refused. A null QVariant is accepted
    // and turns the cell null.
    EXPECT_FALSE(t.setFieldValue(QStringLiteral("SEC"), QStringLiteral("x")));
    EXPECT_TRUE(t.setFieldValue(QStringLiteral("SEC"), QVariant()));
    EXPECT_TRUE(t.isNull(0, t.fieldIndex(QStringLiteral("SEC"))));
    t.removeListener(&rec);
}

TEST(LocalTable, DisabledControlsReportOneResetAfterwards)
{
    LocalTable t;
    Recorder rec;
    t.addListener(&rec);
    // Calls nest: only the enable that balances the first disable reports. It sends one tableReset
    // for the load and the format change together, and no valueChanged.
    t.disableControls();
    t.disableControls(); // nested
    loadSample(t);
    t.setDisplayFormat(QStringLiteral("FIYAT"), QStringLiteral("#,###,##0.00"));
    t.enableControls();
    EXPECT_EQ(rec.resets, 0);
    t.enableControls();
    EXPECT_EQ(rec.resets, 1);
    EXPECT_EQ(rec.values, 0);
    // An extra enable with no disable left to balance is ignored.
    t.enableControls(); // unbalanced: ignored
    EXPECT_EQ(rec.resets, 1);
    // Nothing changed while disabled: no reset.
    t.disableControls();
    t.enableControls();
    EXPECT_EQ(rec.resets, 1);
    t.removeListener(&rec);
}

TEST(LocalTable, DisplayTextUsesFormatAndLocale)
{
    LocalTable t;
    loadSample(t);
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const int fiyat = t.fieldIndex(QStringLiteral("FIYAT"));
    // Without a format, the Turkish locale gives no group separator and drops trailing zeros:
    // 2000.0 shows as "2000", 125.5 as "125,5".
    EXPECT_EQ(t.displayText(1, fiyat, tr), QStringLiteral("2000"));
    EXPECT_EQ(t.displayText(0, fiyat, tr), QStringLiteral("125,5"));
    // With "#,###,##0.00" the group and decimal marks come from the locale passed in: "2.000,00"
    // in Turkish, "125.50" in the C locale.
    t.setDisplayFormat(fiyat, QStringLiteral("#,###,##0.00"));
    EXPECT_EQ(t.displayText(1, fiyat, tr), QStringLiteral("2.000,00"));
    EXPECT_EQ(t.displayText(0, fiyat, QLocale::c()), QStringLiteral("125.50"));
    EXPECT_EQ(t.displayText(2, fiyat, tr), QString()); // null shows empty
    EXPECT_EQ(t.displayText(0, 0, tr), QStringLiteral("10"));
    // Dates follow the locale passed in as well, here Turkish day.month.year.
    EXPECT_EQ(t.displayText(0, t.fieldIndex(QStringLiteral("TARIH")), tr), QStringLiteral("01.03.2024"));
}

TEST(LocalTable, DefineFixedColumnsAndClearRows)
{
    LocalTable t(QStringLiteral("siparis"));
    // Each definition gives a name, field type, size and one more member left empty here; the size
    // 50 is kept on the field.
    t.define({{QStringLiteral("SATICIADI"), FieldType::String, 50, {}},
              {QStringLiteral("IDNO"), FieldType::Float, 0, {}},
              {QStringLiteral("CARINO"), FieldType::Integer, 0, {}}});
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.field(0).size, 50);
    t.appendRow({QStringLiteral("Ali"), 3.0, qint64(5)});
    EXPECT_EQ(t.rowCount(), 1);
    // clearRows keeps the columns, so rows can be appended again straight away.
    t.clearRows();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.columnCount(), 3);
    t.appendRow({QStringLiteral("Veli"), 4.0, qint64(6)});
    EXPECT_EQ(t.textValue(0, 0), QStringLiteral("Veli"));
}

TEST(LocalTable, TypedRowsKeepNullFlagsThroughAbortedRowsAndEdits)
{
    // Enough rows for several words of null flags and more than one storage chunk, nulls at
    // irregular places, and every few rows one that breaks off half-way (a decode error) and is
    // then sent again whole: the broken row must leave no value and no null flag behind.
    LocalTable t;
    t.reset({col("N", dbx::Type::Int32), col("ADI", dbx::Type::WideString), col("F", dbx::Type::Double),
             col("T", dbx::Type::Date)});
    const int rows = 5000;
    // (r*7 + c*3) % 11 == 0 spreads the nulls unevenly. For example, row 0 has a null in column 0,
    // while row 1 has no nulls at all, since 7 + 3c is never a multiple of 11 for c in 0..3.
    auto isNullAt = [](int r, int c) { return (r * 7 + c * 3) % 11 == 0; };
    // Names of rows not divisible by 3 are pure ASCII and go through appendLatin1. Every third
    // row's name starts with Ş and goes through appendText.
    auto name = [](int r) { return r % 3 ? QStringLiteral("KOD-%1").arg(r) : QStringLiteral("ŞAFT %1").arg(r); };
    auto put = [&](int r, int c, bool null) {
        if (null) {
            t.appendNull(c);
            return;
        }
        switch (c) {
        case 0:
            t.appendInt(c, r);
            break;
        case 1:
            if (r % 3)
                t.appendLatin1(c, QLatin1String(name(r).toLatin1()));
            else
                t.appendText(c, name(r));
            break;
        case 2:
            t.appendDouble(c, r * 0.5);
            break;
        case 3:
            t.appendDate(c, QDate(2024, 1, 1).addDays(r % 400));
            break;
        }
    };
    for (int r = 0; r < rows; ++r) {
        // Rows 5, 102, 199 and so on are preceded by three cells of the next row's values with the
        // null pattern reversed, and no endRow. The checks below expect only the full row that
        // follows to remain.
        if (r % 97 == 5) { // the broken attempt: opposite nulls, then it stops
            for (int c = 0; c < 3; ++c)
                put(r + 1, c, !isNullAt(r, c));
        }
        for (int c = 0; c < 4; ++c)
            put(r, c, isNullAt(r, c));
        // endRow commits the row; rowCount must then count exactly the 5000 committed rows, none
        // of the broken ones.
        t.endRow();
    }
    ASSERT_EQ(t.rowCount(), rows);
    // Every value was sent through a typed append, so none needed converting.
    EXPECT_EQ(t.conversionFailures(), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(t.isNull(r, c), isNullAt(r, c)) << r << "," << c;
        }
        if (!isNullAt(r, 0)) {
            ASSERT_EQ(t.intValue(r, 0), r);
        }
        if (!isNullAt(r, 1)) {
            ASSERT_EQ(t.textValue(r, 1), name(r));
        }
        if (!isNullAt(r, 2)) {
            ASSERT_EQ(t.realValue(r, 2), r * 0.5);
        }
        if (!isNullAt(r, 3)) {
            ASSERT_EQ(t.value(r, 3).toDate(), QDate(2024, 1, 1).addDays(r % 400));
        }
    }
    // Edits flip a null flag either way, past the last null row as well.
    EXPECT_TRUE(t.setValue(rows - 1, 0, QVariant()));
    EXPECT_TRUE(t.isNull(rows - 1, 0));
    EXPECT_TRUE(t.setValue(0, 0, qint64(9)));
    EXPECT_FALSE(t.isNull(0, 0));
    EXPECT_TRUE(t.setValue(rows - 1, 0, qint64(3)));
    EXPECT_FALSE(t.isNull(rows - 1, 0));
    // The sum counts only non-null cells: 9 for row 0, 3 for the last row, and r for every row in
    // between whose column 0 is not null.
    EXPECT_EQ(
        t.sum(0), 9 + 3 + [&] {
            double s = 0;
            for (int r = 1; r < rows - 1; ++r)
                s += isNullAt(r, 0) ? 0 : r;
            return s;
        }());
    // Row 4997 (4997 % 3 is 2) holds a Latin-1 name and row 4998 a wide one. Neither is null in
    // column 1, so the lower-cased search must land on each.
    for (int r : {rows - 3, rows - 2}) { // a Latin-1 text and a wide one, found ignoring case
        ASSERT_FALSE(isNullAt(r, 1));
        EXPECT_TRUE(t.locate(QStringLiteral("ADI"), name(r).toLower(), true)) << r;
        EXPECT_EQ(t.currentRow(), r);
    }
}
