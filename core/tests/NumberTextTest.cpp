/*
 * Pins down how numbers in text are recognised, turned into integers and written back. The
 * conversion tests fix what becomes of fractions, exponents, junk and values too large for the
 * target type, and the last test holds the conversion from double to the same limits as the one
 * from text.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nolvar::core {
namespace {

TEST(NumberText, NumberTextGrammar) {
    struct Case { const char* text; bool accepted; };
    // Digits on one side of the point are enough, so "1." and ".5" pass, but an exponent needs
    // digits before it and whole digits after it: "e5", "1e+" and "1e5.0" fail.
    const std::vector<Case> cases = {
        {"0", true},     {"-3.25E+2", true}, {" \t-3.25E+2\n ", true}, {"\f12\f", true},
        {"1.", true},    {".5", true},       {"1.e5", true},           {"+7", true},
        {"1e-3", true},  {".", false},       {"+", false},             {"e5", false},
        {"", false},     {"   ", false},     {"1 000", false},         {"0x10", false},
        {"1e", false},   {"--1", false},     {"1.2.3", false},         {"1e+", false},
        {"12a", false},  {"1e5.0", false},   {"nan", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumberText(std::string_view(c.text)), c.accepted) << '"' << c.text << '"';

    // The check narrows the caller's own view to the number, so afterwards it no longer spans the
    // blanks.
    std::string_view v = " \f 42 \v";
    EXPECT_TRUE(isNumberText(v));
    EXPECT_EQ(v, "42");
}

TEST(NumberText, Int64AndInt32Conversions) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case { const char* text; std::int64_t value; };
    // Saturation starts a little below the true limit: 9.19e18 converts exactly, 9.2e18 already
    // gives kMax. An exponent beyond double's range, as in 1e999, gives 0 instead.
    const std::vector<Case> cases = {
        {"12.9", 12},         {"-12.9", -12},       {" 42 ", 42},          {"1e999", 0},
        {"-1e999", 0},        {"1e-999", 0},        {"abc", 0},            {"9.2e18", kMax},
        {"-9.2e18", kMin},    {"9.19e18", 9190000000000000000}, {"+5", 5},  {"\f7", 7},
        {"2.5e3", 2500},      {".9", 0},            {"-0.5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt64Text(c.text), c.value) << c.text;

    const std::string_view big = "3000000000", small = "-3000000000", word = "abc", plain = "-17";
    EXPECT_EQ(parseInt32(&big), 2147483647);
    EXPECT_EQ(parseInt32(&small), -2147483647 - 1);
    EXPECT_EQ(parseInt32(&plain), -17);
    // Unlike parseInt64Text, which gives 0 here, this form tells text that is no number from a
    // real zero.
    EXPECT_EQ(parseInt32(&word), std::nullopt);
    EXPECT_EQ(parseInt32(nullptr), std::nullopt);

    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-45), "-45");
    EXPECT_EQ(formatInt(kMin), "-9223372036854775808");
    EXPECT_EQ(formatInt(kMax), "9223372036854775807");
}

TEST(NumberText, HexColourHasSixDigitsExactly) {
    EXPECT_TRUE(isHexColor6("00aaFF"));
    // Six characters long, so it is the # and not the length that must refuse it.
    EXPECT_FALSE(isHexColor6("#00aaF"));
    EXPECT_FALSE(isHexColor6("00aaFG"));
    EXPECT_FALSE(isHexColor6("00aaFF0"));
}

TEST(NumberText, TruncationSaturatesAtTheSamePlaceAsTheTextForm) {
    EXPECT_EQ(truncateToInt64(-12.9), -12);
    EXPECT_EQ(truncateToInt64(9.2e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(truncateToInt64(-9.2e18), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(truncateToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncateToInt64(-std::numeric_limits<double>::infinity()), 0);
}

} // namespace
} // namespace nolvar::core
