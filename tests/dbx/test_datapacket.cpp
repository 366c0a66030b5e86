#include "dbx/datapacket.h"
#include "dbx/datapacket_p.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <limits>

using namespace dbx;

namespace {

// Keeps what a decoder hands over.
struct TableSink : RowSink
{
    QList<ColumnDesc> columns;
    QList<QVariantList> rows;
    void reset(const QList<ColumnDesc> &c) override
    {
        columns = c;
        rows.clear();
    }
    void appendRow(const QVariant *values, qsizetype count) override { rows.append(QVariantList(values, values + count)); }
};

// Packet bytes written out by hand, field by field.
struct Bytes
{
    QByteArray b;
    template<class T>
    Bytes &le(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        b.append(buf, sizeof(T));
        return *this;
    }
    Bytes &u8(int v) { b.append(char(v)); return *this; }
    Bytes &u16(int v) { return le(quint16(v)); }
    Bytes &u32(quint32 v) { return le(v); }
    Bytes &raw(const QByteArray &r) { b.append(r); return *this; }
    Bytes &hex(const char *h) { b.append(QByteArray::fromHex(h)); return *this; }
    Bytes &name(const QByteArray &n) { return u8(int(n.size())).raw(n); }
};

QByteArray header(int columns, quint32 rows)
{
    return Bytes().hex("9619E0BD").u16(1).u16(0).u32(24).u16(columns).u32(rows).u32(3).u16(0).b;
}

QByteArray intProp(const char *n, int size, qint64 v)
{
    Bytes p;
    p.name(n).u16(size).u16(PacketType::UInt);
    for (int i = 0; i < size; ++i)
        p.u8(int((v >> (8 * i)) & 0xFF));
    return p.b;
}

QByteArray textProp(const char *n, const QByteArray &text) // SUBTYPE-style: counts its NUL
{
    return Bytes().name(n).u16(2).u16(PacketType::ZString | PacketType::Varying).u16(int(text.size() + 1)).raw(text + '\0').b;
}

QByteArray column(const char *n, int size, int type, const QList<QByteArray> &props = {}, int attrs = 0)
{
    Bytes c;
    c.name(n).u16(size).u16(type).u16(attrs).u16(int(props.size()));
    for (const QByteArray &p : props)
        c.raw(p);
    return c.b;
}

QByteArray bcd(const char *hexDigits) // 34-byte record from its leading bytes
{
    QByteArray r = QByteArray::fromHex(hexDigits);
    r.resize(34, '\0');
    return r;
}

constexpr int V = PacketType::Varying;

// One column of every kind the decoder knows.
QByteArray everyKindMetadata()
{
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
        .raw(column("N", 34, PacketType::FmtBcd, {intProp("WIDTH", 2, 10), intProp("DECIMALS", 2, 2)}))
        .raw(column("DT", 4, PacketType::Date))
        .raw(column("T", 4, PacketType::Time))
        .raw(column("TS", 8, PacketType::TimeStamp))
        .raw(column("DTM", 8, PacketType::DateTime, {}, PacketAttr::ReadOnly | PacketAttr::Hidden))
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
        .name("CHANGE_LOG").u16(4).u16(PacketType::Int | PacketType::Array).u32(3).u32(1).u32(0).u32(4)
        .name("MD_SOMETHING").u16(1).u16(PacketType::Bytes | V).u8(3).hex("AABBCC");
    return m.b;
}

const qint64 kDay20240301 = 738946; // 0001-01-01 is day 1

QByteArray everyKindPacket()
{
    Bytes p;
    p.raw(header(22, 3)).raw(everyKindMetadata());
    // Row 1: every field present.
    p.u8(0).hex("000000000000");
    p.hex("FB").hex("FB0D").le(qint32(-100000)).le(qint64(5000000000LL)).u16(65535).le(quint64(0xFFFFFFFFFFFFFFFFULL));
    p.hex("0100").le(-2.5).le(1234.56).le(0.5f).raw(bcd("05821234500000"));
    p.le(qint32(kDay20240301)).le(qint32(49530250));
    p.le(double(kDay20240301) * 86400000.0 + 64800500.0).le(693594.0 * 86400000.0);
    p.u8(7).hex("DE69FE6C6920F0");                     // "Şişli ğ" in Windows-1254
    p.u16(8).hex("A903DF003DD800DE");                  // "Ωß😀" in UTF-16LE
    p.hex("010203").u32(3).hex("00FF10").u32(3).hex("C76179").u32(2).hex("1F01").u16(2).raw("ab");
    // Row 2: all null.
    p.u8(0).hex("555555555505");
    // Row 3: even columns null, column 1 "not changed", the odd ones from 3 on present.
    p.u8(0).hex("191111111101");
    p.le(qint64(-1)).le(quint64(7)).le(1.0).le(2.0f).le(qint32(1)).le(86400000.0);
    p.u8(0).hex("00AB00").u32(0).u16(0);
    return p.b;
}

} // namespace

TEST(DataPacket, DecodesEveryFieldKindWithNulls)
{
    TableSink sink;
    const DataPacketInfo info = decodeDataPacket(everyKindPacket(), sink);

    struct Expect
    {
        int type, subType, size, flags;
    };
    const Expect cols[] = {
        {Type::Int8, 0, 1, 1},      {Type::Int16, 0, 2, 0},     {Type::Int32, 0, 4, 1},   {Type::Int64, 0, 8, 1},
        {Type::UInt16, 0, 2, 1},    {Type::UInt64, 0, 8, 1},    {Type::Boolean, 0, 0, 1}, {Type::Double, 0, 0, 1},
        {Type::Currency, SubType::Money, 0, 1}, {Type::Single, 0, 0, 1}, {Type::Bcd, 0, 34, 1}, {Type::Date, 0, 0, 1},
        {Type::Time, 0, 0, 1},      {Type::TimeStamp, 0, 0, 1}, {Type::DateTime, 0, 0, 0x43}, {Type::AnsiString, 0, 20, 1},
        {Type::WideString, 0, 20, 1}, {Type::Bytes, 0, 3, 1},   {Type::Blob, SubType::Binary, 0, 1},
        {Type::Blob, SubType::Memo, 0, 1}, {Type::Blob, SubType::WideMemo, 0, 1}, {Type::VarBytes, 0, 0, 1},
    };
    ASSERT_EQ(sink.columns.size(), 22);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(sink.columns[i].type, cols[i].type) << i;
        EXPECT_EQ(sink.columns[i].subType, cols[i].subType) << i;
        EXPECT_EQ(sink.columns[i].size, cols[i].size) << i;
        EXPECT_EQ(sink.columns[i].flags, cols[i].flags) << i;
    }
    EXPECT_EQ(sink.columns[10].precision, 10);
    EXPECT_EQ(sink.columns[10].scale, 2);
    EXPECT_EQ(sink.columns[15].name, "A");
    EXPECT_EQ(info.lcid(), 1055);
    ASSERT_EQ(info.properties.size(), 3);
    EXPECT_EQ(info.properties[1].value.toList(), (QVariantList{qint64(1), qint64(0), qint64(4)}));
    EXPECT_EQ(info.properties[2].value.toByteArray(), QByteArray::fromHex("AABBCC"));

    ASSERT_EQ(sink.rows.size(), 3);
    const QVariantList expected = {
        qint64(-5), qint64(3579), qint64(-100000), qint64(5000000000LL), qint64(65535),
        QVariant(quint64(0xFFFFFFFFFFFFFFFFULL)), true, -2.5, 1234.56, 0.5, QStringLiteral("-123.45"),
        QDate(2024, 3, 1), QTime(13, 45, 30, 250), QDateTime(QDate(2024, 3, 1), QTime(18, 0, 0, 500), Qt::UTC),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), QStringLiteral("Şişli ğ"), QStringLiteral("Ωß😀"),
        QByteArray::fromHex("010203"), QByteArray::fromHex("00FF10"), QStringLiteral("Çay"), QStringLiteral("ğ"),
        QByteArray("ab"),
    };
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(sink.rows[0][i], expected[i]) << i;
    for (const QVariant &v : sink.rows[1])
        EXPECT_TRUE(v.isNull());
    const QList<QPair<int, QVariant>> third = {
        {3, qint64(-1)}, {5, qint64(7)}, {7, 1.0}, {9, 2.0}, {11, QDate(1, 1, 1)},
        {13, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)}, {15, QString()}, {17, QByteArray::fromHex("00AB00")},
        {19, QString()}, {21, QByteArray()},
    };
    for (const auto &[i, v] : third)
        EXPECT_EQ(sink.rows[2][i], v) << i;
    for (int i : {0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20})
        EXPECT_TRUE(sink.rows[2][i].isNull()) << i;
}
