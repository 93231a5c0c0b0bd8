#include "docx/WordValues.h"

#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using Opt = std::optional<std::string_view>;
using OptString = std::optional<std::string>;

// A private-use character of a symbol font: U+F000 + code, as UTF-8.
std::string privateUse(unsigned code) {
    const unsigned c = 0xF000 + code;
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

TEST(WordValuesAlignment, BothDirectionsAndTheirAsymmetry) {
    struct Case { const char* jc; OptString model; };
    for (const Case& c : std::vector<Case>{{"left", "left"},       {"start", "left"},      {"center", "center"},
                                           {"right", "right"},     {"end", "right"},       {"both", "justify"},
                                           {"justify", "justify"}, {"distribute", "justify"},
                                           {"Center", std::nullopt}, {"", std::nullopt},   {"mediumKashida", std::nullopt}})
        EXPECT_EQ(alignmentFromWord(c.jc), c.model) << c.jc;

    struct Back { const char* model; const char* jc; };
    for (const Back& c : std::vector<Back>{{"center", "center"}, {"right", "right"}, {"justify", "both"},
                                           {"left", "left"},     {"", "left"},       {"both", "left"},
                                           {"Center", "left"}})
        EXPECT_EQ(wordJustification(c.model), c.jc) << c.model;
}

TEST(WordValuesColor, ToAndFromWord) {
    struct To { const char* model; const char* word; };
    for (const To& c : std::vector<To>{{"#1f4e79", "1F4E79"}, {" ##abcdef ", "ABCDEF"}, {"red", "auto"},
                                       {"#FFF", "auto"},      {"auto", "auto"},        {"", "auto"},
                                       {"#12345G", "auto"}})
        EXPECT_EQ(wordColor(c.model), c.word) << c.model;

    struct From { Opt word; OptString model; };
    for (const From& c : std::vector<From>{{std::nullopt, std::nullopt}, {"", std::nullopt},
                                           {"  #ff0000 ", "#FF0000"},     {"##00ff00", "#00FF00"},
                                           {"AUTO", "auto"},              {"#auto", "auto"},
                                           {"accent1", std::nullopt},     {"FFF", std::nullopt},
                                           {"1f4e79", "#1F4E79"}})
        EXPECT_EQ(colorFromWord(c.word), c.model) << c.word.value_or("(absent)");
}

TEST(WordValuesColor, ShadingPaintsItsPattern) {
    struct Case { Opt pattern, color, fill; OptString painted; };
    for (const Case& c : std::vector<Case>{
             {"clear", "FF0000", "00ff00", "#00FF00"},
             {std::nullopt, std::nullopt, "00FF00", "#00FF00"},
             {"clear", "auto", "auto", std::nullopt},
             {"clear", "FF0000", std::nullopt, std::nullopt},
             {"solid", "006600", "auto", "#006600"},
             {"solid", "006600", std::nullopt, "#006600"},
             {"solid", "auto", "0000FF", "#0000FF"},
             {"solid", std::nullopt, "0000FF", "#0000FF"},
             {"solid", "zz", "auto", std::nullopt},
             // The pattern colour over the fill at N percent, an auto colour black and an auto or
             // absent fill white; Word's pct12, pct37, pct62 and pct87 are eighths.
             {"pct25", "FF0000", "0000FF", "#3F00BF"},
             {"pct10", "auto", "auto", "#E5E5E5"},
             {"pct50", "FF0000", std::nullopt, "#FF7F7F"},
             {"pct12", "FF0000", "FFFFFF", "#FFDFDF"},
             {"pct37", std::nullopt, "FFFFFF", "#9F9F9F"},
             {"pct87", "000000", "FFFFFF", "#1F1F1F"},
             {"pct100", "123456", "FFFFFF", "#123456"},
             {"pct0", "123456", "ABCDEF", "#ABCDEF"},
             // Patterns it does not draw paint the fill, as before; "nil" paints nothing.
             {"pct101", "FF0000", "0000FF", "#0000FF"},
             {"pct", "FF0000", "0000FF", "#0000FF"},
             {"pct2x", "FF0000", "0000FF", "#0000FF"},
             {"horzStripe", "FF0000", "0000FF", "#0000FF"},
             {"Solid", "FF0000", "0000FF", "#0000FF"},
             {"nil", "FF0000", "0000FF", std::nullopt},
         })
        EXPECT_EQ(shadingFromWord(c.pattern, c.color, c.fill), c.painted)
            << c.pattern.value_or("(absent)") << " " << c.color.value_or("(absent)") << " " << c.fill.value_or("(absent)");
}

TEST(WordValuesColor, ParseHexRgbSplitsChannels) {
    int r = -1, g = -1, b = -1;
    EXPECT_TRUE(parseHexRgb(" #a0B1c2 ", r, g, b));
    EXPECT_EQ(r, 0xA0);
    EXPECT_EQ(g, 0xB1);
    EXPECT_EQ(b, 0xC2);
    for (const char* bad : {"", "#", "abcde", "abcdefa", "ghijkl", "12 456"}) EXPECT_FALSE(parseHexRgb(bad, r, g, b)) << bad;
}

struct HighlightRow { const char* name; const char* color; };
const std::vector<HighlightRow> kHighlightTable = {
    {"black", "#000000"},     {"blue", "#0000FF"},       {"cyan", "#00FFFF"},       {"darkBlue", "#000080"},
    {"darkCyan", "#008080"},  {"darkGray", "#808080"},   {"darkGreen", "#008000"},  {"darkMagenta", "#800080"},
    {"darkRed", "#800000"},   {"darkYellow", "#808000"}, {"green", "#00FF00"},      {"lightGray", "#C0C0C0"},
    {"magenta", "#FF00FF"},   {"red", "#FF0000"},        {"white", "#FFFFFF"},      {"yellow", "#FFFF00"},
};

TEST(WordValuesHighlight, EveryRowBothWays) {
    for (const HighlightRow& row : kHighlightTable) {
        EXPECT_EQ(highlightColor(row.name), OptString(row.color)) << row.name;
        EXPECT_EQ(highlightName(row.color), row.name) << row.color;
    }
}

TEST(WordValuesHighlight, NearestNameWithEarlierRowOnTies) {
    struct Case { Opt color; const char* name; };
    for (const Case& c : std::vector<Case>{{"#FFFF01", "yellow"},
                                           {"#7F7F7F", "darkGray"},
                                           {"#404040", "black"}, // as far from darkGray as from black
                                           {"#E0E0E0", "white"}, // nearer white than lightGray
                                           {"ff0001", "red"},
                                           {std::nullopt, "none"},
                                           {"yellow", "none"},
                                           {"#FFF", "none"}})
        EXPECT_EQ(highlightName(c.color), c.name) << c.color.value_or("(absent)");

    for (const char* name : {"none", "Yellow", "", "darkgray"}) EXPECT_EQ(highlightColor(name), std::nullopt) << name;
}

TEST(WordValuesVocabularies, UnderlineNumberingTabsAndSwitches) {
    struct Case { Opt in; const char* out; };
    for (const Case& c : std::vector<Case>{{std::nullopt, "none"},   {"", "none"},          {" NONE ", "none"},
                                           {"single", "single"},     {" Words ", "words"},  {"double", "double"},
                                           {"doubleAccounting", "double"}, {"doubleWave", "single"},
                                           {"DottedHeavy", "dotted"}, {"dotDash", "dotted"}, {"dot", "dotted"},
                                           {"do", "single"},         {"thick", "single"},   {"wave", "single"}})
        EXPECT_EQ(normalizeUnderline(c.in), c.out) << c.in.value_or("(absent)");

    for (const char* known : {"decimal", "upperRoman", "lowerRoman", "upperLetter", "lowerLetter", "bullet", "none",
                              "decimalZero", "ordinal", "cardinalText"})
        EXPECT_EQ(normalizeNumFmt(known), known);
    for (const Case& c : std::vector<Case>{{std::nullopt, "decimal"}, {"", "decimal"}, {"Decimal", "decimal"},
                                           {" bullet", "decimal"},    {"chicago", "decimal"}})
        EXPECT_EQ(normalizeNumFmt(c.in), c.out) << c.in.value_or("(absent)");

    for (const Case& c : std::vector<Case>{{"left", "left"},   {"Center", "center"}, {" RIGHT ", "right"},
                                           {"decimal", "decimal"}, {"bar", "bar"},   {"clear", "clear"},
                                           {"num", "num"},     {"start", "left"},    {"end", "left"},
                                           {std::nullopt, "left"}, {"", "left"}})
        EXPECT_EQ(normalizeTabAlignment(c.in), c.out) << c.in.value_or("(absent)");

    struct Switch { Opt in; bool on; };
    for (const Switch& c : std::vector<Switch>{{std::nullopt, true}, {"", true},     {"1", true},   {"true", true},
                                               {"on", true},         {"maybe", true}, {" 0", true},  {"0", false},
                                               {"false", false},     {"False", false}, {"OFF", false}, {"none", false}})
        EXPECT_EQ(wordOnOff(c.in), c.on) << c.in.value_or("(absent)");
}

TEST(WordValuesStyles, IdentifiersNamesAndWordDefaults) {
    struct Id { std::string in; std::string out; };
    for (const Id& c : std::vector<Id>{{"T\xC3\xADtulo 1", "Ttulo1"},
                                       {"_x", "S_x"},
                                       {"1a", "S1a"},
                                       {"", "S"},
                                       {"My.Style-2_b", "MyStyle-2_b"},
                                       {std::string(300, 'a'), std::string(253, 'a')},
                                       {"9" + std::string(300, 'a'), "S9" + std::string(251, 'a')}})
        EXPECT_EQ(wordStyleId(c.in), c.out) << c.in;

    const std::vector<std::pair<const char*, const char*>> builtIn = {
        {"Normal", "Normal"},       {"NoSpacing", "No Spacing"}, {"Title", "Title"},         {"Subtitle", "Subtitle"},
        {"Quote", "Quote"},         {"Emphasis", "Emphasis"},    {"Strong", "Strong"},       {"Heading1", "heading 1"},
        {"Heading2", "heading 2"},  {"Heading3", "heading 3"},   {"Heading4", "heading 4"},  {"Heading5", "heading 5"},
        {"Heading6", "heading 6"},  {"Heading7", "heading 7"},   {"Heading8", "heading 8"},  {"Heading9", "heading 9"},
    };
    for (const auto& [id, name] : builtIn) EXPECT_EQ(wordStyleName(id, "Shown"), name) << id;

    struct Name { const char* id; const char* display; const char* out; };
    for (const Name& c : std::vector<Name>{{"Heading2", "T\xC3\xADtulo 2", "heading 2"},
                                           {"MyStyle", "  ", "MyStyle"},
                                           {"MyStyle", " Mi estilo ", "Mi estilo"},
                                           {"heading2", "", "heading2"},
                                           {"Heading10", "", "Heading10"}})
        EXPECT_EQ(wordStyleName(c.id, c.display), c.out) << c.id;

    for (const char* id : {"DefaultParagraphFont", "TableNormal", "NoList"}) EXPECT_TRUE(isWordDefaultStyleId(id)) << id;
    for (const char* id : {"Normal", "tablenormal", "", "NoList "}) EXPECT_FALSE(isWordDefaultStyleId(id)) << id;
}

TEST(WordValuesSizes, HalfPointsRoundAwayFromZeroAndSaturate) {
    struct Case { double points; int half; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : std::vector<Case>{{11, 22},
                                           {10.25, 21},
                                           {10.75, 22},
                                           {-10.25, -21},
                                           {0, 0},
                                           {nan, 0},
                                           {inf, INT_MAX},
                                           {-inf, INT_MIN},
                                           {1e12, INT_MAX},
                                           {-1e12, INT_MIN},
                                           {1073741823.5, INT_MAX}, // doubles to exactly 2^31 - 1
                                           {1073741824.0, INT_MAX}})
        EXPECT_EQ(toHalfPoints(c.points), c.half) << c.points;
    EXPECT_DOUBLE_EQ(halfPointsToPoints(21), 10.5);
}

struct SymbolRow { unsigned code; const char* text; };
const std::vector<SymbolRow> kSymbolTable = {
    {0xB7, "\u2022"}, {0xA8, "\u25C6"}, {0xAE, "\u2192"}, {0xDE, "\u21D2"}, {0xA7, "\u2663"},
    {0xA9, "\u2665"}, {0xAA, "\u2660"}, {0xB0, "\u00B0"}, {0xD7, "\u00B7"}, {0x2D, "\u2212"},
};
const std::vector<SymbolRow> kWingdingsTable = {
    {0x6C, "\u25CF"}, {0x6D, "\u274D"}, {0x6E, "\u25A0"}, {0x6F, "\u25A1"}, {0x70, "\u25FB"}, {0x71, "\u2751"},
    {0x72, "\u2752"}, {0x73, "\u25C6"}, {0x74, "\u2756"}, {0x75, "\u25C6"}, {0x76, "\u2756"}, {0x77, "\u25C7"},
    {0x9F, "\u2022"}, {0xA7, "\u25AA"}, {0xA8, "\u25AB"}, {0xB2, "\u2610"}, {0xD8, "\u27A2"}, {0xE0, "\u21E8"},
    {0xE8, "\u2794"}, {0xF0, "\u21E8"}, {0xFC, "\u2713"}, {0xFD, "\u2717"}, {0xFE, "\u2611"}, {0xFF, "\u2612"},
    {0x4A, "\u263A"}, {0x4C, "\u2639"}, {0x3F, "\u270D"}, {0x2B, "\u2708"},
};

TEST(WordValuesSymbolFonts, EveryTableRowFromPrivateUseAndLatin1) {
    for (const SymbolRow& row : kSymbolTable) {
        const SymbolFontChar fromPrivate = mapSymbolFontChar(privateUse(row.code), "Symbol");
        EXPECT_EQ(fromPrivate.text, row.text) << std::hex << row.code;
        EXPECT_EQ(fromPrivate.font, "");
        if (row.code >= 0x80) {
            std::string latin1;
            latin1 += static_cast<char>(0xC0 | (row.code >> 6));
            latin1 += static_cast<char>(0x80 | (row.code & 0x3F));
            EXPECT_EQ(mapSymbolFontChar(latin1, " symbol MT ").text, row.text) << std::hex << row.code;
        }
    }
    for (const SymbolRow& row : kWingdingsTable) {
        for (const char* font : {"Wingdings", "Wingdings 2", "Webdings", "Arial"}) {
            const SymbolFontChar mapped = mapSymbolFontChar(privateUse(row.code), font);
            EXPECT_EQ(mapped.text, row.text) << std::hex << row.code << ' ' << font;
            EXPECT_EQ(mapped.font, "");
        }
    }
}

// Outside the bullet table, a Symbol font character is what the font draws: Greek letters,
// operators and arrows of scientific text keep their meaning.
TEST(WordValuesSymbolFonts, SymbolFontLettersAndOperatorsKeepTheirMeaning) {
    struct Case { unsigned code; const char* text; };
    for (const Case& c : std::vector<Case>{{0x61, "\u03B1"}, {0x62, "\u03B2"}, {0x6C, "\u03BB"}, {0x6D, "\u03BC"},
                                           {0x70, "\u03C0"}, {0x57, "\u03A9"}, {0x44, "\u0394"}, {0xB1, "\u00B1"},
                                           {0xA3, "\u2264"}, {0xB4, "\u00D7"}, {0xA5, "\u221E"}, {0xD6, "\u221A"},
                                           {0x22, "\u2200"}, {0x28, "("}, {0x33, "3"}, {0xE5, "\u2211"}}) {
        const SymbolFontChar fromPrivate = mapSymbolFontChar(privateUse(c.code), "Symbol");
        EXPECT_EQ(fromPrivate.text, c.text) << std::hex << c.code;
        EXPECT_EQ(fromPrivate.font, "");
        std::string latin1;
        core::appendUtf8(latin1, static_cast<char32_t>(c.code));
        EXPECT_EQ(mapSymbolFontChar(latin1, "Symbol").text, c.text) << std::hex << c.code;
    }
    // Codes the font draws as pieces of large brackets, and codes it has nothing at, stay bullets.
    EXPECT_EQ(mapSymbolFontChar(privateUse(0xE6), "Symbol").text, "\u2022");
    EXPECT_EQ(mapSymbolFontChar(privateUse(0x7F), "Symbol").text, "\u2022");
    // Other fonts are not read with the Symbol font's letters.
    EXPECT_EQ(mapSymbolFontChar(privateUse(0x61), "Wingdings").text, "\u2022");
}

TEST(WordValuesSymbolFonts, FallbacksAndOrdinaryCharacters) {
    struct Case { std::string text; const char* font; const char* outText; const char* outFont; };
    const std::vector<Case> cases = {
        {"", "Symbol", "", ""},
        {privateUse(0xB7), "Symbol", "\u2022", ""},
        {"\u00B7", "Symbol", "\u2022", ""},            // code 0xB7
        {"A", "Arial", "A", "Arial"},
        {"AB", " Arial ", "A", " Arial "},              // first character only, font as given
        {"A", "  ", "A", ""},
        {privateUse(0xFC), "Arial", "\u2713", ""},     // Wingdings table for any other font
        {"z", "Wingdings", "\u2022", ""},              // 0x7A in neither table
        {privateUse(0xFC), "Symbol", "\u2713", ""},    // Symbol miss, Wingdings hit
        {privateUse(0xB0), "Wingdings", "\u00B0", ""}, // Wingdings miss, Symbol hit
        {privateUse(0x01), "Wingdings", "\u2022", ""}, // a miss in both
        {" ", "Symbol", " ", ""},                      // a blank bullet stays blank
        {privateUse(0x20), "Symbol", " ", ""},
        {" ", "Wingdings", " ", ""},
        // Characters that the font does not draw from its own code points stay themselves; the
        // bullets of a second list level and check marks survive a round trip.
        {"\u2013", "Symbol", "\u2013", ""},
        {"\u2713", "Symbol", "\u2713", ""},
        {"\u27A2", "Wingdings", "\u27A2", ""},
        {"\u2022", "Symbol", "\u2022", ""},
    };
    for (const Case& c : cases) {
        const SymbolFontChar mapped = mapSymbolFontChar(c.text, c.font);
        EXPECT_EQ(mapped.text, c.outText) << c.text << " / " << c.font;
        EXPECT_EQ(mapped.font, c.outFont) << c.text << " / " << c.font;
    }
}

} // namespace
} // namespace nolvar::docx
