/*
 * Tests the row field codec. writeValue appends one typed field to a row, RowReader splits a row
 * into RawFields, and decodeValue reads one back by type and subtype. The expected bytes show the
 * header forms: a tiny form 20|n, or 60|n for a non-negative or true value, a 10 form with a
 * two-byte big-endian length, a 40 form with a four-byte length, C0 for null, and a 50 form whose
 * value goes on past the row. Long text and bytes are cut to an inline part, and the caller gets
 * the rest. Malformed fields throw ProtocolError.
 */
#include "dbx/errors.h"
#include "dbx/rowcodec.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dbx;

namespace {

QByteArray hex(const char *spaced)
{
    // Lets cases write bytes with spaces between them.
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QString hexOf(const QByteArray &b)
{
    // Spaced upper-case hex, so that failing comparisons show readable bytes.
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

// Reads exactly one field and checks that nothing is left, so a case with extra bytes fails.
QVariant decodeOne(int type, const QByteArray &bytes, int subType = 0)
{
    RowReader r(bytes);
    const RawField f = r.next();
    EXPECT_TRUE(r.atEnd()) << "field left " << bytes.size() - r.position() << " bytes";
    return decodeValue(type, subType, f);
}

struct Case
{
    const char *what;
    int type;
    QVariant value;
    const char *bytes;
};

} // namespace

// Every kind, value → bytes → the same value.
TEST(RowCodec, EncodesAndDecodesEveryKind)
{
    const QDateTime ts(QDate(2024, 3, 15), QTime(12, 34, 56), Qt::UTC);
    // Negative integers store their size, not two's complement: -1 is 21 01, and -128 is 21 80.
    // Doubles store big-endian IEEE bytes with trailing zero bytes dropped, and the sign goes into
    // the header: -2.5 is 22 C0 04. Time is milliseconds since midnight: 12:34:56.789 is 45296789,
    // which is 02 B3 2C 95.
    const Case cases[] = {
        {"zero", Type::Int32, qint64(0), "60"},
        {"five", Type::Int32, qint64(5), "61 05"},
        {"300", Type::Int32, qint64(300), "62 01 2C"},
        {"minus one", Type::Int32, qint64(-1), "21 01"},
        {"int16 min", Type::Int16, qint64(-32768), "22 80 00"},
        {"int8", Type::Int8, qint64(-128), "21 80"},
        {"uint8", Type::UInt8, qint64(255), "61 FF"},
        {"100000 as int64", Type::Int64, qint64(100000), "63 01 86 A0"},
        {"int64 max", Type::Int64, std::numeric_limits<qint64>::max(), "68 7F FF FF FF FF FF FF FF"},
        {"int64 min", Type::Int64, std::numeric_limits<qint64>::min(), "28 80 00 00 00 00 00 00 00"},
        {"uint32 max", Type::UInt32, qint64(4294967295LL), "64 FF FF FF FF"},
        {"uint64 max", Type::UInt64, QVariant(qulonglong(std::numeric_limits<quint64>::max())),
         "68 FF FF FF FF FF FF FF FF"},
        {"table handle", Type::Table, qint64(0), "60"},
        {"true", Type::Boolean, true, "60"},
        {"false", Type::Boolean, false, "20"},
        {"double 1.0", Type::Double, 1.0, "62 3F F0"},
        {"double -2.5", Type::Double, -2.5, "22 C0 04"},
        {"double 0", Type::Double, 0.0, "60"},
        {"double 0.1", Type::Double, 0.1, "68 3F B9 99 99 99 99 99 9A"},
        {"single 1.0", Type::Single, 1.0, "62 3F 80"},
        {"single -0.5", Type::Single, -0.5, "21 BF"},
        {"abc", Type::WideString, QStringLiteral("abc"), "23 61 62 63"},
        {"empty text", Type::WideString, QString(""), "20"},
        {"Latin-1 stays one byte", Type::WideString, QString::fromUtf8("\xC3\xA7\xC3\xB6"), "22 E7 F6"},
        {"switch to two bytes at the first character above FE", Type::WideString,
         QString::fromUtf8("a\xC4\xB0"
                           "b"),
         "26 61 FF 01 30 00 62"},
        {"y-umlaut itself switches", Type::WideString, QString::fromUtf8("\xC3\xBF"), "23 FF 00 FF"},
        {"ansi text", Type::AnsiString, QStringLiteral("ab"), "10 00 02 61 62"},
        {"empty ansi", Type::AnsiString, QString(""), "20"},
        {"ansi text in the Turkish code page", Type::AnsiString, QString::fromUtf8("\xC4\x9F\xC5\x9F\xC4\xB1\xC4\xB0"),
         "10 00 04 F0 FE FD DD"},
        {"bytes", Type::VarBytes, QByteArray("\x01\x02", 2), "10 00 02 01 02"},
        {"stream", Type::BinaryBlob, QByteArray("\xFF", 1), "10 00 01 FF"},
        {"empty stream", Type::BinaryBlob, QByteArray(""), "20"},
        {"variant content", Type::Variant, QByteArray("\x01", 1), "10 00 01 01"},
        {"bcd", Type::Bcd, QStringLiteral("-123.45"), "27 2D 31 32 33 2E 34 35"},
        {"currency", Type::Currency, 12.5, "24 31 32 2E 35"},
        {"date", Type::Date, QDate(2024, 3, 15), "63 0F D0 6F"},
        {"time", Type::Time, QTime(12, 34, 56, 789), "64 02 B3 2C 95"},
        {"midnight", Type::Time, QTime(0, 0), "60"},
        {"timestamp on the second", Type::TimeStamp, ts, "27 66 01 8E 42 1B B5 80"},
        {"timestamp with a fraction", Type::DateTime, ts.addMSecs(250), "2B 66 01 8E 42 1B B5 80 0E E6 B2 80"},
        {"fraction before 1970", Type::TimeStamp, QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 250), Qt::UTC),
         "27 22 03 E8 0E E6 B2 80"},
        {"before 1970", Type::TimeStamp, QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC), "23 22 03 E8"},
        {"json", Type::JsonValue, QString::fromUtf8("{\"a\":\"\xC3\xB6/\"}"),
         "40 00 00 00 10 7B 22 61 22 3A 22 5C 75 30 30 46 36 5C 2F 22 7D"},
        {"null", Type::Int32, QVariant(), "C0"},
        {"null stream", Type::Variant, QVariant(), "C0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray row;
        EXPECT_TRUE(writeValue(row, c.type, 0, c.value).isEmpty());
        EXPECT_EQ(hexOf(row), hexOf(hex(c.bytes)));
        const QVariant back = decodeOne(c.type, hex(c.bytes));
        // These types are compared by converted value rather than by QVariant equality, because
        // the decoded variant may hold another stored type.
        if (c.type == Type::Single || c.type == Type::Double || c.type == Type::Currency)
            EXPECT_EQ(back.toDouble(), c.value.toDouble());
        else if (c.type == Type::AnsiString && c.value.typeId() == QMetaType::QString)
            EXPECT_EQ(back.toString(), c.value.toString());
        else if (c.type == Type::JsonValue) // decoded as it travels
            EXPECT_EQ(back.toString(), QString::fromLatin1(encodeJsonText(c.value.toString())));
        else if (c.type == Type::UInt64)
            EXPECT_EQ(back.toULongLong(), c.value.toULongLong());
        else
            EXPECT_EQ(back, c.value) << back.toString().toStdString();
    }
}

TEST(RowCodec, CallbackAndJsonObjects)
{
    QByteArray row;
    // A Callback field is the single byte 02, with no payload.
    writeValue(row, Type::Callback, 0, {});
    // A JSON object is written compactly as {"x":1}, 7 bytes in the 40 form.
    writeValue(row, Type::JsonValue, SubType::User, QJsonObject{{"x", 1}});
    EXPECT_EQ(hexOf(row), hexOf(hex("02 40 00 00 00 07 7B 22 78 22 3A 31 7D")));
    // An escape already in the text is kept: "\/" stays "\/" and a backslash before "/" stays one.
    EXPECT_EQ(encodeJsonText(QStringLiteral("[\"\\/\",\"\\\\/\"]")), QByteArray("[\"\\/\",\"\\\\\\/\"]"));
}

// The function-call example: F(x: Integer): string with x = 5 returning "abc".
TEST(RowCodec, ParameterRowsAreFieldsBackToBack)
{
    // Request row: the input x = 5, then a null slot for the result.
    QByteArray request;
    writeValue(request, Type::Int32, 0, 5);
    writeNull(request);
    EXPECT_EQ(hexOf(request), "61 05 C0");

    // Reply row: null in the input's slot, then the result.
    RowReader reply(hex("C0 23 61 62 63"));
    EXPECT_TRUE(reply.next().isNull());
    EXPECT_EQ(decodeValue(Type::WideString, 0, reply.next()), QStringLiteral("abc"));
    EXPECT_TRUE(reply.atEnd());
}

TEST(RowCodec, DecodersAcceptTinyAndBigFormsAndDeferredHeaders)
{
    // Decoders accept either length form, whichever one the writer would choose.
    EXPECT_EQ(decodeOne(Type::WideString, hex("10 00 03 61 62 63")), QStringLiteral("abc"));
    EXPECT_EQ(decodeOne(Type::BinaryBlob, hex("22 01 02")), QByteArray("\x01\x02", 2));
    EXPECT_EQ(decodeOne(Type::AnsiString, hex("22 41 42")), QStringLiteral("AB"));
    // Memo blobs arrive as text, other blobs as bytes.
    EXPECT_EQ(decodeOne(Type::Blob, hex("22 61 62"), SubType::WideMemo), QStringLiteral("ab"));
    EXPECT_EQ(decodeOne(Type::Blob, hex("22 61 62"), SubType::Binary), QByteArray("ab"));
    // A character the code page lacks is written '?'.
    EXPECT_EQ(encodeAnsiText(QString::fromUtf8("a\xE4\xB8\xAD"
                                               "b")),
              QByteArray("a?b"));

    // In turn this holds: 50 with the two-byte length 2 and "ab", which continues; 08 with a
    // four-byte total length (00 01 00 00 is 65536) and no payload; 0C, whose blob also follows;
    // and 63 with three bytes.
    RowReader r(hex("50 00 02 61 62 08 00 01 00 00 0C 63 61 62 63"));
    const RawField first = r.next();
    EXPECT_TRUE(needsMoreBlob(first, Type::WideString));
    EXPECT_EQ(first.payload, QByteArray("ab"));
    const RawField deferred = r.next();
    EXPECT_TRUE(needsMoreBlob(deferred, Type::BinaryBlob));
    EXPECT_EQ(deferred.totalLength, 65536);
    EXPECT_TRUE(needsMoreBlob(r.next(), Type::BinaryBlob));
    // Bit 40 on a number means positive, not "more follows".
    const RawField n = r.next();
    EXPECT_FALSE(needsMoreBlob(n, Type::Int32));
    EXPECT_TRUE(needsMoreBlob(n, Type::WideString));
}

TEST(RowCodec, LongValuesAreCutForMoreBlob)
{
    // The inline part is what is left of the 30,720-byte row buffer after the field's offset, less
    // its 3 header bytes, and 1,024 once less than that is left.
    const struct
    {
        qsizetype offset;
        const char *header;
        qsizetype inlinePart;
    } cases[] = {
        {0, "50 77 FD", 30717},    {1000, "50 74 15", 29717}, {29693, "50 04 00", 1024},
        {29694, "50 04 00", 1024}, {30720, "50 04 00", 1024}, {45000, "50 04 00", 1024},
    };
    const QString text(40000, QChar(u'x'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(inlineLimitAt(c.offset), c.inlinePart);
        // 60 bytes stand in for earlier fields and move the field's offset.
        QByteArray row(c.offset, '\x60');
        const QByteArray rest = writeWideString(row, text);
        ASSERT_EQ(row.size(), c.offset + 3 + c.inlinePart);
        EXPECT_EQ(hexOf(row.mid(c.offset, 3)), c.header);
        EXPECT_EQ(rest.size(), 40000 - c.inlinePart);
        RowReader r(row.mid(c.offset));
        const RawField f = r.next();
        EXPECT_TRUE(needsMoreBlob(f, Type::WideString));
        // Every 'x' is one byte, so the inline payload and the returned rest together rebuild the
        // text.
        EXPECT_EQ(decodeWideText(f.payload + rest), text);
    }
    // A value that fits what is left stays whole, even late in the buffer.
    QByteArray late(30000, '\x60');
    EXPECT_TRUE(writeBytes(late, QByteArray(1024, 'b')).isEmpty());
    EXPECT_EQ(hexOf(late.mid(30000, 3)), "10 04 00");

    // A two-byte character cut by a segment boundary decodes once reassembled.
    const QString wide = QString::fromUtf8("\xC4\x9F\xC5\x9F\xC4\xB1");
    QByteArray row2;
    // The third argument caps the inline part at 4 bytes. The text is FF followed by three
    // two-byte characters, 7 bytes in all, so the cut falls inside the second character.
    const QByteArray rest2 = writeWideString(row2, wide, 4);
    RowReader rr(row2);
    const RawField f = rr.next();
    EXPECT_EQ(f.payload.size(), 4);
    EXPECT_THROW(decodeWideText(f.payload), ProtocolError);
    EXPECT_EQ(decodeWideText(f.payload + rest2), wide);
}

TEST(RowCodec, BinaryBcdIsReadExactly)
{
    // Header 20|(n+1), plus 40 when not negative; a scale byte (80: the padded form); n bytes BE.
    const struct
    {
        const char *bytes;
        const char *text;
    } cases[] = {
        {"63 02 04 E2", "12.50"},
        {"23 02 04 E2", "-12.50"},
        {"63 82 04 E2", "12.50"},
        {"64 04 BC 61 4E", "1234.5678"},
        {"62 02 05", "0.05"},
        {"61 00", "0"},
        {"61 02", "0.00"},
        {"21 02", "0.00"}, // negative zero
        {"64 00 00 00 07", "7"},
        // 2^128 - 1 at scale 4: more digits than any double carries.
        {"71 04 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", "34028236692093846346337460743176821.1455"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        RowReader r(hex(c.bytes));
        EXPECT_EQ(decodeBinaryBcd(r.next()), QLatin1String(c.text));
        EXPECT_TRUE(r.atEnd());
    }
    // These throw: a field with no scale byte, a null, and a 40-form field.
    for (const char *bad : {"20", "C0", "40 00 00 00 02 7B 7D"}) {
        SCOPED_TRACE(bad);
        RowReader r(hex(bad));
        EXPECT_THROW(decodeBinaryBcd(r.next()), ProtocolError);
    }
    // The 10-form length 0x22 gives 34 payload bytes, a scale byte and 33 value bytes. That is
    // more than the 16 bytes of the largest case accepted above.
    RowReader tooLong(QByteArray("\x10\x00\x22", 3) + QByteArray(34, '\x01'));
    EXPECT_THROW(decodeBinaryBcd(tooLong.next()), ProtocolError);
}

TEST(RowCodec, MalformedFieldsAreProtocolErrors)
{
    const struct
    {
        const char *what;
        int type;
        const char *bytes;
    } cases[] = {
        {"truncated tiny field", Type::Int32, "62 01"},
        {"truncated big length", Type::WideString, "10 00"},
        {"big length past the end", Type::WideString, "10 7F FF 61"},
        {"json length past the end", Type::JsonValue, "40 FF FF FF FF 7B"},
        {"unknown header", Type::Int32, "01"},
        {"integer of nine bytes", Type::Int64, "69 01 02 03 04 05 06 07 08 09"},
        {"int64 beyond range", Type::Int64, "68 80 00 00 00 00 00 00 00"},
        {"negative unsigned", Type::UInt64, "21 01"},
        {"double of nine bytes", Type::Double, "69 3F F0 00 00 00 00 00 00 00"},
        {"invalid date", Type::Date, "62 0F FF"},
        {"time past midnight", Type::Time, "64 05 26 5C 00"},
        {"timestamp with stray bytes", Type::TimeStamp, "23 60 01 02"},
        {"timestamp nanoseconds out of range", Type::TimeStamp, "25 60 FF FF FF FF"},
        {"odd two-byte tail", Type::WideString, "23 61 FF 01"},
        {"unknown type", 99, "60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(
            {
                RowReader r(hex(c.bytes));
                decodeValue(c.type, 0, r.next());
            },
            ProtocolError);
    }
    QByteArray row;
    // Writing also throws when the value cannot take the type: 70000 is past int16, text is given
    // for an int, the decimal has a comma, or the date is invalid.
    EXPECT_THROW(writeValue(row, Type::Int16, 0, 70000), ProtocolError);
    EXPECT_THROW(writeValue(row, Type::Int32, 0, QStringLiteral("x")), ProtocolError);
    EXPECT_THROW(writeValue(row, Type::Bcd, 0, QStringLiteral("1,5")), ProtocolError);
    EXPECT_THROW(writeValue(row, Type::Date, 0, QDate()), ProtocolError);
}
