/*
 * Pins down the exact results of small text, number, encoding and JSON conversions whose edge
 * cases differ from what the standard library would give. Most tests run a table of inputs and
 * expected outputs through one function and print the input when a row fails. The JSON scalar
 * tests lean on the same number rules as the text tests: fractions are cut toward zero and finite
 * values that are too large are clamped.
 */
#include "io/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

using core::Json;

TEST(TextHelpersCase, TouchesOnlyAsciiLetters) {
    // The literal is split after the accented letter because a hex escape takes in every hex digit
    // that follows, and the next letter, C, is one.
    EXPECT_EQ(asciiLower("\xC3\x89" "COLE.TXT"), "\xC3\x89" "cole.txt");
    // The characters after Z and the ones around the lower-case range check that the range tests
    // are not off by one.
    EXPECT_EQ(asciiUpper("\xC3\xA9" "cole-z@[`{"), "\xC3\xA9" "COLE-Z@[`{");
    // Bytes next to the letter ranges and high bytes must not move.
    EXPECT_EQ(asciiLower(std::string("@[`{\x80\xFF", 6)), std::string("@[`{\x80\xFF", 6));

    struct Case { const char* a; const char* b; bool equal; };
    // The sharp s is two bytes in UTF-8, as long as "SS", so a length check alone cannot reject
    // that pair; it fails because no Unicode case folding is done.
    for (const Case& c : std::vector<Case>{{"Normal", "NORMAL", true},
                                           {"\xC3\x9F", "SS", false},
                                           {"abc", "abcd", false},
                                           {"", "", true},
                                           {"[", "{", false}}) // 0x5B and 0x7B differ by 32
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

    EXPECT_TRUE(startsWithIgnoreCase("Heading1", "HEAD"));
    EXPECT_TRUE(startsWithIgnoreCase("x", ""));
    // The prefix is longer than the text here, so the length must be checked before the bytes are
    // compared.
    EXPECT_FALSE(startsWithIgnoreCase("He", "Head"));
}

TEST(TextHelpersTrim, NarrowsTheViewInPlaceAndKeepsFormFeed) {
    // The 14 bytes are the 13 written ones plus the literal's own terminating NUL. The explicit
    // length is needed because a view built from the pointer alone would stop at the leading NUL
    // and be empty.
    std::string_view v("\0\t\n\v\r abc \r\n\0", 14);
    std::string_view returned = trimAscii(v);
    EXPECT_EQ(v, "abc");
    EXPECT_EQ(returned, "abc");
    // Form feed is not in the trimmed set, so it also shields the spaces inside it.
    EXPECT_EQ(trimAscii(std::string_view("\f x \f")), "\f x \f");
    EXPECT_EQ(trimAscii(std::string_view("   ")), "");
}

TEST(TextHelpersNumbers, NumberTextGrammar) {
    struct Case { const char* text; bool accepted; };
    // Digits may be missing on one side of the point but not on both, and an exponent needs at
    // least one digit of its own. Blanks are accepted around the number, never within it.
    const std::vector<Case> cases = {
        {"0", true},     {"-3.25E+2", true}, {" \t-3.25E+2\n ", true}, {"\f12\f", true},
        {"1.", true},    {".5", true},       {"1.e5", true},           {"+7", true},
        {"1e-3", true},  {".", false},       {"+", false},             {"e5", false},
        {"", false},     {"   ", false},     {"1 000", false},         {"0x10", false},
        {"1e", false},   {"--1", false},     {"1.2.3", false},         {"1e+", false},
        {"12a", false},  {"1e5.0", false},   {"nan", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumberText(std::string_view(c.text)), c.accepted) << '"' << c.text << '"';

    // isNumberText narrows the caller's view as trimAscii does, but strips form feed as well, so
    // after a successful check the view holds just the number.
    std::string_view v = " \f 42 \v";
    EXPECT_TRUE(isNumberText(v));
    EXPECT_EQ(v, "42");
}

TEST(TextHelpersNumbers, Int64AndInt32Conversions) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case { const char* text; std::int64_t value; };
    // Fractions are cut toward zero, so -12.9 gives -12. Exponents beyond the range of a double
    // give 0 instead of a limit. Clamping starts before the real limit of about 9.223e18: 9.2e18
    // already becomes kMax, while 9.19e18 still converts exactly.
    const std::vector<Case> cases = {
        {"12.9", 12},         {"-12.9", -12},       {" 42 ", 42},          {"1e999", 0},
        {"-1e999", 0},        {"1e-999", 0},        {"abc", 0},            {"9.2e18", kMax},
        {"-9.2e18", kMin},    {"9.19e18", 9190000000000000000}, {"+5", 5},  {"\f7", 7},
        {"2.5e3", 2500},      {".9", 0},            {"-0.5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt64Text(c.text), c.value) << c.text;

    // parseInt32 takes a pointer so that an absent text can be passed as null. Absent and
    // non-numeric text both give nullopt, unlike parseInt64Text, which gives 0 for "abc"; numbers
    // out of range are clamped.
    const std::string big = "3000000000", small = "-3000000000", word = "abc", plain = "-17";
    EXPECT_EQ(parseInt32(&big), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(parseInt32(&small), -2147483647 - 1);
    EXPECT_EQ(parseInt32(&plain), -17);
    EXPECT_EQ(parseInt32(&word), std::nullopt);
    EXPECT_EQ(parseInt32(nullptr), std::nullopt);

    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-45), "-45");
    // The lowest value has no positive counterpart in 64 bits, so formatting by negating first
    // would overflow.
    EXPECT_EQ(formatInt(kMin), "-9223372036854775808");
    EXPECT_EQ(formatInt(kMax), "9223372036854775807");
}

TEST(TextHelpersHex, SixDigitsExactly) {
    EXPECT_TRUE(isHexColor6("00aaFF"));
    // This text has six characters, so the length is right and the '#' itself must be refused.
    EXPECT_FALSE(isHexColor6("#00aaF"));
    EXPECT_FALSE(isHexColor6("00aaFG"));
    EXPECT_FALSE(isHexColor6("00aaFF0"));
}

TEST(TextHelpersBase64, MatchesRfc4648Vectors) {
    struct Case { const char* in; const char* out; };
    // The inputs grow by one byte to cover each remainder of three: one byte left over gives two
    // '=' signs, two give one, none gives no padding.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg=="},
                                           {"fo", "Zm8="},
                                           {"foo", "Zm9v"},
                                           {"foob", "Zm9vYg=="},
                                           {"fooba", "Zm9vYmE="},
                                           {"foobar", "Zm9vYmFy"}})
        EXPECT_EQ(base64Encode(std::string_view(c.in)), c.out);
    // Every alphabet position, including '+' and '/'.
    const std::vector<std::uint8_t> high = {0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83};
    // The first three bytes split into the six-bit values 62, 63, 62, 63, and the last three into
    // 0, 1, 2, 3.
    EXPECT_EQ(base64Encode(high), "+/+/ABCD");
}

TEST(TextHelpersXml, EscapesQuotesButApostropheOnlyOnRequest) {
    const std::string text = "a<b & \"c\" 'd' >";
    // The ampersands of the new entities must not be escaped again; replacing '&' after '<' would
    // turn "&lt;" into "&amp;lt;".
    EXPECT_EQ(xmlEscape(text), "a&lt;b &amp; &quot;c&quot; 'd' &gt;");
    EXPECT_EQ(xmlEscapeApos(text), "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;");
    EXPECT_EQ(xmlEscape("\xC3\xB1"), "\xC3\xB1");
}

TEST(TextHelpersUtf16, CountsUnitsWithReplacementForBadBytes) {
    // The emoji lies above U+FFFF and needs a surrogate pair, so the count is 1 + 2.
    EXPECT_EQ(utf16LengthOfUtf8("a\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(utf16LengthOfUtf8("\xFF"), 1u);
    // Each byte of the broken sequence is replaced separately, although E2 82 is a valid start of
    // a three-byte character.
    EXPECT_EQ(utf16LengthOfUtf8("\xE2\x82\x41"), 3u); // two U+FFFD and 'A'
    EXPECT_EQ(utf16LengthOfUtf8(""), 0u);
}

Json obj(std::vector<Json::Member> members) { return Json::object(members); }

TEST(TextHelpersJson, KeyValueAndEmptiness) {
    // The null member separates the two questions: the key "a" is present, but it has no value.
    const Json o = obj({{"a", Json()}, {"b", 1}});
    EXPECT_TRUE(jsonHasKey(o, "a"));
    EXPECT_FALSE(jsonHasValue(o, "a"));
    EXPECT_TRUE(jsonHasValue(o, "b"));
    EXPECT_FALSE(jsonHasKey(o, "c"));
    EXPECT_FALSE(jsonHasKey(Json("a"), "a"));

    // Emptiness here is about containers: any scalar shown counts as empty, even a non-empty
    // string, while an array holding a single null does not.
    EXPECT_TRUE(jsonIsEmpty(Json("non-empty string")));
    EXPECT_TRUE(jsonIsEmpty(Json(3)));
    EXPECT_TRUE(jsonIsEmpty(Json::array()));
    EXPECT_TRUE(jsonIsEmpty(Json::emptyObject()));
    EXPECT_FALSE(jsonIsEmpty(o));
    EXPECT_FALSE(jsonIsEmpty(Json(Json::Array{Json()})));
}

TEST(TextHelpersJson, ScalarConversionTables) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct TextCase { Json value; const char* text; };
    // Whole numbers print in full up to 15 digits and switch to an exponent at 1E+15. Fractions
    // keep 14 digits, as one third shows, and exponents have at least two. False, null, arrays and
    // objects become empty text, and negative zero loses its sign.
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
    // Among strings only "" and "0" are false, so "false" and "00" are true. NaN is true because
    // it does not equal zero, and containers go by whether they hold anything.
    const std::vector<BoolCase> bools = {
        {Json("false"), true}, {Json("0"), false},     {Json(""), false},   {Json("00"), true},
        {Json(0.0), false},    {Json(-0.0), false},    {Json(nan), true},   {Json(0.1), true},
        {Json(), false},       {Json::array(), false}, {Json(Json::Array{Json()}), true},
        {Json::emptyObject(), false}, {obj({{"a", Json()}}), true}, {Json(true), true},
    };
    for (const BoolCase& c : bools) EXPECT_EQ(jsonToBool(c.value), c.result) << c.value.dump();

    struct IntCase { Json value; std::int64_t result; };
    // NaN and infinity give 0, but a finite number out of range is clamped: 1e19 becomes the
    // largest 64-bit value.
    const std::vector<IntCase> ints = {
        {Json(" 42 "), 42}, {Json(true), 1},     {Json(false), 0},  {Json(-12.9), -12},
        {Json(nan), 0},     {Json(inf), 0},      {Json(1e19), std::numeric_limits<std::int64_t>::max()},
        {Json(-1e19), std::numeric_limits<std::int64_t>::min()},   {Json("x"), 0},
        {Json(), 0},        {obj({{"a", 1}}), 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(jsonToInt(c.value), c.result) << c.value.dump();
}

TEST(TextHelpersJson, MergeKeepsBaseValuesAndOrder) {
    // The base wins for "a", which stays 1 and keeps its place; only "b" is new, and it goes after
    // the base's members.
    const Json merged = mergeJsonObject(obj({{"a", 1}, {"c", 5}}), obj({{"b", 3}, {"a", 2}}));
    EXPECT_EQ(merged.dump(), R"({"a":1,"c":5,"b":3})");

    // An operand that is not an object counts as an empty one, so the result is an object in every
    // case here.
    EXPECT_EQ(mergeJsonObject(Json(5), obj({{"x", 1}})).dump(), R"({"x":1})");
    EXPECT_EQ(mergeJsonObject(obj({{"x", 1}}), Json("not an object")).dump(), R"({"x":1})");
    EXPECT_EQ(mergeJsonObject(Json(), Json()).dump(), "{}");

    // A key repeated inside the extra object contributes only its first occurrence.
    Json extra = Json::emptyObject();
    // Pushing straight onto the member list is what lets the same key appear twice.
    extra.objectMut().push_back(Json::Member("k", 1));
    extra.objectMut().push_back(Json::Member("k", 2));
    EXPECT_EQ(mergeJsonObject(Json::emptyObject(), extra).dump(), R"({"k":1})");
}

} // namespace
} // namespace nolvar::io
