#include "core/Ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::core {
namespace {

TEST(Ascii, CaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(asciiLower("\xC3\x89" "COLE.TXT"), "\xC3\x89" "cole.txt");
    EXPECT_EQ(asciiUpper("\xC3\xA9" "cole-z@[`{"), "\xC3\xA9" "COLE-Z@[`{");
    // Bytes next to the letter ranges and high bytes must not move.
    EXPECT_EQ(asciiLower(std::string("@[`{\x80\xFF", 6)), std::string("@[`{\x80\xFF", 6));

    struct Case { const char* a; const char* b; bool equal; };
    for (const Case& c : std::vector<Case>{{"Normal", "NORMAL", true},
                                           {"\xC3\x9F", "SS", false},
                                           {"abc", "abcd", false},
                                           {"", "", true},
                                           {"[", "{", false},         // 0x5B and 0x7B differ by 32
                                           {"\xC9", "\xE9", false}})  // Latin-1 É/é: not ASCII
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

    EXPECT_TRUE(startsWithIgnoreCase("Heading1", "HEAD"));
    EXPECT_TRUE(startsWithIgnoreCase("x", ""));
    EXPECT_FALSE(startsWithIgnoreCase("He", "Head"));
}

TEST(Ascii, ByteClassesAcrossAllBytes) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        const bool digit = b >= '0' && b <= '9';
        EXPECT_EQ(isAsciiLetter(c), letter) << b;
        EXPECT_EQ(isAsciiDigit(c), digit) << b;
        EXPECT_EQ(isAsciiHexDigit(c), digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) << b;
        EXPECT_EQ(isAsciiSpace(c), b == ' ' || (b >= 9 && b <= 13)) << b;
        EXPECT_EQ(toLowerAscii(c), static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b)) << b;
        EXPECT_EQ(toUpperAscii(c), static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b)) << b;
    }
}

// The trimming sets differ on purpose: each is the set one format sheds.
TEST(Ascii, TrimSets) {
    struct Case { std::string_view text, set, trimmed; };
    const std::vector<Case> cases = {
        {"\f\v x \t\r\n", kAsciiSpace, "x"},
        {"  a b  ", kAsciiSpace, "a b"},
        {" \t\n\r Serif \r\n", " \t\n\r", "Serif"},
        {"\f Serif", " \t\n\r", "\f Serif"},
        {"\t Sans \t", " \t", "Sans"},
        {"\n Sans", " \t", "\n Sans"},
        {"   ", " ", ""},
        {"", kAsciiSpace, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimBytes(c.text, c.set), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(trimAsciiSpace("\f\v x \t"), "x");
}

TEST(Ascii, TrimAsciiNarrowsTheViewInPlaceAndKeepsFormFeed) {
    std::string_view v("\0\t\n\v\r abc \r\n\0", 14);
    std::string_view returned = trimAscii(v);
    EXPECT_EQ(v, "abc");
    EXPECT_EQ(returned, "abc");
    EXPECT_EQ(trimAscii(std::string_view("\f x \f")), "\f x \f");
    EXPECT_EQ(trimAscii(std::string_view("   ")), "");
}

} // namespace
} // namespace nolvar::core
