/*
 * Checks the reading of colour text into values packed as alpha, red, green and blue, and the
 * writing of such values back to hex. Text is trimmed and lower-cased, then has to match a name, a
 * hex form or an rgb list; anything else gives an empty optional. The string and JSON entry points
 * lead to the same grammar, and the sub-parsers and the name table are also checked on their own.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/Color.h"

using namespace nolvar::model;

namespace {

constexpr std::optional<ColorValue> none = std::nullopt;

} // namespace

TEST(Color, ParseColorTable) {
    // Channels are clamped to 0..255 and rounded, so 300, -5 and 1.5 become FF, 00 and 02. Alpha
    // is clamped to 0..1 and scaled by 255: 0.5 and 50% give 127.5, rounded to 128 or 80 hex, and
    // 40% gives 102 or 66 hex.
    struct Case {
        const char* text;
        // An optional is needed because zero is itself a valid colour, fully transparent black,
        // and cannot also stand for failure.
        std::optional<ColorValue> expected;
    } cases[] = {
        {"  #FF0000\t\n", 0xFFFF0000u},
        {"#f00", 0xFFFF0000u},
        {"#abc", 0xFFAABBCCu},
        {"F00", none},            // bare three digits are not a colour
        {"ff0000", 0xFFFF0000u},  // bare six digits are
        {"#ff000080", none},      // no alpha in hex
        {"#ff00", none},
        {"#gg0000", none},
        {"#", none},
        {"Grey", 0xFF808080u},
        {"ORANGE", 0xFFFFA500u},
        {"transparent", 0x00000000u}, // a colour, not none
        {"AUTO", none},
        {"none", none},
        {"", none},
        {"   ", none},
        {"rgb(255, 0, 0)", 0xFFFF0000u},
        {"rgba(0,0,255,50%)", 0x800000FFu},
        {"rgb(0 0 0 / 0.5)", none}, // the piece before the slash is one component
        {"rgb(0,0,0/0.5)", 0x80000000u}, // a slash may separate any two components
        {"rgb(100%,0%,0%)", 0xFFFF0000u},
        {"rgb(300,-5,1.5)", 0xFFFF0002u},
        {"rgb(1,2)", none},
        {"rgb(,1,2,3)", none},
        {"rgba(1,2,3,0.5,junk)", 0x80010203u},
        {"rgb(1,2,3,)", 0xFF010203u},   // a separator with nothing behind it ends the list
        {"rgb(2 55,0,0)", 0xFFFF0000u}, // white space inside a component is dropped
        {"rgb (1,2,3)", none},
        {"rgb(1,2,3", none},
        {"rgb)1,2,3(", none},
        {"rgb()", none},
        {"rgb(1,,3)", none},
        {"rgb(a,2,3)", none},
        {"rgb(1,2,%)", none},
        {"rgb(inf,2,3)", none},
        {"rgb(nan,2,3)", none},
        {"rgb(1e400,2,3)", none},
        {"rgb(0x10,2,3)", none},
        {"rgba(1,2,3,-1)", 0x00010203u},
        {"rgba(1,2,3,7)", 0xFF010203u},
        {"rgb(1,2,3,40%)", 0x66010203u},
        {"hsl(1,2,3)", none},
        {"rg", none},
    };
    for (const Case& c : cases) EXPECT_EQ(parseColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Color, HexAndRgbSubGrammars) {
    EXPECT_EQ(parseHexColor("A0b1C2"), 0xFFA0B1C2u);
    // Three bare digits pass here although parseColor refuses F00, so the demand for a hash before
    // the short form is made outside this function.
    EXPECT_EQ(parseHexColor("fff"), 0xFFFFFFFFu);
    EXPECT_EQ(parseHexColor("ffff"), none);
    EXPECT_EQ(parseHexColor(""), none);
    EXPECT_EQ(parseRgbColor("rgba(10,20,30)"), 0xFF0A141Eu); // rgba takes three components too
    EXPECT_EQ(parseRgbColor("rgb"), none);
}

TEST(Color, StringAndJsonEntryPoints) {
    EXPECT_EQ(parseColorString(std::string("#00ff00")), 0xFF00FF00u);
    EXPECT_EQ(parseColorJson(nolvar::core::Json("navy")), 0xFF000080u);
    // A number is not taken as a packed value: only a JSON string is parsed.
    EXPECT_EQ(parseColorJson(nolvar::core::Json(255)), none);
    EXPECT_EQ(parseColorJson(nolvar::core::Json()), none);
}

TEST(Color, TrimLowerOnlyFoldsAsciiLetters) {
    EXPECT_EQ(trimLower(" \t\v\fAbC\r\n"), "abc");
    // The bytes C3 89 are a capital E with an acute accent in UTF-8. They must come back untouched
    // while the X after them is folded.
    EXPECT_EQ(trimLower("\xC3\x89X"), "\xC3\x89x");
    EXPECT_EQ(trimLower("  "), "");
}

TEST(Color, FormatColorDropsAlpha) {
    EXPECT_EQ(formatColor(0x80FF8000u, false), "FF8000");
    // Since alpha is lost, parsing this text again gives the opaque 0xFFFF8000 and not the value
    // that went in.
    EXPECT_EQ(formatColor(0x80FF8000u, true), "#FF8000");
    EXPECT_EQ(formatColor(0x00000000u, true), "#000000");
    EXPECT_EQ(formatColor(0xFF0000ABu, false), "0000AB");
}

TEST(Color, NamedTableOrder) {
    // Has to be an ASSERT, as the subscript 18 below relies on there being 19 entries.
    ASSERT_EQ(std::size(namedColors), 19u);
    EXPECT_EQ(namedColors[0].name, "black");
    EXPECT_EQ(namedColors[18].name, "transparent");
    for (const NamedColor& named : namedColors) EXPECT_EQ(parseColor(named.name), named.value) << named.name;
}
