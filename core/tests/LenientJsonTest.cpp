/*
 * Checks the lenient readers and writers that turn loosely typed Json into text, truth values,
 * integers and merged objects. Several readers answer the same question by different rules, so one
 * table runs the same stored values through five of them side by side. Expected values are written
 * out in full, which makes a changed rule show up as a failing row. The tests keep no shared
 * state.
 */
#include "core/LenientJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace nolvar::core {
namespace {

using namespace lenient;

Json obj(std::vector<Json::Member> members) { return Json::object(members); }

TEST(LenientJsonWriters, KeyValueAndEmptiness) {
    const Json o = obj({{"a", Json()}, {"b", 1}});
    EXPECT_TRUE(jsonHasKey(o, "a"));
    // The key exists but holds Null, so it counts as a key and not as a value.
    EXPECT_FALSE(jsonHasValue(o, "a"));
    EXPECT_TRUE(jsonHasValue(o, "b"));
    EXPECT_FALSE(jsonHasKey(o, "c"));
    EXPECT_FALSE(jsonHasKey(Json("a"), "a"));

    // Emptiness here means having no members or elements. Scalars have none, so even a text with
    // characters in it is empty, while an array holding a single Null is not.
    EXPECT_TRUE(jsonIsEmpty(Json("non-empty string")));
    EXPECT_TRUE(jsonIsEmpty(Json(3)));
    EXPECT_TRUE(jsonIsEmpty(Json::array()));
    EXPECT_TRUE(jsonIsEmpty(Json::emptyObject()));
    EXPECT_FALSE(jsonIsEmpty(o));
    EXPECT_FALSE(jsonIsEmpty(Json(Json::Array{Json()})));
}

TEST(LenientJsonWriters, ScalarConversionTables) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct TextCase { Json value; const char* text; };
    // Whole numbers stay in full up to 999999999999999 and switch to an exponent at 1e15. A third
    // stops after 14 digits, exponents have at least two digits, and negative zero loses its sign.
    // False, Null and containers all give empty text.
    const std::vector<TextCase> texts = {
        {Json(3.0), "3"},        {Json(2.5), "2.5"},          {Json(1e20), "1E+20"},
        {Json(1e15), "1E+15"},   {Json(999999999999999.0), "999999999999999"},
        {Json(-0.0), "0"},       {Json(-7.0), "-7"},          {Json(0.5), "0.5"},
        {Json(1.5e-7), "1.5E-07"}, {Json(1.0 / 3), "0.33333333333333"},
        {Json(false), ""},       {Json(true), "1"},           {Json("x y"), "x y"},
        {Json(), ""},            {Json::array(), ""},         {obj({{"a", 1}}), ""},
    };
    for (const TextCase& c : texts) EXPECT_EQ(jsonToText(c.value), c.text) << c.value.dump();

    struct BoolCase { Json value; bool result; };
    // Among texts only "" and "0" are false, so "00" and even "false" are true. Containers go by
    // whether they hold anything, which makes an array with one Null true, and NaN counts as true.
    const std::vector<BoolCase> bools = {
        {Json("false"), true}, {Json("0"), false},     {Json(""), false},   {Json("00"), true},
        {Json(0.0), false},    {Json(-0.0), false},    {Json(nan), true},   {Json(0.1), true},
        {Json(), false},       {Json::array(), false}, {Json(Json::Array{Json()}), true},
        {Json::emptyObject(), false}, {obj({{"a", Json()}}), true}, {Json(true), true},
    };
    for (const BoolCase& c : bools) EXPECT_EQ(jsonToBool(c.value), c.result) << c.value.dump();

    struct IntCase { Json value; std::int64_t result; };
    // Infinity gives 0, yet a finite number out of range clamps: 1e19 lies above the 64-bit
    // maximum of about 9.2e18 and yields that maximum.
    const std::vector<IntCase> ints = {
        {Json(" 42 "), 42}, {Json(true), 1},     {Json(false), 0},  {Json(-12.9), -12},
        {Json(nan), 0},     {Json(inf), 0},      {Json(1e19), std::numeric_limits<std::int64_t>::max()},
        {Json(-1e19), std::numeric_limits<std::int64_t>::min()},   {Json("x"), 0},
        {Json(), 0},        {obj({{"a", 1}}), 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(jsonToInt(c.value), c.result) << c.value.dump();
}

TEST(LenientJsonWriters, MergeKeepsBaseValuesAndOrder) {
    // The base wins for "a", so 1 stays and the 2 is ignored. Keys found only in the second object
    // go after the base's own, hence a, c, b.
    const Json merged = mergeJsonObject(obj({{"a", 1}, {"c", 5}}), obj({{"b", 3}, {"a", 2}}));
    EXPECT_EQ(merged.dump(), R"({"a":1,"c":5,"b":3})");

    // A side that is not an object counts as an empty one, so the 5 vanishes and two Nulls still
    // give an object.
    EXPECT_EQ(mergeJsonObject(Json(5), obj({{"x", 1}})).dump(), R"({"x":1})");
    EXPECT_EQ(mergeJsonObject(obj({{"x", 1}}), Json("not an object")).dump(), R"({"x":1})");
    EXPECT_EQ(mergeJsonObject(Json(), Json()).dump(), "{}");

    // A key repeated inside the extra object contributes only its first occurrence.
    Json extra = Json::emptyObject();
    // Pushing onto the raw member list is what makes the repeated key possible; set would replace
    // the first value and leave one member.
    extra.objectMut().push_back(Json::Member("k", 1));
    extra.objectMut().push_back(Json::Member("k", 2));
    EXPECT_EQ(mergeJsonObject(Json::emptyObject(), extra).dump(), R"({"k":1})");
}

// One row a stored value, one column a format's reader: the rules differ on purpose (see the
// header), and a change to any reader shows here as a changed cell.
TEST(LenientJson, EachFormatKeepsItsOwnRoundingAndTruth) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // No row expects -99 as a real result. jsonToInt takes no fallback and gives 0 for what it
    // cannot read, so its column never shows this value.
    constexpr int none = -99; // the fallback, so "not read" shows
    struct Row {
        Json value;
        int documentInt;            // roundedIntOr: finite numbers, floor(x + 0.5)
        std::int64_t writerInt;     // jsonToInt: numbers and number texts, toward zero
        int typedInt;               // Json::asInt: numbers, halves away from zero
        bool documentTruth;         // isTruthy
        bool writerTruth;           // jsonToBool
    };
    // For -2.5 the document rule gives floor(-2.0) = -2, truncation gives -2, and rounding away
    // from zero gives -3. At -2.6 the document rule gives floor(-2.1) = -3, so only truncation
    // stays at -2. 1e12 fits 64 bits, but the two readers that return int clamp it. The truth
    // columns part at NaN, "0" and empty containers.
    const std::vector<Row> rows = {
        {Json(2.5), 3, 2, 3, true, true},
        {Json(-2.5), -2, -2, -3, true, true},
        {Json(-2.6), -3, -2, -3, true, true},
        {Json(0.5), 1, 0, 1, true, true},
        {Json(-0.5), 0, 0, -1, true, true},
        {Json(1e12), 2147483647, 1000000000000, 2147483647, true, true},
        {Json(nan), none, 0, none, false, true},
        {Json(inf), none, 0, 2147483647, true, true},
        {Json(0.0), 0, 0, 0, false, false},
        {Json("7.9"), none, 7, none, true, true},
        {Json("0"), none, 0, none, true, false},
        {Json(""), none, 0, none, false, false},
        {Json(true), none, 1, none, true, true},
        {Json(false), none, 0, none, false, false},
        {Json(), none, 0, none, false, false},
        {Json::array(), none, 0, none, true, false},
        {Json::emptyObject(), none, 0, none, true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(roundedIntOr(r.value, none), r.documentInt) << r.value.dump();
        EXPECT_EQ(jsonToInt(r.value), r.writerInt) << r.value.dump();
        EXPECT_EQ(r.value.asInt(none), r.typedInt) << r.value.dump();
        EXPECT_EQ(isTruthy(r.value), r.documentTruth) << r.value.dump();
        EXPECT_EQ(jsonToBool(r.value), r.writerTruth) << r.value.dump();
    }
}

TEST(LenientJson, OptionalReadersTakeOnlyTheirType) {
    EXPECT_EQ(optionalRoundedInt(Json(4.5)), 5);
    EXPECT_EQ(optionalRoundedInt(Json("4")), std::nullopt);
    EXPECT_EQ(optionalRoundedInt(Json(std::nan(""))), std::nullopt);
    // Empty text is still a text, so it comes back as a present, empty string and not as nullopt.
    EXPECT_EQ(optionalString(Json("")), std::string());
    EXPECT_EQ(optionalString(Json(1)), std::nullopt);

    int field = 7;
    // A value that is not a number leaves the field untouched, so whatever the field held before
    // acts as the default. Then 2.5 is stored as floor(3.0) = 3.
    readRoundedInt(Json("3"), field);
    EXPECT_EQ(field, 7);
    readRoundedInt(Json(2.5), field);
    EXPECT_EQ(field, 3);

    // Null takes the fallback 720, but false is converted and gives 0. Text is parsed and cut
    // toward zero, so "12.7" becomes 12, unlike the rounding readers above, which ignore text.
    EXPECT_EQ(jsonIntOr(Json(), 720), 720);
    EXPECT_EQ(jsonIntOr(Json("12.7"), 720), 12);
    EXPECT_EQ(jsonIntOr(Json(false), 720), 0);
}

} // namespace
} // namespace nolvar::core
