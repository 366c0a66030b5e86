/*
 * Tests the data packet codec in both directions. Hand-built packets from the Bytes helpers go
 * through decodeDataPacket into a RowCollector, whose columns, dataset properties and rows are
 * checked against expected descriptors and QVariants. Encoder tests start from ColumnDesc lists
 * and QVariant rows, build packets with encodeDataPacket or DataPacketWriter, decode them back,
 * and in places compare byte for byte with bytes written by hand. The packed-decimal helpers are
 * checked in a text-to-record round trip. Error tests patch or truncate a good packet and expect
 * DataPacketError in every case.
 */
#include "dbx/datapacket.h"
#include "dbx/datapacket_p.h"

#include "tests/support/rowcollector.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <functional>
#include <limits>

using namespace dbx;
using velkor::test::RowCollector;

namespace {

// Packet bytes written out by hand, field by field.
struct Bytes
{
    // The packet built so far. Every helper appends to it and returns *this so calls chain, and
    // callers take .b at the end.
    QByteArray b;
    template <class T>
    Bytes &le(T v)
    {
        // Writes sizeof(T) bytes of v lowest byte first whatever the host order, e.g. u16(24)
        // appends 18 00.
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        b.append(buf, sizeof(T));
        return *this;
    }
    Bytes &u8(int v)
    {
        // Only the low byte of v is kept, so u8 suits counts and flag bytes up to 255.
        b.append(char(v));
        return *this;
    }
    Bytes &u16(int v) { return le(quint16(v)); }
    Bytes &u32(quint32 v) { return le(v); }
    Bytes &raw(const QByteArray &r)
    {
        b.append(r);
        return *this;
    }
    Bytes &hex(const char *h)
    {
        // Each pair of hex digits becomes one byte, so a call like hex("FB0D") appends two bytes
        // in the order written, not as a number.
        b.append(QByteArray::fromHex(h));
        return *this;
    }
    // A name is a one-byte length followed by its bytes with no terminator, e.g. "I1" becomes 02
    // 'I' '1'.
    Bytes &name(const QByteArray &n) { return u8(int(n.size())).raw(n); }
};

QByteArray header(int columns, quint32 rows)
{
    // Fixed 24-byte header: magic, major version 1 at offset 4, minor 0, header size 24 at 8,
    // column count (u16) at 12, row count (u32) at 14, a u32 word of 3 at 18 and a data offset of
    // 0 at 22. The malformed-packet and offset tests patch or read exactly these offsets.
    return Bytes().hex("9619E0BD").u16(1).u16(0).u32(24).u16(columns).u32(rows).u32(3).u16(0).b;
}

// An unsigned-integer property: name, byte size, type UInt, then size bytes of v lowest first,
// e.g. intProp("WIDTH", 2, 30) ends in 1E 00.
QByteArray intProp(const char *n, int size, qint64 v)
{
    Bytes p;
    p.name(n).u16(size).u16(PacketType::UInt);
    for (int i = 0; i < size; ++i)
        p.u8(int((v >> (8 * i)) & 0xFF));
    return p.b;
}

// The value has a two-byte length prefix whose count includes the trailing NUL, so "Money" is
// written as length 6 followed by six bytes.
QByteArray textProp(const char *n, const QByteArray &text) // SUBTYPE-style: counts its NUL
{
    return Bytes()
        .name(n)
        .u16(2)
        .u16(PacketType::ZString | PacketType::Varying)
        .u16(int(text.size() + 1))
        .raw(text + '\0')
        .b;
}

QByteArray column(const char *n, int size, int type, const QList<QByteArray> &props = {}, int attrs = 0)
{
    Bytes c;
    // Column descriptor: name, field size, type, attribute word, property count, then the
    // already-encoded property blobs one after another.
    c.name(n).u16(size).u16(type).u16(attrs).u16(int(props.size()));
    for (const QByteArray &p : props)
        c.raw(p);
    return c.b;
}

QByteArray bcd(const char *hexDigits) // 18-byte record from its leading bytes
{
    QByteArray r = QByteArray::fromHex(hexDigits);
    // Pads with zero bytes to the fixed 18-byte record: precision byte, sign-and-places byte, then
    // 16 bytes of packed digits, so bcd("0200") is precision 2 with every digit zero.
    r.resize(18, '\0');
    return r;
}

// A DATETIME record: year, month, day, hour, minute, second as u16, then milliseconds as u32.
QByteArray dateTimeRecord(int y, int mo, int d, int h, int mi, int s, quint32 ms)
{
    // Six u16 parts and a u32 make the 16 bytes a DateTime column of size 16 expects. The
    // malformed tests feed it out-of-range parts such as month 13 or hour 24.
    Bytes r;
    for (int part : {y, mo, d, h, mi, s})
        r.u16(part);
    return r.u32(ms).b;
}

// The Varying bit marks a field that carries its own length prefix; the column's size then gives
// the prefix width in bytes (1, 2 or 4 here, a 3 being refused).
constexpr int V = PacketType::Varying;

// One column of every kind the decoder knows.
QByteArray everyKindMetadata()
{
    // 22 columns in the order the test's expectations index them. The Required attribute on I2 and
    // ReadOnly|Hidden on DTM show up as different flags once decoded.
    Bytes m;
    m.raw(column("I1", 1, PacketType::Int))
        .raw(column("I2", 2, PacketType::Int, {}, PacketAttr::Required))
        .raw(column("I4", 4, PacketType::Int))
        .raw(column("I8", 8, PacketType::Int))
        .raw(column("U2", 2, PacketType::UInt))
        .raw(column("U8", 8, PacketType::UInt))
        .raw(column("B", 2, PacketType::Bool))
        .raw(column("D", 8, PacketType::FloatIeee))
        .raw(column("C", 8, PacketType::FloatIeee, {textProp("SUBTYPE", "Money")}))
        .raw(column("S", 4, PacketType::Single))
        .raw(column("N", 8, PacketType::FmtBcd, {intProp("WIDTH", 2, 10), intProp("DECIMALS", 2, 2)}))
        .raw(column("DT", 4, PacketType::Date))
        .raw(column("T", 4, PacketType::Time))
        .raw(column("TS", 8, PacketType::TimeStamp))
        .raw(column("DTM", 16, PacketType::DateTime, {}, PacketAttr::ReadOnly | PacketAttr::Hidden))
        .raw(column("A", 1, PacketType::ZString | V, {intProp("WIDTH", 2, 20)}))
        .raw(column("W", 2, PacketType::Unicode | V, {intProp("WIDTH", 2, 20)}))
        .raw(column("BY", 3, PacketType::Bytes))
        .raw(column("BL", 4, PacketType::Bytes | V, {textProp("SUBTYPE", "Binary")}))
        .raw(column("M", 4, PacketType::Bytes | V, {textProp("SUBTYPE", "Text")}))
        .raw(column("WM", 4, PacketType::Bytes | V, {textProp("SUBTYPE", "WideText")}))
        .raw(column("VB", 2, PacketType::Bytes | V));
    // Dataset properties: LCID, an integer array and one nobody reads.
    m.u16(3)
        .raw(intProp("LCID", 4, 1055))
        .name("CHANGE_LOG")
        .u16(4)
        .u16(PacketType::Int | PacketType::Array)
        .u32(3)
        .u32(1)
        .u32(0)
        .u32(4)
        .name("MD_SOMETHING")
        .u16(1)
        .u16(PacketType::Bytes | V)
        .u8(3)
        .hex("AABBCC");
    return m.b;
}

// 2024-03-01 as a day count under the day-1 rule. The Date field stores it as is, and the
// TimeStamp value below is this count times 86400000 ms plus the time of day.
const qint64 kDay20240301 = 738946; // 0001-01-01 is day 1

QByteArray everyKindPacket()
{
    // The error tests patch this packet and cut it at every length, so a change to its layout
    // moves the offsets they rely on.
    Bytes p;
    // Each row starts with a status byte and six flag bytes: two bits per column, four columns per
    // byte, lowest bits first, so 22 columns need 44 bits. In these rows 00 means present, 01 null
    // and 10 not changed; e.g. the third row's first byte 0x19 splits into 01, 10, 01, 00 for
    // columns 0 to 3.
    p.raw(header(22, 3)).raw(everyKindMetadata());
    // Row 1: every field present.
    p.u8(0).hex("000000000000");
    // I1 to U8. Read as a signed byte, 0xFB is -5, and FB 0D read little-endian is 0x0DFB = 3579,
    // the values expected below.
    p.hex("FB").hex("FB0D").le(qint32(-100000)).le(qint64(5000000000LL)).u16(65535).le(quint64(0xFFFFFFFFFFFFFFFFULL));
    // Boolean takes two bytes (01 00 is true), then two doubles, a float and a BCD record of
    // precision 5, sign set, 2 places and digits 12345, which reads as -123.45.
    p.hex("0100").le(-2.5).le(1234.56).le(0.5f).raw(bcd("05821234500000"));
    // Date as a day count and Time as milliseconds since midnight: 13×3600000 + 45×60000 + 30×1000
    // + 250 = 49530250, i.e. 13:45:30.250.
    p.le(qint32(kDay20240301)).le(qint32(49530250));
    // TimeStamp is a double of milliseconds with day 1 at 0001-01-01, so adding 64800500 ms gives
    // 18:00:00.500 on 2024-03-01. The DATETIME record is 1899-12-30 at midnight.
    p.le(double(kDay20240301) * 86400000.0 + 64800500.0).raw(dateTimeRecord(1899, 12, 30, 0, 0, 0, 0));
    p.u8(7).hex("DE69FE6C6920F0");    // "Şişli ğ" in Windows-1254
    // The Unicode column's two-byte prefix counts bytes: 8 for four UTF-16 code units, the emoji
    // taking two of them.
    p.u16(8).hex("A903DF003DD800DE"); // "Ωß😀" in UTF-16LE
    // The fixed Bytes field of size 3 has no prefix. The three blob columns take u32 lengths,
    // WideText holding UTF-16 (2 bytes for one character), and VarBytes uses its two-byte prefix.
    p.hex("010203").u32(3).hex("00FF10").u32(3).hex("C76179").u32(2).hex("1F01").u16(2).raw("ab");
    // Row 2: all null.
    p.u8(0).hex("555555555505");
    // Row 3: even columns null, column 1 "not changed", the odd ones from 3 on present.
    p.u8(0).hex("191111111101");
    // Only columns 3, 5, …, 21 have bytes in row 3; null columns and the not-changed column 1 take
    // none. Day 1 reads as 0001-01-01, and 86400000 ms as midnight of that same day.
    p.le(qint64(-1)).le(quint64(7)).le(1.0).le(2.0f).le(qint32(1)).le(86400000.0);
    // Lengths of zero must decode to an empty QString or QByteArray rather than to null, as the
    // third-row expectations check.
    p.u8(0).hex("00AB00").u32(0).u16(0);
    return p.b;
}

} // namespace

TEST(DataPacket, DecodesEveryFieldKindWithNulls)
{
    RowCollector sink;
    // The decoder hands column descriptors and rows to the sink and returns packet-level data such
    // as dataset properties and the LCID.
    const DataPacketInfo info = decodeDataPacket(everyKindPacket(), sink);

    struct Expect
    {
        int type, subType, size, flags;
    };
    // Fixed-size kinds such as Boolean, Double and the dates report size 0, while text sizes come
    // from WIDTH; the Unicode WIDTH of 20 bytes gives 10 characters. Flags are 1 except 0 for the
    // Required I2 and 0x43 for the ReadOnly|Hidden DTM.
    const Expect cols[] = {
        {Type::Int8, 0, 1, 1},
        {Type::Int16, 0, 2, 0},
        {Type::Int32, 0, 4, 1},
        {Type::Int64, 0, 8, 1},
        {Type::UInt16, 0, 2, 1},
        {Type::UInt64, 0, 8, 1},
        {Type::Boolean, 0, 0, 1},
        {Type::Double, 0, 0, 1},
        {Type::Currency, SubType::Money, 0, 1},
        {Type::Single, 0, 0, 1},
        {Type::Bcd, 0, 8, 1},
        {Type::Date, 0, 0, 1},
        {Type::Time, 0, 0, 1},
        {Type::TimeStamp, 0, 0, 1},
        {Type::DateTime, 0, 0, 0x43},
        {Type::AnsiString, 0, 20, 1},
        {Type::WideString, 0, 10, 1},
        {Type::Bytes, 0, 3, 1},
        {Type::Blob, SubType::Binary, 0, 1},
        {Type::Blob, SubType::Memo, 0, 1},
        {Type::Blob, SubType::WideMemo, 0, 1},
        {Type::VarBytes, 0, 0, 1},
    };
    ASSERT_EQ(sink.columns.size(), 22);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(sink.columns[i].type, cols[i].type) << i;
        EXPECT_EQ(sink.columns[i].subType, cols[i].subType) << i;
        EXPECT_EQ(sink.columns[i].size, cols[i].size) << i;
        EXPECT_EQ(sink.columns[i].flags, cols[i].flags) << i;
    }
    // Column N's WIDTH and DECIMALS properties become precision 10 and scale 2.
    EXPECT_EQ(sink.columns[10].precision, 10);
    EXPECT_EQ(sink.columns[10].scale, 2);
    EXPECT_EQ(sink.columns[15].name, "A");
    EXPECT_EQ(info.lcid(), 1055);
    ASSERT_EQ(info.properties.size(), 3);
    // CHANGE_LOG is written as a u32 count of 3 followed by its elements, which decode to a list
    // of qint64. MD_SOMETHING, which nothing reads, still comes back as its raw bytes.
    EXPECT_EQ(info.properties[1].value.toList(), (QVariantList{qint64(1), qint64(0), qint64(4)}));
    EXPECT_EQ(info.properties[2].value.toByteArray(), QByteArray::fromHex("AABBCC"));

    ASSERT_EQ(sink.rows.size(), 3);
    // The unsigned 64-bit maximum stays a quint64 since no qint64 holds it, and the BCD value
    // comes back as text, not as a number.
    const QVariantList expected = {
        qint64(-5),
        qint64(3579),
        qint64(-100000),
        qint64(5000000000LL),
        qint64(65535),
        QVariant(quint64(0xFFFFFFFFFFFFFFFFULL)),
        true,
        -2.5,
        1234.56,
        0.5,
        QStringLiteral("-123.45"),
        QDate(2024, 3, 1),
        QTime(13, 45, 30, 250),
        QDateTime(QDate(2024, 3, 1), QTime(18, 0, 0, 500), Qt::UTC),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
        QStringLiteral("Şişli ğ"),
        QStringLiteral("Ωß😀"),
        QByteArray::fromHex("010203"),
        QByteArray::fromHex("00FF10"),
        QStringLiteral("Çay"),
        QStringLiteral("ğ"),
        QByteArray("ab"),
    };
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(sink.rows[0][i], expected[i]) << i;
    // Row 2 has every flag set to 01, so every column yields a null QVariant rather than a default
    // value.
    for (const QVariant &v : sink.rows[1])
        EXPECT_TRUE(v.isNull());
    // Column index and value for row 3. The QString() and QByteArray() entries check that a zero
    // length reads as empty.
    const QList<QPair<int, QVariant>> third = {
        {3, qint64(-1)},
        {5, qint64(7)},
        {7, 1.0},
        {9, 2.0},
        {11, QDate(1, 1, 1)},
        {13, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
        {15, QString()},
        {17, QByteArray::fromHex("00AB00")},
        {19, QString()},
        {21, QByteArray()},
    };
    for (const auto &[i, v] : third)
        EXPECT_EQ(sink.rows[2][i], v) << i;
    // Column 1 is marked not changed rather than null, yet it too must decode to a null QVariant.
    for (int i : {0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20})
        EXPECT_TRUE(sink.rows[2][i].isNull()) << i;
}

TEST(DataPacket, DecodesTheSmallintAndShortStringRecord)
{
    Bytes p;
    p.raw(header(3, 1))
        .raw(column("SPECIES_NO", 2, PacketType::Int))
        .raw(column("CATEGORY", 1, PacketType::ZString | V, {intProp("WIDTH", 2, 15)}))
        .raw(column("COMMON_NAME", 1, PacketType::ZString | V, {intProp("WIDTH", 2, 30)}))
        .u16(0);
    // Status byte and one flag byte (3 columns need 6 bits), then SPECIES_NO as 0x0DFB = 3579 and
    // two strings with one-byte lengths 5 and 0x11 = 17.
    p.hex("00").hex("00").hex("FB0D").u8(5).raw("SoftW").u8(0x11).raw("Computer Software");
    RowCollector sink;
    decodeDataPacket(p.b, sink);
    ASSERT_EQ(sink.rows.size(), 1);
    EXPECT_EQ(sink.rows[0], (QVariantList{qint64(3579), QStringLiteral("SoftW"), QStringLiteral("Computer Software")}));
    // The decoded size is the WIDTH property (30), not the one-byte prefix size in the descriptor.
    EXPECT_EQ(sink.columns[2].size, 30);
}

TEST(DataPacket, PackedDecimalBytes)
{
    struct Case
    {
        const char *bytes; // leading bytes of the record: precision, sign|places, digits
        const char *text;
    };
    // E.g. 03 02 05 00 is precision 3, 2 places, digits 0 5 0, which reads as 0.50. Likewise 01 80
    // 00 has the 0x80 sign bit on a zero digit, so it is negative zero.
    const Case cases[] = {
        {"05821234500000", "-123.45"},
        {"0200", "0"},
        {"0400"
         "0012",
         "12"},
        {"0302"
         "0500",
         "0.50"},
        {"0403"
         "1000",
         "1.000"},
        {"0180"
         "00",
         "0"}, // negative zero prints as 0
        {"0000", "0"},
    };
    for (const Case &c : cases) {
        const QByteArray rec = bcd(c.bytes);
        QString text;
        const char *error = nullptr;
        // Each case also goes text to record and back to text. Only the text must survive the
        // trip, so negative zero may come back as a record without the sign.
        ASSERT_TRUE(packet::bcdToText(reinterpret_cast<const uchar *>(rec.constData()), 18, &text, &error)) << c.bytes;
        EXPECT_EQ(text, QLatin1String(c.text)) << c.bytes;
        QByteArray back;
        ASSERT_TRUE(packet::textToBcd(text, &back));
        QString again;
        packet::bcdToText(reinterpret_cast<const uchar *>(back.constData()), 18, &again, &error);
        EXPECT_EQ(again, text);
    }
    QByteArray rec;
    ASSERT_TRUE(packet::textToBcd(QStringLiteral("-123.45"), &rec));
    // Encoding -123.45 gives exactly the first case's record, precision 5 matching its five
    // digits.
    EXPECT_EQ(rec, bcd("05821234500000"));
    // Empty text, a bare sign, two points, letters and exponent notation are all refused.
    for (const char *bad : {"", "-", "1.2.3", "12a", "1e5"})
        EXPECT_FALSE(packet::textToBcd(QLatin1String(bad), &rec)) << bad;
    // 32 digits fill the record; a 33rd does not fit.
    ASSERT_TRUE(packet::textToBcd(QString(32, QLatin1Char('9')), &rec));
    // Precision byte 0x20 = 32 with no sign or places, then 16 bytes of 99 hold the 32 nines.
    EXPECT_EQ(rec, QByteArray::fromHex("2000") + QByteArray(16, '\x99'));
    EXPECT_FALSE(packet::textToBcd(QString(33, QLatin1Char('9')), &rec));
}

TEST(DataPacket, EncoderOutputDecodesToTheSameTable)
{
    auto col = [](const char *name, int type, int subType = 0, int size = 0) {
        ColumnDesc c;
        c.name = QLatin1String(name);
        c.type = type;
        c.subType = subType;
        c.size = size;
        return c;
    };
    const QList<ColumnDesc> columns = {
        col("STOKNO", Type::Int32),
        col("BUYUK", Type::Int64),
        col("KUCUK", Type::Int16),
        col("FIYAT", Type::Double),
        col("TUTAR", Type::Currency, SubType::Money),
        col("VAR", Type::Boolean),
        col("ADI", Type::AnsiString, 0, 40),
        col("ACIKLAMA", Type::WideString),
        col("TARIH", Type::Date),
        col("SAAT", Type::Time),
        col("ZAMAN", Type::TimeStamp),
        col("KAYIT", Type::DateTime),
        col("RESIM", Type::Blob, SubType::Binary),
        col("NOT", Type::Blob, SubType::Memo),
        col("WNOT", Type::Blob, SubType::WideMemo),
        col("ORAN", Type::Bcd),
        col("TEK", Type::Single),
    };
    // Row 1 has non-Latin text, an emoji, a leap day and a BCD value given as text. Row 2 is all
    // null, and row 3 holds zeros, empty values and the bounds 0001-01-01 and 9999-12-31.
    const QList<QVariantList> rows = {
        {qint64(42), qint64(-9000000000LL), qint64(-7), 19.99, 1234.5, true, QStringLiteral("Fren Balatası ŞĞİ"),
         QStringLiteral("Geniş 😀 metin"), QDate(2023, 12, 31), QTime(23, 59, 59, 999),
         QDateTime(QDate(2024, 2, 29), QTime(8, 30, 0, 125), Qt::UTC),
         QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC), QByteArray("\x00\x01\xFF", 3),
         QStringLiteral("Çok satırlı\nnot"), QStringLiteral("ı"), QStringLiteral("-0.125"), 0.25},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {qint64(0), qint64(0), qint64(0), 0.0, 0.0, false, QString(), QString(), QDate(1, 1, 1), QTime(0, 0),
         QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), QDateTime(QDate(9999, 12, 31), QTime(23, 59), Qt::UTC),
         QByteArray(), QString(), QString(), QStringLiteral("100"), -1.5},
    };
    const QByteArray packet = encodeDataPacket(columns, rows);
    RowCollector sink;
    const DataPacketInfo info = decodeDataPacket(packet, sink);
    // No LCID is given to the encoder, so the packet must carry kTurkishLcid.
    EXPECT_EQ(info.lcid(), kTurkishLcid);
    ASSERT_EQ(sink.columns.size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(sink.columns[i].name, columns[i].name);
        EXPECT_EQ(sink.columns[i].type, columns[i].type) << i;
        EXPECT_EQ(sink.columns[i].subType, columns[i].subType) << i;
    }
    EXPECT_EQ(sink.columns[6].size, 40); // WIDTH as declared
    // A WideString without a size takes its width from the longest value: "Geniş 😀 metin" is 14
    // UTF-16 code units, the emoji counting two.
    EXPECT_EQ(sink.columns[7].size, 14); // WIDTH from the longest value
    ASSERT_EQ(sink.rows.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_EQ(sink.rows[r][i], rows[r][i]) << "row " << r << " column " << i;
    }
    // The header's last word points at the first record.
    const int dataOffset = qFromLittleEndian<quint16>(packet.constData() + 22);
    EXPECT_EQ(quint8(packet.at(dataOffset)), 0); // status byte of row 1
    EXPECT_EQ(packet.mid(dataOffset + 1, 5), QByteArray(5, '\0'));
}

// The writer a server fills field by field writes the very bytes the row encoder writes, and
// refuses fields out of order, a short row and a text column without a width.
TEST(DataPacket, TypedWriterWritesWhatTheRowEncoderWrites)
{
    auto col = [](const char *name, int type, int size = 0) {
        ColumnDesc c;
        c.name = QLatin1String(name);
        c.type = type;
        c.size = size;
        return c;
    };
    const QList<ColumnDesc> columns = {
        col("STOKNO", Type::Int32),       col("KUCUK", Type::Int16),          col("FIYAT", Type::Double),
        col("TUTAR", Type::Currency),     col("VAR", Type::Boolean),          col("KOD", Type::AnsiString, 20),
        col("ADI", Type::WideString, 20), col("UZUN", Type::WideString, 200), col("TARIH", Type::Date),
        col("ZAMAN", Type::TimeStamp),    col("RESIM", Type::Blob),
    };
    const QList<QVariantList> rows = {
        {qint64(42), qint64(-7), 19.99, 1234.5, true, QStringLiteral("ŞĞİ-1"), QStringLiteral("Geniş 😀"),
         QString(130, QChar(0x131)), QDate(2023, 12, 31), QDateTime(QDate(2024, 2, 29), QTime(8, 30), Qt::UTC),
         QByteArray("\x00\xFF", 2)},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
        {qint64(0), qint64(0), qint64(3), 0.0, false, QString(), QString(), QString(), QDate(1, 1, 1),
         QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), QByteArray()},
    };
    // Fields go in column order after reset(). endRow() closes each row and take() returns the
    // finished packet.
    DataPacketWriter w;
    w.reset(columns);
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            const QVariant &v = row[i];
            // A null QVariant goes to appendNull whatever its column. The typed appenders cover
            // the common types, and appendValue takes the rest, here QDateTime and QByteArray.
            switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
            case QMetaType::UnknownType:
                w.appendNull(i);
                break;
            case QMetaType::LongLong:
                w.appendInt(i, v.toLongLong());
                break; // also into the double column
            case QMetaType::Double:
                w.appendDouble(i, v.toDouble());
                break;
            case QMetaType::Bool:
                w.appendBool(i, v.toBool());
                break;
            case QMetaType::QString:
                w.appendText(i, v.toString());
                break;
            case QMetaType::QDate:
                w.appendDate(i, v.toDate());
                break;
            default:
                w.appendValue(i, v);
                break;
            }
        }
        w.endRow();
    }
    EXPECT_EQ(w.rowCount(), rows.size());
    const QByteArray written = w.take();
    // For the same rows, the writer and the row encoder must produce identical bytes.
    EXPECT_TRUE(written == encodeDataPacket(columns, rows));
    RowCollector sink;
    decodeDataPacket(written, sink);
    ASSERT_EQ(sink.rows.size(), rows.size());
    EXPECT_EQ(sink.rows[0][7], rows[0][7]);
    // Row 3 gave qint64(3) to the Double column through appendInt, and it decodes as 3.0.
    EXPECT_EQ(sink.rows[2][2], QVariant(3.0));

    const struct
    {
        const char *what;
        std::function<void(DataPacketWriter &)> write;
    } refused[] = {
        {"a column skipped", [](DataPacketWriter &x) { x.appendInt(1, 1); }},
        {"a row ended short",
         [](DataPacketWriter &x) {
             x.appendInt(0, 1);
             x.endRow();
         }},
        {"an integer beyond its column",
         [](DataPacketWriter &x) {
             x.appendInt(0, 1);
             x.appendInt(1, 40000);
         }},
        {"a text beyond its width",
         [](DataPacketWriter &x) {
             x.appendInt(0, 1);
             x.appendInt(1, 1);
             x.appendDouble(2, 1);
             x.appendDouble(3, 1);
             x.appendBool(4, true);
             x.appendText(5, QString(300, QLatin1Char('x')));
         }},
        {"a text column without a width", [&](DataPacketWriter &x) { x.reset({col("ADI", Type::WideString)}); }},
    };
    // Each case runs on a fresh writer reset to the same columns and must throw. 40000 is beyond
    // Int16's range, 300 characters exceed KOD's width of 20, and reset refuses a WideString with
    // no size even though encodeDataPacket derives one from the data.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        DataPacketWriter x;
        x.reset(columns);
        EXPECT_THROW(r.write(x), DataPacketError);
    }
}

// A price as FMTBCD, a DATETIME and a UNICODE column, written out byte by byte: the encoder writes
// exactly these bytes and the decoder reads them back exactly (the price as text).
TEST(DataPacket, FmtBcdDateTimeAndUnicodeColumnsByteForByte)
{
    Bytes p;
    // Header by hand: 3 columns, 2 rows and a data offset of 0x76 = 118, which the assert below
    // checks against where the metadata ends.
    p.hex("9619E0BD").u16(1).u16(0).u32(24).u16(3).u32(2).u32(3).u16(0x76);
    // FMTBCD precision 30, scale 2: size 30/2 = 15 rounded up to 16, plus 2.
    p.raw(column("FIYAT", 18, 0x12, {intProp("WIDTH", 2, 30), intProp("DECIMALS", 2, 2)}));
    // DATETIME, type 0x11, takes a fixed 16-byte record.
    p.raw(column("KAYIT", 16, 0x11));
    // UNICODE of 20 characters: type 4A, a one-byte length prefix, WIDTH 40.
    p.raw(column("ADI", 1, 0x4A, {intProp("WIDTH", 2, 40)}));
    p.u16(1).raw(intProp("LCID", 4, 0x041F));
    ASSERT_EQ(p.b.size(), 0x76);
    // Row 1: status byte and one flag byte marking all three columns present.
    p.hex("00"
          "00");
    // Precision 6, 2 places, digits 123450: 1234.50, so the trailing zero in the text is kept.
    p.hex("0602"
          "12345000000000000000000000000000");
    p.hex("E807"
          "0300"
          "0F00"
          "0C00"
          "2200"
          "3800"
          "15030000"); // 2024-03-15 12:34:56.789
    // Length 6 in bytes, then three UTF-16 code units.
    p.hex("06"
          "5900"
          "6100"
          "1F01"); // "Yağ"
    p.hex("00"
          "00");
    // Precision 30 (0x1E), sign set with 2 places, then 30 digits two per byte, with a zero nibble
    // padding the last byte.
    p.hex("1E82"
          "12345678901234567890123456789500"); // 30 digits, negative, 2 places
    // 0001-01-01 00:00:00.000 as six u16 parts and a u32.
    p.hex("0100"
          "0100"
          "0100"
          "0000"
          "0000"
          "0000"
          "00000000");
    // An empty string: length 0 and no bytes.
    p.hex("00");

    // Bcd at precision 30 and scale 2 gives the field size 18 written above.
    ColumnDesc price{QStringLiteral("FIYAT"), Type::Bcd};
    price.precision = 30;
    price.scale = 2;
    const ColumnDesc when{QStringLiteral("KAYIT"), Type::DateTime};
    ColumnDesc name{QStringLiteral("ADI"), Type::WideString};
    // A size of 20 characters becomes WIDTH 40 in bytes.
    name.size = 20;
    const QString big = QStringLiteral("-1234567890123456789012345678.95");
    const QList<QVariantList> rows = {
        {QStringLiteral("1234.50"), QDateTime(QDate(2024, 3, 15), QTime(12, 34, 56, 789), Qt::UTC),
         QStringLiteral("Yağ")},
        {big, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), QString()},
    };
    EXPECT_EQ(encodeDataPacket({price, when, name}, rows).toHex(' '), p.b.toHex(' '));

    RowCollector sink;
    decodeDataPacket(p.b, sink);
    ASSERT_EQ(sink.columns.size(), 3);
    EXPECT_EQ(sink.columns[0].type, Type::Bcd);
    EXPECT_EQ(sink.columns[0].precision, 30);
    EXPECT_EQ(sink.columns[0].scale, 2);
    EXPECT_EQ(sink.columns[1].type, Type::DateTime);
    EXPECT_EQ(sink.columns[2].type, Type::WideString);
    EXPECT_EQ(sink.columns[2].size, 20);
    ASSERT_EQ(sink.rows.size(), 2);
    EXPECT_EQ(sink.rows[0], rows[0]);
    EXPECT_EQ(sink.rows[1], rows[1]); // all 30 digits of the price, which no double carries

    // A value with more digits than the column's precision is refused.
    price.precision = 4;
    // Five digits do not fit precision 4.
    EXPECT_THROW(encodeDataPacket({price}, {{QStringLiteral("12345")}}), DataPacketError);
}

TEST(DataPacket, UnicodeLengthPrefixGrowsAtTwoHundredFiftyFiveBytes)
{
    const struct
    {
        int characters;
        int prefix;
    } cases[] = {{1, 1}, {127, 1}, {128, 2}, {32767, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters);
        ColumnDesc w{QStringLiteral("W"), Type::WideString};
        w.size = c.characters;
        // Each character is one UTF-16 unit, so the value takes 2 × characters bytes: 127 gives
        // 254 with a one-byte prefix, and 128 gives 256, which needs two.
        const QString value(c.characters, QChar(u'ş'));
        const QByteArray packet = encodeDataPacket({w}, {{value}});
        // name, size (the prefix width), type, attributes, one property: WIDTH = 2 × characters
        EXPECT_EQ(packet.mid(24, 10).toHex(), Bytes().name("W").u16(c.prefix).u16(0x4A).u16(0).u16(1).b.toHex());
        // Skips the column's 10 bytes, then the property name (1 + 5) and its size and type words,
        // to reach the WIDTH value.
        EXPECT_EQ(packet.mid(34 + 6 + 4, 2), Bytes().u16(2 * c.characters).b);
        const qsizetype record = qFromLittleEndian<quint16>(packet.constData() + 22);
        // record + 2 skips the status byte and the single flag byte to reach the value's length
        // prefix.
        const QByteArray length = packet.mid(record + 2, c.prefix);
        EXPECT_EQ(length, c.prefix == 1 ? Bytes().u8(2 * c.characters).b : Bytes().u16(2 * c.characters).b);
        RowCollector sink;
        decodeDataPacket(packet, sink);
        EXPECT_EQ(sink.columns[0].size, c.characters);
        EXPECT_EQ(sink.rows[0][0], QVariant(value));
    }
    ColumnDesc tooWide{QStringLiteral("W"), Type::WideString};
    tooWide.size = 32768;
    // 32768 characters would be 65536 bytes, one more than a two-byte prefix holds, so the encoder
    // refuses the column.
    EXPECT_THROW(encodeDataPacket({tooWide}, {}), DataPacketError);
}

TEST(DataPacket, DataOffsetOnlyWhenTheMetadataEndsBelowSixtyFourKilobytes)
{
    for (const int columns : {10, 300}) {
        SCOPED_TRACE(columns);
        QList<ColumnDesc> cols;
        QVariantList row;
        for (int i = 0; i < columns; ++i) {
            cols.append(
                {QStringLiteral("K%1_").arg(i, 3, 10, QChar(u'0')).leftJustified(250, QChar(u'x')), Type::Int16});
            row.append(i);
        }
        const QByteArray packet = encodeDataPacket(cols, {row});
        const bool small = columns == 10;
        // properties word, then the data offset word
        EXPECT_EQ(qFromLittleEndian<quint32>(packet.constData() + 18), small ? 3u : 1u);
        // For 10 columns the record is one status byte, 3 flag bytes (20 bits) and 2 bytes per
        // Int16, so the offset lies that many bytes before the packet's end.
        const quint16 offset = qFromLittleEndian<quint16>(packet.constData() + 22);
        if (small)
            EXPECT_EQ(offset, packet.size() - 1 - 3 - 2 * columns);
        else
            EXPECT_EQ(offset, 0);
        RowCollector sink;
        decodeDataPacket(packet, sink); // the decoder walks the metadata either way
        ASSERT_EQ(sink.rows.size(), 1);
        // The last value is 299 or 9, so the decoder found the record even where the offset was 0.
        EXPECT_EQ(sink.rows[0].last(), qint64(columns - 1));
    }
}

TEST(DataPacket, EncoderRejectsValuesThatDoNotFit)
{
    ColumnDesc small;
    small.name = QStringLiteral("K");
    small.type = Type::Int16;
    // 40000 does not fit Int16.
    EXPECT_THROW(encodeDataPacket({small}, {{qint64(40000)}}), DataPacketError);
    // A string is refused for an integer column.
    EXPECT_THROW(encodeDataPacket({small}, {{QStringLiteral("abc")}}), DataPacketError);
    // A row with two values for one column is refused.
    EXPECT_THROW(encodeDataPacket({small}, {{qint64(1), qint64(2)}}), DataPacketError);
    ColumnDesc text;
    text.name = QStringLiteral("A");
    text.type = Type::AnsiString;
    text.size = 10;
    // 300 characters exceed the width of 10.
    EXPECT_THROW(encodeDataPacket({text}, {{QString(300, QLatin1Char('x'))}}), DataPacketError);
    ColumnDesc table;
    table.name = QStringLiteral("T");
    table.type = Type::Table;
    // A Table column is refused even with no rows.
    EXPECT_THROW(encodeDataPacket({table}, {}), DataPacketError);
}

TEST(DataPacket, CodePageIsSelectable)
{
    Bytes p;
    // One ZString column and one row: status byte, flag byte, then length 2 and two bytes read
    // through the code page.
    p.raw(header(1, 1)).raw(column("A", 1, PacketType::ZString | V)).u16(0).hex("0000").u8(2).hex("FEF0");
    RowCollector sink;
    decodeDataPacket(p.b, sink);
    // Without options these bytes read as Turkish letters. Code page 1252 maps the same bytes to
    // other letters, and an unknown code page is an error, not a fallback.
    EXPECT_EQ(sink.rows[0][0], QStringLiteral("şğ"));
    DataPacketOptions western;
    western.codePage = 1252;
    decodeDataPacket(p.b, sink, western);
    EXPECT_EQ(sink.rows[0][0], QStringLiteral("þð"));
    western.codePage = 99999;
    EXPECT_THROW(decodeDataPacket(p.b, sink, western), DataPacketError);
}

TEST(DataPacket, MalformedPacketsAreClearErrors)
{
    const QByteArray good = everyKindPacket();
    auto patched = [&](int offset, const char *hexBytes) {
        QByteArray b = good;
        const QByteArray r = QByteArray::fromHex(hexBytes);
        // The replacement has the patch's own length, so the packet keeps its size and only the
        // named field changes.
        b.replace(offset, r.size(), r);
        return b;
    };
    const qsizetype firstColumn = 24;
    // The first record begins after the 24-byte header and the metadata of 22 column descriptors
    // and 3 dataset properties.
    const qsizetype firstRecord = 24 + everyKindMetadata().size();
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // firstColumn + 3 skips I1's name (length byte + 2) to its size word, and + 2 more reaches its
    // type word. "One row too many" claims 4 rows where 3 are present, and the last case ends
    // after status, flags, I1 and I2, so I4's value is missing.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"wrong magic", patched(0, "9619E0BE")},
        {"major version 2", patched(4, "0200")},
        {"header size below 24", patched(8, "10000000")},
        {"header size past the end", patched(8, "FFFFFF00")},
        {"absurd column count", patched(12, "FFFF")},
        {"absurd row count", patched(14, "FFFFFFFF")},
        {"one row too many", patched(14, "04000000")},
        {"column name past the end", Bytes().raw(header(1, 0)).u8(200).raw("ab").b},
        {"unknown field type", patched(firstColumn + 3 + 2, "3F00")},
        {"array field", patched(firstColumn + 3 + 2, "8100")},
        {"INT of size 3", patched(firstColumn + 3, "0300")},
        {"varying with a 3-byte prefix",
         Bytes().raw(header(1, 0)).raw(column("A", 3, PacketType::ZString | V)).u16(0).b},
        {"property array past the end",
         Bytes().raw(header(0, 0)).u16(1).name("X").u16(4).u16(PacketType::Int | PacketType::Array).u32(0x40000000).b},
        {"property count past the end", Bytes().raw(header(0, 0)).u16(60000).b},
        {"string length past the end",
         Bytes()
             .raw(header(1, 1))
             .raw(column("A", 2, PacketType::ZString | V))
             .u16(0)
             .hex("0000")
             .u16(500)
             .raw("ab")
             .b},
        {"blob length past the end",
         Bytes().raw(header(1, 1)).raw(column("B", 4, PacketType::Bytes | V)).u16(0).hex("0000").u32(0xFFFFFFFF).b},
        {"odd UTF-16 length",
         Bytes()
             .raw(header(1, 1))
             .raw(column("W", 2, PacketType::Unicode | V))
             .u16(0)
             .hex("0000")
             .u16(3)
             .hex("410042")
             .b},
        {"BCD digit above 9",
         Bytes().raw(header(1, 1)).raw(column("N", 4, PacketType::FmtBcd)).u16(0).hex("0000").raw(bcd("02001A")).b},
        {"BCD precision above 32",
         Bytes().raw(header(1, 1)).raw(column("N", 18, PacketType::FmtBcd)).u16(0).hex("0000").raw(bcd("2100")).b},
        {"BCD record cut short",
         Bytes().raw(header(1, 1)).raw(column("N", 4, PacketType::Bcd)).u16(0).hex("0000").hex("02001200").b},
        {"DATETIME of 8 bytes", Bytes().raw(header(1, 0)).raw(column("D", 8, PacketType::DateTime)).u16(0).b},
        {"DATETIME in month 13",
         Bytes()
             .raw(header(1, 1))
             .raw(column("D", 16, PacketType::DateTime))
             .u16(0)
             .hex("0000")
             .raw(dateTimeRecord(2024, 13, 1, 0, 0, 0, 0))
             .b},
        {"DATETIME at 24:00",
         Bytes()
             .raw(header(1, 1))
             .raw(column("D", 16, PacketType::DateTime))
             .u16(0)
             .hex("0000")
             .raw(dateTimeRecord(2024, 1, 1, 24, 0, 0, 0))
             .b},
        {"DATETIME with 1000 ms",
         Bytes()
             .raw(header(1, 1))
             .raw(column("D", 16, PacketType::DateTime))
             .u16(0)
             .hex("0000")
             .raw(dateTimeRecord(2024, 1, 1, 0, 0, 0, 1000))
             .b},
        {"DATETIME in year 0",
         Bytes()
             .raw(header(1, 1))
             .raw(column("D", 16, PacketType::DateTime))
             .u16(0)
             .hex("0000")
             .raw(dateTimeRecord(0, 1, 1, 0, 0, 0, 0))
             .b},
        {"date before year -9999",
         Bytes()
             .raw(header(1, 1))
             .raw(column("D", 4, PacketType::Date))
             .u16(0)
             .hex("0000")
             .le(qint32(-2147483647 - 1))
             .b},
        {"date after 9999-12-31",
         Bytes().raw(header(1, 1)).raw(column("D", 4, PacketType::Date)).u16(0).hex("0000").le(qint32(3652060)).b},
        {"time past midnight",
         Bytes().raw(header(1, 1)).raw(column("T", 4, PacketType::Time)).u16(0).hex("0000").le(qint32(86400000)).b},
        {"NaN date-time",
         Bytes()
             .raw(header(1, 1))
             .raw(column("T", 8, PacketType::TimeStamp))
             .u16(0)
             .hex("0000")
             .hex("000000000000F87F")
             .b},
        {"record cut inside a value", good.left(firstRecord + 1 + 6 + 3)},
    };
    for (const Case &c : cases) {
        RowCollector sink;
        EXPECT_THROW(decodeDataPacket(c.bytes, sink), DataPacketError) << c.what;
    }
}

TEST(DataPacket, EveryTruncationIsAnErrorNotACrash)
{
    const QByteArray good = everyKindPacket();
    // Every proper prefix of the good packet, from empty to one byte short, must throw
    // DataPacketError rather than crash or return normally.
    for (qsizetype n = 0; n < good.size(); ++n) {
        RowCollector sink;
        EXPECT_THROW(decodeDataPacket(good.left(n), sink), DataPacketError) << n;
    }
}
