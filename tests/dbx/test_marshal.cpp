/*
 * Tests the dbx marshalling of structs to a JSON object form and back. Each marshalled type gives
 * a static marshalType name and marshalFields/unmarshalFields methods that pass every field by
 * name to a FieldWriter or FieldReader. toJson and fromJson drive those methods, and writeJson and
 * parseJson turn the tree into bytes and back. The expected output shows several rules: ids are
 * numbered in visiting order, a second pointer to an object already written becomes a ref, dates
 * are day numbers and enums are names from a list. Read errors are MarshalError, with a message
 * naming the bad field or value.
 */
#include "dbx/marshal.h"

#include <gtest/gtest.h>

#include <cmath>

using dbx::JsonValue;

namespace {

// An enum field is written as the name at its index in this list, so index 2 writes "clBlue". A
// name that is not in the list fails on read, as the clPink case shows.
const QStringList kColours = {QStringLiteral("clRed"), QStringLiteral("clGreen"), QStringLiteral("clBlue")};

// A small marshalled type used as a nested object, as an array element and as a shared pointer
// target. The defaulted == lets the tests compare read-back parts whole.
struct TPart
{
    qint32 FNo = 0;
    QString FAd;
    // Written as "type" and checked on read, so a nested object whose type is testu.TOther is
    // rejected.
    static QString marshalType() { return QStringLiteral("testu.TPart"); }
    void marshalFields(dbx::FieldWriter &w) const
    {
        w.write(QStringLiteral("FNo"), FNo);
        w.write(QStringLiteral("FAd"), FAd);
    }
    void unmarshalFields(dbx::FieldReader &r)
    {
        r.read(QStringLiteral("FNo"), FNo);
        r.read(QStringLiteral("FAd"), FAd);
    }
    bool operator==(const TPart &) const = default;
};

// Every kind of field, with defaults a reader must keep when a field is missing.
struct TKit
{
    // The initialiser 7 survives a read whose JSON lacks FCount, as the missing-fields test
    // checks.
    qint32 FCount = 7;
    qint64 FBig = 0;
    double FPrice = 0;
    bool FActive = false;
    QString FName = QStringLiteral("default");
    QDateTime FWhen;
    // An index into kColours, written and read as the matching name.
    int FColour = 0;
    QList<qint32> FNumbers;
    QList<QString> FTags;
    std::optional<TPart> FMain;
    QList<TPart> FParts;
    // Pointers to the same part write one object and then a ref.
    const TPart *FFirst = nullptr;
    const TPart *FSecond = nullptr;

    static QString marshalType() { return QStringLiteral("testu.TKit"); }
    void marshalFields(dbx::FieldWriter &w) const
    {
        w.write(QStringLiteral("FCount"), FCount);
        w.write(QStringLiteral("FBig"), FBig);
        w.write(QStringLiteral("FPrice"), FPrice);
        w.write(QStringLiteral("FActive"), FActive);
        w.write(QStringLiteral("FName"), FName);
        w.writeDate(QStringLiteral("FWhen"), FWhen);
        w.writeEnum(QStringLiteral("FColour"), FColour, kColours);
        w.writeArray(QStringLiteral("FNumbers"), FNumbers);
        w.writeArray(QStringLiteral("FTags"), FTags);
        // A disengaged optional is passed as nullptr, which writes JSON null.
        w.writeObject(QStringLiteral("FMain"), FMain ? &*FMain : nullptr);
        w.writeArray(QStringLiteral("FParts"), FParts);
        // FFirst and FSecond hold the same address in filledKit. FFirst is written in full with
        // the next id, and FSecond is written as just its type and "ref" to that id.
        w.writeObject(QStringLiteral("FFirst"), FFirst);
        w.writeObject(QStringLiteral("FSecond"), FSecond);
    }
    // Reading fills the optional parts; the two pointers are read into these.
    std::optional<TPart> readFirst, readSecond;
    void unmarshalFields(dbx::FieldReader &r)
    {
        r.read(QStringLiteral("FCount"), FCount);
        r.read(QStringLiteral("FBig"), FBig);
        r.read(QStringLiteral("FPrice"), FPrice);
        r.read(QStringLiteral("FActive"), FActive);
        r.read(QStringLiteral("FName"), FName);
        r.readDate(QStringLiteral("FWhen"), FWhen);
        r.readEnum(QStringLiteral("FColour"), FColour, kColours);
        r.readArray(QStringLiteral("FNumbers"), FNumbers);
        r.readArray(QStringLiteral("FTags"), FTags);
        r.readObject(QStringLiteral("FMain"), FMain);
        r.readArray(QStringLiteral("FParts"), FParts);
        // A ref cannot be read back as a shared pointer, so each pointer field is read into its
        // own optional copy.
        r.readObject(QStringLiteral("FFirst"), readFirst);
        r.readObject(QStringLiteral("FSecond"), readSecond);
    }
};

// Sets every field away from its default and aims both pointers at `shared`. The kit keeps only
// that address, so the caller must keep `shared` alive while the kit is marshalled.
TKit filledKit(const TPart &shared)
{
    TKit k;
    k.FCount = -3;
    // Above the 32-bit range, so this checks that 64-bit integers survive as exact JSON numbers.
    k.FBig = 5000000000LL;
    k.FPrice = 12.75;
    k.FActive = true;
    k.FName = QStringLiteral("Çağ/1");
    // Day 0 is 1899-12-30, so this date is day 45352, and 18:00 adds 0.75 of a day, giving
    // 45352.75.
    k.FWhen = QDateTime(QDate(2024, 3, 1), QTime(18, 0), Qt::UTC);
    k.FColour = 2;
    k.FNumbers = {1, 2};
    k.FTags = {QStringLiteral("a")};
    k.FMain = TPart{10, QStringLiteral("ana")};
    k.FParts = {TPart{11, QStringLiteral("x")}, TPart{12, QStringLiteral("y")}};
    k.FFirst = &shared;
    k.FSecond = &shared;
    return k;
}

} // namespace

// Ids follow the order the fields are visited: the kit is 1, FMain 2, the two FParts 3 and 4, and
// FFirst 5. FSecond then writes only "ref":5. Keys keep the marshalFields order, with no spaces.
TEST(Marshal, ObjectFormWithIdsInVisitingOrderAndRefs)
{
    const TPart shared{99, QStringLiteral("ortak")};
    const TKit kit = filledKit(shared);
    EXPECT_EQ(dbx::writeJson(dbx::toJson(kit)),
              QByteArray(R"({"type":"testu.TKit","id":1,"fields":{"FCount":-3,"FBig":5000000000,"FPrice":12.75,)"
                         R"("FActive":true,"FName":"\u00C7a\u011F\/1","FWhen":45352.75,"FColour":"clBlue",)"
                         R"("FNumbers":[1,2],"FTags":["a"],)"
                         R"("FMain":{"type":"testu.TPart","id":2,"fields":{"FNo":10,"FAd":"ana"}},)"
                         R"("FParts":[{"type":"testu.TPart","id":3,"fields":{"FNo":11,"FAd":"x"}},)"
                         R"({"type":"testu.TPart","id":4,"fields":{"FNo":12,"FAd":"y"}}],)"
                         R"("FFirst":{"type":"testu.TPart","id":5,"fields":{"FNo":99,"FAd":"ortak"}},)"
                         R"("FSecond":{"type":"testu.TPart","ref":5}}})"));
}

TEST(Marshal, NilIsNullAndReadsAsNoObject)
{
    // A default kit has no FMain and null pointers, so both write null.
    TKit kit;
    const JsonValue json = dbx::toJson(kit);
    EXPECT_TRUE(json["fields"]["FMain"].isNull());
    EXPECT_TRUE(json["fields"]["FFirst"].isNull());
    // A null JSON value reads as an empty optional, not as an error.
    EXPECT_FALSE(dbx::fromJson<TPart>(JsonValue()).has_value());
}

TEST(Marshal, ReadsBackWhatItWrites)
{
    const TPart shared{99, QStringLiteral("ortak")};
    const TKit kit = filledKit(shared);
    // A full trip through bytes, not only through the JsonValue tree, so escaping and number
    // formatting are checked too.
    const std::optional<TKit> back = dbx::fromJson<TKit>(dbx::parseJson(dbx::writeJson(dbx::toJson(kit))));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FCount, -3);
    EXPECT_EQ(back->FBig, 5000000000LL);
    EXPECT_EQ(back->FPrice, 12.75);
    EXPECT_TRUE(back->FActive);
    EXPECT_EQ(back->FName, kit.FName);
    EXPECT_EQ(back->FWhen, kit.FWhen);
    EXPECT_EQ(back->FColour, 2);
    EXPECT_EQ(back->FNumbers, kit.FNumbers);
    EXPECT_EQ(back->FTags, kit.FTags);
    EXPECT_EQ(back->FMain, kit.FMain);
    EXPECT_EQ(back->FParts, kit.FParts);
    // The ref reads as an independent copy of the object read under that id.
    EXPECT_EQ(back->readFirst, shared);
    EXPECT_EQ(back->readSecond, shared);
}

TEST(Marshal, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored)
{
    // FPrice is given as the integer 2. The unknown fields, one an object holding an array, are
    // skipped whatever their shape.
    const JsonValue json =
        dbx::parseJson(R"({"type":"testu.TKit","id":1,"fields":{"FPrice":2,"FUnknown":{"x":[1]},"FAlsoUnknown":"y"}})");
    const std::optional<TKit> kit = dbx::fromJson<TKit>(json);
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->FPrice, 2.0); // an integer is fine for a float field
    // Fields absent from the JSON keep the struct's initialisers, and FMain stays empty.
    EXPECT_EQ(kit->FCount, 7);
    EXPECT_EQ(kit->FName, "default");
    EXPECT_FALSE(kit->FMain);
}

TEST(Marshal, BadInputIsAClearError)
{
    struct Case
    {
        const char *json;
        const char *messagePart;
    };
    // Each case gives text that the error message must contain. That is the field name for a wrong
    // kind or range (4294967296 is 2^32, past qint32), the unknown enum name, the element index
    // inside arrays, the wrong type name, the unknown ref id, "cycle" for a ref to the object
    // still being read, "twice" for a reused id, or the missing envelope key.
    const Case cases[] = {
        {R"({"type":"testu.TKit","id":1,"fields":{"FCount":"7"}})", "FCount"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FCount":1.5}})", "FCount"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FCount":4294967296}})", "FCount"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FName":null}})", "FName"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FActive":1}})", "FActive"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FPrice":"1,5"}})", "FPrice"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FColour":"clPink"}})", "clPink"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FNumbers":{}}})", "FNumbers"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FNumbers":[1,"2"]}})", "FNumbers[1]"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FParts":[null]}})", "FParts[0]"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FWhen":1e300}})", "FWhen"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FMain":{"type":"testu.TOther","id":2,"fields":{}}}})",
         "testu.TOther"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FMain":{"type":"testu.TPart","ref":7}}})", "7"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FMain":{"type":"testu.TPart","ref":1}}})", "cycle"},
        {R"({"type":"testu.TKit","id":1,"fields":{"FMain":{"type":"testu.TPart","id":1,"fields":{}}}})", "twice"},
        {R"({"type":"testu.TKit","fields":{}})", "id"},
        {R"({"type":"testu.TKit","id":1})", "fields"},
        {R"({"id":1,"fields":{}})", "type"},
        {R"([1])", "object"},
    };
    // If fromJson returns, the case fails. An exception other than MarshalError escapes the try
    // and fails the whole test.
    for (const Case &c : cases) {
        try {
            dbx::fromJson<TKit>(dbx::parseJson(c.json));
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const dbx::MarshalError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.messagePart))) << c.json << " → " << e.what();
        }
    }
}

// The ref points at id 1, the outer object whose fields are still being read, so no finished value
// exists to copy.
TEST(Marshal, RefToAnObjectStillBeingReadIsRejected)
{
    // A part whose field refers back to itself cannot be a value.
    struct TLoop
    {
        static QString marshalType() { return QStringLiteral("testu.TLoop"); }
        void marshalFields(dbx::FieldWriter &) const {}
        void unmarshalFields(dbx::FieldReader &r)
        {
            // A local optional that is thrown away; it only makes the reader follow the ref.
            std::optional<TLoop> self;
            r.readObject(QStringLiteral("FSelf"), self);
        }
    };
    const JsonValue json =
        dbx::parseJson(R"({"type":"testu.TLoop","id":1,"fields":{"FSelf":{"type":"testu.TLoop","ref":1}}})");
    EXPECT_THROW(dbx::fromJson<TLoop>(json), dbx::MarshalError);
}

TEST(Marshal, DayNumbers)
{
    struct Case
    {
        double days;
        QDateTime when;
    };
    const Case cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},
        {45352.75, QDateTime(QDate(2024, 3, 1), QTime(18, 0), Qt::UTC)},
        {2.0 - 1.0 / 86400000.0 / 4, QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)}, // rounds up to midnight
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dbx::dayNumberToDateTime(c.days), c.when) << c.days;
        // QDateTime holds whole milliseconds, so the expected number is the input rounded to
        // 1/86400000 of a day.
        EXPECT_NEAR(dbx::dateTimeToDayNumber(c.when), std::round(c.days * 86400000) / 86400000, 1e-9) << c.days;
    }
    // NaN and numbers far out of range give an invalid QDateTime rather than throwing.
    EXPECT_FALSE(dbx::dayNumberToDateTime(std::nan("")).isValid());
    EXPECT_FALSE(dbx::dayNumberToDateTime(1e300).isValid());
}
