/*
 * Checks the small functions that turn document values into CSS text, plus the one that spots
 * script links. Each is called on its own with a table of inputs and exact outputs, with no
 * document or writer involved. Much of the concern is that words taken from a document remain a
 * single CSS value.
 */
#include "io/HtmlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nolvar::io {
namespace {

TEST(HtmlCss, PixelsDropTrailingZerosAndNegativeZero) {
    const std::pair<double, std::string> cases[] = {
        {96, "96px"},        {793.7333, "793.73px"}, {0.5, "0.5px"},   {100, "100px"},
        {-0.001, "0px"},     {0, "0px"},             {-24, "-24px"},   {10.666666, "10.67px"},
        {7.2, "7.2px"},      {0.004, "0px"},         {1000, "1000px"}, {-0.5, "-0.5px"},
    };
    for (const auto& [pixels, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cssPx(pixels), text);
    }
}

// An inch is 1440 twips or 96 pixels, so the divisor is 15: 11906 / 15 = 793.733, written as
// 793.73px.
TEST(HtmlCss, TwipsBecomePixelsAtNinetySixPerInch) {
    const std::pair<double, std::string> cases[] = {
        {1440, "96px"}, {720, "48px"}, {0, "0px"}, {11906, "793.73px"}, {-360, "-24px"}, {108, "7.2px"}, {160, "10.67px"},
    };
    for (const auto& [twips, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(twipsToCssPx(twips), text);
    }
}

// An unusable colour gives an empty string, which lets the caller leave the property out. "red;x"
// is refused whole, not cut down to "red".
TEST(HtmlCss, ColoursAreHashAndSixUpperCaseDigitsOrNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},          {"auto", ""},         {"none", ""},        {"#ff0000", "#FF0000"}, {"red", "#FF0000"},
        {"2f5496", "#2F5496"}, {"#abc", "#AABBCC"}, {"rgb(0, 128, 255)", "#0080FF"}, {"kind of blue", ""},
        {"red;x", ""},
    };
    for (const auto& [text, css] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cssColor(text), css);
    }
}

// Quotes, semicolons, angle brackets and backslashes are dropped. Braces and colons stay, because
// inside a quoted CSS string they are ordinary characters.
TEST(HtmlCss, FontFamilyCannotLeaveItsQuotes) {
    const std::pair<std::string, std::string> cases[] = {
        {"Aptos", "'Aptos', sans-serif"},
        {"Times New Roman", "'Times New Roman', sans-serif"},
        {"A'b\"c;d<e>f\\g", "'Abcdefg', sans-serif"},
        {"Calibr\xC3\xAD", "'Calibr\xC3\xAD', sans-serif"},
        {"", "'', sans-serif"},
        // A line break would end the CSS string and let the rest of the name be read as a rule.
        {"x\n}body{color:red", "'x\\a }body{color:red', sans-serif"},
    };
    for (const auto& [family, css] : cases) {
        SCOPED_TRACE(family);
        EXPECT_EQ(cssFontFamily(family), css);
    }
}

// Special characters become a backslash, their hex code and a space. The space ends the escape:
// without it, "\3b" followed by "color" would be read as the longer code 3bc.
TEST(HtmlCss, WordsFromTheDocumentStayOneValue) {
    const std::pair<std::string, std::string> cases[] = {
        {"center", "center"},
        {"justify", "justify"},
        {"distribute-all_2", "distribute-all_2"},
        {"centr\xC3\xA9", "centr\xC3\xA9"},
        {"", ""},
        {"left;color:red", "left\\3b color\\3a red"},
        {"x\"><script>", "x\\22 \\3e \\3c script\\3e "},
        {"a b", "a\\20 b"},
        {"a\\b", "a\\5c b"},
        {std::string("a\0b", 3), "a\\0 b"},
    };
    for (const auto& [word, css] : cases) {
        SCOPED_TRACE(css);
        EXPECT_EQ(cssWord(word), css);
    }
}

// Browsers ignore leading spaces and control characters, and tabs and newlines anywhere, before
// they read the scheme. The comparison also ignores case. The word must be the scheme itself, so
// finding it later in an address does not count.
TEST(HtmlCss, ScriptSchemesAreRecognisedAsBrowsersReadThem) {
    const std::pair<std::string, bool> cases[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {" \x01javascript:x", true},
        {"java\tscr\nipt:x", true},
        {"vbscript:msgbox", true},
        {"https://example.com/javascript:x", false},
        {"#javascript", false},
        {"mailto:a@b.c", false},
        {"javascripts:x", false},
        {"", false},
        {"x javascript:y", false},
    };
    for (const auto& [url, script] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(isScriptUrl(url), script);
    }
}

} // namespace
} // namespace nolvar::io
