/*
 * Tests the byte form of a variant. A first byte picks the kind: 01 is empty, 02 is a plain value,
 * and 03 is a data packet. A plain value has a four-byte little-endian variant type and then the
 * value in little-endian order; a string has a four-byte character count followed by UTF-16LE. A
 * packet has an eight-byte little-endian length and then its bytes, kept opaque. Each case must
 * decode and then re-encode to the very same bytes, and malformed streams throw DataPacketError.
 */
#include "dbx/olevariant.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace dbx;

TEST(OleVariant, PlainValuesBothWays)
{
    struct Case
    {
        const char *hex;
        quint32 vt;
        QVariant value;
    };
    // Worked examples: I2 85FF is 0xFF85, which is -123. I4 A0860100 is 0x000186A0, which is
    // 100000. The string "şia" has the count 3 and then six bytes.
    const Case cases[] = {
        {"0200000000", VarType::Empty, QVariant()},
        {"0201000000", VarType::Null, QVariant()},
        {"020200000085FF", VarType::I2, qint64(-123)},
        {"0203000000A0860100", VarType::I4, qint64(100000)},
        {"0205000000000000000000F8BF", VarType::R8, -1.5},
        {"020B000000FFFF", VarType::Bool, true},
        {"020B0000000000", VarType::Bool, false},
        {"0208000000030000005F0169006100", VarType::BStr, QStringLiteral("şia")},
        {"020800000000000000", VarType::BStr, QString()},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.hex);
        const OleVariant v = decodeOleVariant(bytes);
        EXPECT_EQ(v.kind, OleVariant::Kind::Value) << c.hex;
        EXPECT_EQ(v.varType, c.vt) << c.hex;
        EXPECT_EQ(v.value, c.value) << c.hex;
        EXPECT_EQ(encodeOleVariant(v), bytes) << c.hex;
    }
    // Picking the variant type from a value.
    EXPECT_EQ(encodeOleVariant(OleVariant::fromValue(QVariant(100000))), QByteArray::fromHex("0203000000A0860100"));
    EXPECT_EQ(encodeOleVariant(OleVariant::fromValue(QVariant())), QByteArray::fromHex("0201000000"));
    EXPECT_EQ(OleVariant::fromValue(QStringLiteral("x")).varType, quint32(VarType::BStr));
    // A value needing more than 32 bits, or a date, has no variant type here and throws.
    EXPECT_THROW(OleVariant::fromValue(QVariant(qint64(1) << 40)), DataPacketError);
    EXPECT_THROW(OleVariant::fromValue(QVariant(QDate(2024, 1, 1))), DataPacketError);
}

TEST(OleVariant, EmptyAndDataPacketKinds)
{
    EXPECT_EQ(decodeOleVariant(QByteArray::fromHex("01")).kind, OleVariant::Kind::Empty);
    EXPECT_EQ(encodeOleVariant(OleVariant::empty()), QByteArray::fromHex("01"));

    const QByteArray packet = QByteArray::fromHex("9619E0BD0100");
    // The length 6 matches the six packet bytes that follow.
    const QByteArray stream = QByteArray::fromHex("030600000000000000") + packet;
    const OleVariant v = decodeOleVariant(stream);
    EXPECT_EQ(v.kind, OleVariant::Kind::DataPacket);
    EXPECT_EQ(v.packet, packet);
    EXPECT_EQ(encodeOleVariant(OleVariant::fromPacket(packet)), stream);
}

TEST(OleVariant, MalformedStreamsAreClearErrors)
{
    const char *bad[] = {
        "",                         // nothing
        "04",                       // unknown kind
        "0103",                     // bytes after an empty variant
        "02030000",                 // variant type cut short
        "0203000000A086",           // integer cut short
        "0207000000",               // VT_DATE: not supported
        "020C000000",               // VT_VARIANT: not supported
        "020800000005000000410042", // string longer than the bytes
        "0208000000FFFFFFFF",       // absurd string length
        "03FFFFFFFFFFFFFFFF00",     // absurd packet length
        "030100000000000000",       // packet cut short
        "0203000000A0860100FF",     // trailing byte
    };
    // Each stream must throw, whether it is cut short, too long, of an unsupported type or has a
    // length beyond its bytes.
    for (const char *hex : bad)
        EXPECT_THROW(decodeOleVariant(QByteArray::fromHex(hex)), DataPacketError) << hex;
}
