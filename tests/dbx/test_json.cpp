#include "dbx/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dbx::JsonStyle;
using dbx::JsonValue;

namespace {

JsonValue sample()
{
    JsonValue o = JsonValue::object();
    o.insert("zeta", JsonValue(qint64(1)));
    o.insert("alpha", JsonValue(QStringLiteral("Şişli/İç \"x\"\\\n\t\x01é")));
    // insert returns a reference to the stored value, so the array is filled in place after
    // insertion.
    JsonValue &a = o.insert("mid", JsonValue::array());
    a.append(JsonValue(true));
    a.append(JsonValue(false));
    a.append(JsonValue());
    a.append(JsonValue(1.5));
    a.append(JsonValue(QString::fromUtf8("\xF0\x9F\x98\x80"))); // a character outside the BMP
    o.insert("empty", JsonValue::object());
    return o;
}

} // namespace

TEST(Json, WireFormKeepsOrderAndEscapesToAscii)
{
    EXPECT_EQ(dbx::writeJson(sample(), JsonStyle::Wire),
              QByteArray(R"({"zeta":1,"alpha":"\u015Ei\u015Fli\/\u0130\u00E7 \"x\"\\\n\t\u0001\u00E9",)"
                         R"("mid":[true,false,null,1.5,"\uD83D\uDE00"],"empty":{}})"));
}

TEST(Json, PlainFormIsUtf8WithOnlyRequiredEscapes)
{
    EXPECT_EQ(
        dbx::writeJson(sample(), JsonStyle::Plain),
        QByteArray(R"({"zeta":1,"alpha":"Şişli/İç \"x\"\\\n\t\u0001é","mid":[true,false,null,1.5,"😀"],"empty":{}})"));
}

TEST(Json, BothFormsParseBackToTheSameValue)
{
    for (JsonStyle style : {JsonStyle::Wire, JsonStyle::Plain}) {
        const JsonValue back = dbx::parseJson(dbx::writeJson(sample(), style));
        EXPECT_EQ(back, sample());
        ASSERT_EQ(back.members().size(), 4u);
        EXPECT_EQ(back.members()[0].name, "zeta"); // order as written, not sorted
        EXPECT_EQ(back.members()[3].name, "empty");
    }
}

TEST(Json, NumbersKeepIntegersExactAndDoublesShortest)
{
    struct Case
    {
        const char *text;
        bool isInt;
        const char *rewritten;
    };
    const Case cases[] = {
        {"0", true, "0"},
        {"-17", true, "-17"},
        {"9007199254740993", true, "9007199254740993"},        // beyond double precision, kept exact
        {"9223372036854775808", false, "9223372036854776000"}, // past qint64: a double
        {"0.1", false, "0.1"},
        {"-2.5e-3", false, "-0.0025"},
        {"1E20", false, "1e+20"},
        {"45000.25", false, "45000.25"},
    };
    for (const Case &c : cases) {
        const JsonValue v = dbx::parseJson(c.text);
        EXPECT_EQ(v.isInt(), c.isInt) << c.text;
        EXPECT_EQ(dbx::writeJson(v), QByteArray(c.rewritten)) << c.text;
    }
    // Reading a float as an integer truncates and saturates instead of overflowing.
    EXPECT_EQ(dbx::parseJson("-7.9").toInt(), -7);
    EXPECT_EQ(dbx::parseJson("1e300").toInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(dbx::parseJson("-1e300").toInt(), std::numeric_limits<qint64>::min());
    // NaN and infinity have no JSON form, so writing them throws.
    EXPECT_THROW(dbx::writeJson(JsonValue(std::nan(""))), dbx::JsonError);
    EXPECT_THROW(dbx::writeJson(JsonValue(std::numeric_limits<double>::infinity())), dbx::JsonError);
}

TEST(Json, LookupAndDuplicateNames)
{
    const JsonValue v = dbx::parseJson(R"( { "a" : 1 , "b":{"c":[]}, "a":2 } )");
    EXPECT_EQ(v["a"].toInt(), 1); // the first of a repeated name
    // Both members named "a" are kept, so there are three members.
    EXPECT_EQ(v.members().size(), 3u);
    EXPECT_TRUE(v["b"]["c"].isArray());
    EXPECT_TRUE(v["missing"].isNull());
    // A missing name gives a null value through [] but nullptr through find.
    EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(Json, MalformedTextIsAClearError)
{
    const char *bad[] = {
        "",      " ",          "{",     "}",       "[1,]",        "[1 2]",     "{\"a\" 1}",  "{\"a\":}",
        "{a:1}", "{\"a\":1,}", "\"abc", "\"\\x\"", "\"\\u12G4\"", "\"\\u12\"", "tru",        "nul",
        "01",    "-",          "1.",    "1e",      "+1",          "[1] x",     "\"a\x01b\"", "NaN",
    };
    for (const char *text : bad) {
        EXPECT_THROW(dbx::parseJson(QByteArray(text)), dbx::JsonError) << text;
    }
    try {
        dbx::parseJson("[1,]");
        FAIL();
    } catch (const dbx::JsonError &e) {
        // The offset is counted from zero: in "[1,]" the unexpected ']' is at byte 3.
        EXPECT_TRUE(e.message().contains("byte 3")) << e.message().toStdString();
    }
}

TEST(Json, NestingAndSizeAreBounded)
{
    dbx::JsonLimits limits;
    limits.maxDepth = 10;
    // maxDepth 10 allows exactly ten nested arrays; the eleventh level throws.
    EXPECT_NO_THROW(dbx::parseJson(QByteArray(10, '[') + QByteArray(10, ']'), limits));
    EXPECT_THROW(dbx::parseJson(QByteArray(11, '[') + QByteArray(11, ']'), limits), dbx::JsonError);
    // Default limits: a hostile depth fails cleanly instead of exhausting the stack.
    EXPECT_THROW(dbx::parseJson(QByteArray(100000, '[')), dbx::JsonError);
    limits.maxBytes = 8;
    // The quoted text is 11 bytes long, more than maxBytes 8.
    EXPECT_THROW(dbx::parseJson("\"123456789\"", limits), dbx::JsonError);
}
