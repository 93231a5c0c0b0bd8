#include "docx/ComplexLetters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

TEST(ComplexLetters, BlocksOfTheComplexScripts) {
    struct Case { char32_t c; bool complex; };
    for (const Case& c : std::vector<Case>{
             {U'A', false}, {0x0430, false}, {0x0531, false}, {0x058F, false},   // Latin, Cyrillic, Armenian
             {0x0590, true}, {0x05D0, true}, {0x0628, true}, {0x0661, true},      // Hebrew, Arabic and its digits
             {0x0710, true}, {0x0780, true}, {0x07CA, true}, {0x08FF, true},      // Syriac, Thaana, N'Ko
             {0x0915, true}, {0x0D9A, true}, {0x0E01, true}, {0x0E81, true},      // Devanagari, Sinhala, Thai, Lao
             {0x0F40, true}, {0x1000, true}, {0x10D0, false}, {0x1200, false},    // Tibetan, Myanmar; Georgian, Ethiopic
             {0x1780, true}, {0x1820, true}, {0x18B0, false}, {0x1A20, true},     // Khmer, Mongolian, Tai Tham
             {0x1B05, true}, {0x1C50, false}, {0xA8F2, true}, {0xA984, true},     // Balinese; Ol Chiki; Javanese
             {0xAC00, false}, {0x4E00, false}, {0xFB1C, false}, {0xFB1D, true},   // Hangul, Han; presentation forms
             {0xFE8F, true}, {0xFEFF, false}, {0x10900, true}, {0x11005, true},   // Phoenician, Brahmi
             {0x12000, false}, {0x1E900, true}, {0x1EE01, true}, {0x1F600, false},
         })
        EXPECT_EQ(isComplexScriptLetter(c.c), c.complex) << std::hex << static_cast<unsigned>(c.c);
}

// Each stretch as its text and C (complex) or L.
std::vector<std::string> stretchesOf(const std::string& text, bool afterComplex) {
    std::vector<std::string> out;
    for (const ScriptStretch& s : scriptStretches(text, afterComplex))
        out.push_back(text.substr(s.begin, s.end - s.begin) + (s.complex ? "|C" : "|L"));
    return out;
}

TEST(ComplexLetters, StretchesAndTheLetterBefore) {
    const std::string beh = "\u0628", alef = "\u05D0";
    struct Case { std::string text; bool afterComplex; std::vector<std::string> stretches; bool endsComplex; };
    for (const Case& c : std::vector<Case>{
             {"", false, {}, false},
             {"", true, {}, true},
             {"abc", false, {"abc|L"}, false},
             {" 1, ", true, {" 1, |C"}, true},
             {" 1, ", false, {" 1, |L"}, false},
             {" x" + beh, true, {" |C", "x|L", beh + "|C"}, true},
             // Marks and joiners go with the letter before them, whatever their block.
             {beh + "\u0303\u200D" + "e\u0301" + alef, false, {beh + "\u0303\u200D|C", "e\u0301|L", alef + "|C"}, true},
             {beh + " \u00E9!", false, {beh + " |C", "\u00E9!|L"}, false},
             // A malformed byte, a truncated sequence and a stray continuation are neutral.
             {beh + "\xFF" + "a\xD8", false, {beh + "\xFF|C", "a\xD8|L"}, false},
             {"a" + beh + "\xA8", false, {"a|L", beh + "\xA8|C"}, true},
             {"\xE0\xA4", true, {"\xE0\xA4|C"}, true},
         }) {
        EXPECT_EQ(stretchesOf(c.text, c.afterComplex), c.stretches) << c.text;
        EXPECT_EQ(endsAfterComplex(c.text, c.afterComplex), c.endsComplex) << c.text;
    }
    EXPECT_FALSE(mayHoldComplexLetter("ab\u00E9\u0400\u057F"));
    EXPECT_TRUE(mayHoldComplexLetter("a\u0590"));
}

} // namespace
} // namespace nolvar::docx
