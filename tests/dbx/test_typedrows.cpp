// Rows decoded through the typed calls must land in the local table exactly as the same rows
// handed over as QVariants: same nulls, same values, same conversion failures.

#include "common/localtable.h"
#include "dbx/datapacket.h"
#include "dbx/rowcodec.h"

#include "tests/support/rowcollector.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace dbx;
using velkor::LocalTable;

namespace {

// Builds a column description; the sub-type stays SubType::None unless a caller gives one, as the
// two blob columns in sample() do.
ColumnDesc column(const char *name, int type, int subType = SubType::None)
{
    ColumnDesc c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.subType = subType;
    return c;
}

// Every integer width at its limits, floating point, text with and without characters above FE,
// empty and null text, dates, times and bytes.
struct Sample
{
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;
};

// Four rows over eighteen columns: the low limits, the high limits, ordinary values with empty
// texts, then all nulls. The decoders under test get every column kind in both extremes and in the
// null case.
Sample sample()
{
    Sample s;
    s.columns = {column("I8", Type::Int8),         column("I16", Type::Int16),
                 column("I32", Type::Int32),       column("I64", Type::Int64),
                 column("U8", Type::UInt8),        column("U16", Type::UInt16),
                 column("U32", Type::UInt32),      column("U64", Type::UInt64),
                 column("B", Type::Boolean),       column("D", Type::Double),
                 column("F", Type::Single),        column("ADI", Type::WideString),
                 column("KOD", Type::AnsiString),  column("NOT", Type::Blob, SubType::WideMemo),
                 column("TARIH", Type::Date),      column("SAAT", Type::Time),
                 column("ZAMAN", Type::TimeStamp), column("RESIM", Type::Blob, SubType::Binary)};
    // One UTC timestamp, with milliseconds, is shared by the three non-null rows.
    const QDateTime stamp(QDate(2026, 2, 28), QTime(23, 59, 58, 250), Qt::UTC);
    s.rows << QVariantList{qint64(-128),
                           qint64(-32768),
                           qint64(std::numeric_limits<qint32>::min()),
                           qint64(std::numeric_limits<qint64>::min()),
                           qint64(0),
                           qint64(0),
                           qint64(0),
                           qint64(0),
                           false,
                           -0.5,
                           1.5,
                           QStringLiteral("FREN BALATASI"),
                           QStringLiteral("ABC-1"),
                           QStringLiteral("kısa not"),
                           QDate(1, 1, 1),
                           QTime(0, 0),
                           stamp,
                           QByteArray("\x00\x01", 2)};
    // U64 is held as a quint64 QVariant here because its maximum does not fit the qint64 the other
    // integer columns use.
    s.rows << QVariantList{qint64(127),
                           qint64(32767),
                           qint64(std::numeric_limits<qint32>::max()),
                           qint64(std::numeric_limits<qint64>::max()),
                           qint64(255),
                           qint64(65535),
                           qint64(std::numeric_limits<quint32>::max()),
                           QVariant(quint64(std::numeric_limits<quint64>::max())),
                           true,
                           1e300,
                           -2.25,
                           QStringLiteral("ŞAFT € İĞÜ ÿ"),
                           QStringLiteral("ÖZEL"),
                           QStringLiteral("uzun € not"),
                           QDate(9999, 12, 31),
                           QTime(23, 59, 59, 999),
                           stamp,
                           QByteArray()};
    // Empty texts are not nulls.
    s.rows << QVariantList{qint64(0),
                           qint64(1),
                           qint64(2),
                           qint64(3),
                           qint64(4),
                           qint64(5),
                           qint64(6),
                           qint64(7),
                           true,
                           0.0,
                           0.0,
                           QStringLiteral(""),
                           QStringLiteral(""),
                           QStringLiteral(""),
                           QDate(2026, 1, 1),
                           QTime(12, 0),
                           stamp,
                           QByteArray("x")};
    // Every field null.
    QVariantList nulls;
    // One null QVariant per column keeps this row as wide as the others, which rowBlock needs
    // because it indexes r[c] for every column.
    for (qsizetype i = 0; i < s.columns.size(); ++i)
        nulls << QVariant();
    s.rows << nulls;
    return s;
}

// Writes the fields row after row with nothing between rows, so a reader splits rows only by
// counting columns. A block built here holds exactly rows × columns fields.
QByteArray rowBlock(const Sample &s)
{
    QByteArray block;
    for (const QVariantList &r : s.rows)
        for (qsizetype c = 0; c < s.columns.size(); ++c)
            writeValue(block, s.columns[c].type, s.columns[c].subType, r[c]);
    return block;
}

// Counts are asserted first because the loops index both tables with want's row and column counts.
// Each cell is then compared three ways (null flag, stored value and text form), and the
// conversion-failure totals must match too.
void expectSameTables(const LocalTable &want, const LocalTable &got)
{
    ASSERT_EQ(got.columnCount(), want.columnCount());
    ASSERT_EQ(got.rowCount(), want.rowCount());
    EXPECT_EQ(got.conversionFailures(), want.conversionFailures());
    for (int r = 0; r < want.rowCount(); ++r) {
        for (int c = 0; c < want.columnCount(); ++c) {
            // Names the row and column in any failure, since one cell is checked by three
            // expectations.
            SCOPED_TRACE(qPrintable(QStringLiteral("row %1, %2").arg(r).arg(want.field(c).name)));
            EXPECT_EQ(got.isNull(r, c), want.isNull(r, c));
            EXPECT_EQ(got.value(r, c), want.value(r, c));
            EXPECT_EQ(got.textValue(r, c), want.textValue(r, c));
        }
    }
}

// The reader path both ways: QVariants row by row, and the typed calls.
void loadByValues(const QByteArray &block, const QList<ColumnDesc> &columns, LocalTable &t)
{
    t.reset(columns);
    // One reader walks the whole block; each pass of the while loop takes a full row of
    // columns.size() fields, so the block must hold whole rows.
    RowReader fields(block);
    QVariantList row;
    while (!fields.atEnd()) {
        row.clear();
        for (const ColumnDesc &c : columns)
            row << decodeValue(c.type, c.subType, fields.next());
        t.appendRow(row);
    }
}

// Same walk as loadByValues, but each field goes straight into the sink by column index through
// decodeInto and a view of its bytes. endRow closes each row, and no QVariantList is built.
void loadTyped(const QByteArray &block, const QList<ColumnDesc> &columns, RowSink &sink)
{
    sink.reset(columns);
    RowReader fields(block);
    while (!fields.atEnd()) {
        for (qsizetype c = 0; c < columns.size(); ++c)
            decodeInto(sink, int(c), columns[c].type, columns[c].subType, fields.nextView());
        sink.endRow();
    }
}

} // namespace

// The same block loaded both ways must give equal tables. The spot checks then pin values the
// comparison alone would accept if both paths were wrong alike.
TEST(TypedRows, ReaderRowsLandAsTheirValuesWould)
{
    const Sample s = sample();
    const QByteArray block = rowBlock(s);
    LocalTable byValues, typed;
    loadByValues(block, s.columns, byValues);
    loadTyped(block, s.columns, typed);
    expectSameTables(byValues, typed);

    // Row 1 holds text with characters above FE, row 2 empty text that must stay non-null, row 3
    // the null.
    const int adi = typed.fieldIndex(QStringLiteral("ADI"));
    EXPECT_EQ(typed.textValue(1, adi), QStringLiteral("ŞAFT € İĞÜ ÿ"));
    EXPECT_FALSE(typed.isNull(2, adi));
    EXPECT_TRUE(typed.textValue(2, adi).isEmpty());
    EXPECT_TRUE(typed.isNull(3, adi));
    EXPECT_EQ(typed.intValue(0, typed.fieldIndex(QStringLiteral("I64"))), std::numeric_limits<qint64>::min());
    EXPECT_EQ(typed.intValue(1, typed.fieldIndex(QStringLiteral("U32"))), qint64(std::numeric_limits<quint32>::max()));
}

// Rows come in sign pairs: for byte count b, row 2b is positive and row 2b+1 negative, 18 rows in
// all.
TEST(TypedRows, NumbersOfEveryByteLengthDecodeAsTheGeneralPathDoes)
{
    // Magnitudes of 0..8 bytes, both signs; doubles whose bit patterns drop 0..7 trailing zero bytes
    // on the wire. Every byte differs, so a byte read twice or from the wrong place shows.
    Sample s;
    s.columns = {column("I64", Type::Int64), column("I32", Type::Int32), column("D", Type::Double)};
    // Each step shifts in a new byte from 0x81 + b·0x11. After b = 1 the magnitude is 0x81, after
    // b = 2 it is 0x8192, and so on.
    quint64 magnitude = 0;
    for (int bytes = 0; bytes <= 8; ++bytes) {
        // With b = 8 the shifted magnitude would no longer fit a positive qint64, so the integer
        // column takes the qint64 maximum there.
        const qint64 whole = bytes == 8 ? std::numeric_limits<qint64>::max() : qint64(magnitude);
        // A fixed high part keeps the exponent the same in every row; only the low 52 mantissa
        // bits carry the magnitude.
        quint64 bits = 0x40C3880000000000ull | (magnitude & 0x000FFFFFFFFFFFFFull);
        // Keeps the top max(b, 1) bytes and zeroes the rest. For b = 0 and b = 1 only the top byte
        // survives, which leaves 7 trailing zero bytes; for b = 8 every byte is kept.
        bits &= ~quint64(0) << (8 * (8 - std::max(bytes, 1)));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        for (const int sign : {1, -1})
            s.rows << QVariantList{sign * whole, qint64(qint32(sign * (whole & 0x7FFFFFFF))), sign * d};
        magnitude = magnitude << 8 | quint64(0x81 + bytes * 0x11);
    }
    const QByteArray block = rowBlock(s);
    LocalTable byValues, typed;
    loadByValues(block, s.columns, byValues);
    loadTyped(block, s.columns, typed);
    expectSameTables(byValues, typed);
    // Row 2 is b = 1 with the positive sign: 0x81.
    EXPECT_EQ(typed.intValue(2, 0), 0x81);
    // Row 15 is b = 7 with the negative sign; the seven bytes 81 92 A3 B4 C5 D6 E7 have been
    // shifted in by then.
    EXPECT_EQ(typed.intValue(15, 0), -qint64(0x8192A3B4C5D6E7ull));
    // Row 16 is b = 8 with the positive sign, which holds the clamped maximum.
    EXPECT_EQ(typed.intValue(16, 0), std::numeric_limits<qint64>::max());
}

// The collector sink must give, field for field, the same value and the same QVariant type id that
// decodeValue gives.
TEST(TypedRows, DefaultSinkCollectsTheRowsDecodeValueGives)
{
    const Sample s = sample();
    const QByteArray block = rowBlock(s);
    velkor::test::RowCollector typed;
    loadTyped(block, s.columns, typed);
    ASSERT_EQ(typed.rows.size(), s.rows.size());
    // A second reader walks the block in step with the collected rows, so the field order is
    // checked as well as the values.
    RowReader fields(block);
    for (const QVariantList &row : typed.rows) {
        ASSERT_EQ(row.size(), s.columns.size());
        for (qsizetype c = 0; c < s.columns.size(); ++c) {
            const QVariant want = decodeValue(s.columns[c].type, s.columns[c].subType, fields.next());
            EXPECT_EQ(row[c], want) << qPrintable(s.columns[c].name);
            EXPECT_EQ(row[c].typeId(), want.typeId()) << qPrintable(s.columns[c].name);
        }
    }
}

// The packet is decoded once into a collector to get its rows and the columns the decoder reports
// (info.mapped). Those build the value-fed table, and a second decode goes straight into the typed
// table.
TEST(TypedRows, DataPacketRowsLandAsTheirValuesWould)
{
    const Sample s = sample();
    const QByteArray packet = encodeDataPacket(s.columns, s.rows);
    velkor::test::RowCollector collected;
    const DataPacketInfo info = decodeDataPacket(packet, collected);
    LocalTable byValues, typed;
    byValues.reset(info.mapped);
    for (const QVariantList &r : collected.rows)
        byValues.appendRow(r);
    decodeDataPacket(packet, typed);
    expectSameTables(byValues, typed);
    EXPECT_EQ(typed.textValue(1, typed.fieldIndex(QStringLiteral("ADI"))), QStringLiteral("ŞAFT € İĞÜ ÿ"));
    EXPECT_EQ(typed.textValue(1, typed.fieldIndex(QStringLiteral("KOD"))), QStringLiteral("ÖZEL"));
}

// A second reset with the same names but other kinds must leave no column kind, row or failure
// count behind from the first load.
TEST(TypedRows, ColumnsThatChangeBetweenLoadsKeepNothingOfTheLastLoad)
{
    const Sample s = sample();
    LocalTable t;
    loadTyped(rowBlock(s), s.columns, t);

    // The same names, other kinds and fewer columns: text where numbers were and back.
    Sample next;
    next.columns = {column("I8", Type::WideString), column("ADI", Type::Int32), column("D", Type::Date)};
    next.rows << QVariantList{QStringLiteral("yedi"), qint64(-7), QDate(2026, 5, 1)}
              << QVariantList{QVariant(), QVariant(), QVariant()};
    loadTyped(rowBlock(next), next.columns, t);
    ASSERT_EQ(t.columnCount(), 3);
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.conversionFailures(), 0);
    EXPECT_EQ(t.textValue(0, 0), QStringLiteral("yedi"));
    EXPECT_EQ(t.intValue(0, 1), -7);
    EXPECT_EQ(t.value(0, 2), QVariant(QDate(2026, 5, 1)));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(t.isNull(1, c));
}

// Drives the table's sink calls by hand, in the order a decoder would make them.
TEST(TypedRows, ShortRowsEndNullAndAbortedRowsLeaveNothing)
{
    LocalTable t;
    t.reset({column("NO", Type::Int32), column("ADI", Type::WideString), column("FIYAT", Type::Double)});
    t.appendInt(0, 5); // the row stops after its first field
    t.endRow();
    // A new field 0 before endRow drops the unfinished row, so 6 and "yarım" never appear and row
    // 1 is 7, "tam", 9.5.
    t.appendInt(0, 6); // a row that breaks off (the decoder threw) ...
    t.appendText(1, u"yarım");
    t.appendInt(0, 7); // ... and the next one starts over
    t.appendText(1, u"tam");
    t.appendDouble(2, 9.5);
    // Column index 3 is past the three columns, and the row still counts as two.
    t.appendText(3, u"fazla"); // a field past the last column is dropped
    t.endRow();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.intValue(0, 0), 5);
    EXPECT_TRUE(t.isNull(0, 1));
    EXPECT_TRUE(t.isNull(0, 2));
    EXPECT_EQ(t.intValue(1, 0), 7);
    EXPECT_EQ(t.textValue(1, 1), QStringLiteral("tam"));
    EXPECT_EQ(t.realValue(1, 2), 9.5);

    // Text that an integer column cannot take counts as a failure and is null, as with QVariants.
    t.appendText(0, u"on iki");
    t.appendText(1, u"x");
    t.appendText(2, u"12.5"); // a decimal's text into a real column converts
    t.endRow();
    EXPECT_TRUE(t.isNull(2, 0));
    EXPECT_EQ(t.conversionFailures(), 1);
    EXPECT_EQ(t.realValue(2, 2), 12.5);

    // A text changed after loading keeps its neighbours.
    EXPECT_TRUE(t.setValue(1, 1, QStringLiteral("değişti")));
    EXPECT_EQ(t.textValue(1, 1), QStringLiteral("değişti"));
    EXPECT_EQ(t.textValue(2, 1), QStringLiteral("x"));
}
