// Which glyphs of a text the PDF gives a reader whole, in an ActualText span: characters drawn
// with several glyphs, and right-to-left words with marks, drawn from their first letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/ShapingTypeface.h"
#include "render/PdfTextSpans.h"

namespace nolvar::render::detail {
namespace {

// A text from one letter a glyph, as a shaper gives them in visual order:
//   L  a right-to-left letter (U+05D0 + its position), which takes room
//   M  a right-to-left mark (U+05B8), set back over the letter after it
//   E  the empty glyph of a right-to-left character merged into its letter (U+05C1)
//   c  one more glyph of the character before it (no character of its own)
//   1  a digit of a left-to-right run inside the right-to-left text
//   a  a left-to-right letter, m  a left-to-right mark (U+0301) after it
//   _  a space, in either direction
fonts::ShapedText textOf(const std::string& pattern)
{
    fonts::ShapedText text;
    float x = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char kind = pattern[i];
        const bool rightToLeft = kind == 'L' || kind == 'M' || kind == 'E' || kind == '_';
        juce::juce_wchar character = 0;
        int glyphNumber = 5;
        float advance = 0;
        switch (kind) {
        case 'L': character = 0x05D0 + static_cast<juce::juce_wchar>(i), advance = 10; break;
        case 'M': character = 0x05B8; break;
        case 'E': character = 0x05C1, glyphNumber = fonts::ShapingTypeface::kNoGlyph; break;
        case 'c': break;
        case '1': character = '1', advance = 8; break;
        case 'a': character = 'a', advance = 8; break;
        case 'm': character = 0x0301; break;
        case '_': character = ' ', advance = 4; break;
        default: ADD_FAILURE() << "pattern letter " << kind;
        }
        fonts::ShapedGlyph& glyph = text.add(0, 0, 10, character, glyphNumber, x, 0, advance, kind == '_');
        glyph.advance = advance;
        glyph.rightToLeft = rightToLeft || (kind == 'c' && i > 0 && text.glyphs[i - 1].rightToLeft);
        x += advance;
    }
    return text;
}

struct Expected {
    std::size_t begin, end, first;
};

TEST(PdfTextSpans, WholeStretchesAndTheGlyphDrawnFirst)
{
    struct Case {
        const char* name;
        const char* pattern;
        std::vector<Expected> spans;
    };
    const Case cases[] = {
        {"left-to-right letters and marks read right glyph by glyph", "am_aam", {}},
        {"right-to-left words without marks are left to the fonts", "LLL_LL", {}},
        {"a left-to-right character drawn with several glyphs", "acc_a", {{0, 3, 0}}},
        {"a right-to-left character drawn with several glyphs, in a word without marks", "LLcL", {{1, 3, 1}}},
        {"a word with marks, its first letter drawn first", "MLLML", {{0, 5, 1}}},
        {"each word of its own, up to the space", "LML_MLL", {{0, 3, 0}, {4, 7, 5}}},
        {"merged characters and further glyphs stay in the word", "EMLcML", {{0, 6, 2}}},
        {"a word of one letter keeps its marks first, so its letter ends it", "_MML_", {{1, 4, 1}}},
        {"digits end the right-to-left word", "ML1", {{0, 2, 0}}},
        {"a lone mark is no word", "_M_L", {}},
        {"a word with marks beside a plain word drawn in several glyphs", "LLcL_MLL", {{1, 3, 1}, {5, 8, 6}}},
    };
    for (const Case& c : cases) {
        const std::vector<ActualTextSpan> spans = actualTextSpans(textOf(c.pattern));
        std::vector<Expected> found;
        for (const ActualTextSpan& span : spans) found.push_back({span.begin, span.end, span.first});
        ASSERT_EQ(found.size(), c.spans.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].begin, c.spans[i].begin) << c.name;
            EXPECT_EQ(found[i].end, c.spans[i].end) << c.name;
            EXPECT_EQ(found[i].first, c.spans[i].first) << c.name;
        }
    }
}

TEST(PdfTextSpans, TextIsTheCharactersInTheOrderTheGlyphsStand)
{
    // A reader turns a right-to-left line round as a whole: the span's text reads as its
    // glyphs' codes would, so the letter comes out before its marks.
    const fonts::ShapedText word = textOf("EMLcML");
    const std::vector<ActualTextSpan> spans = actualTextSpans(word);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, (std::u32string{0x05C1, 0x05B8, 0x05D2, 0x05B8, 0x05D5}));

    // A character drawn with several glyphs stands for itself alone.
    const std::vector<ActualTextSpan> several = actualTextSpans(textOf("acc"));
    ASSERT_EQ(several.size(), 1u);
    EXPECT_EQ(several[0].text, U"a");
}

TEST(PdfTextSpans, AWordEndingInAMarkAfterLeftToRightTextLeadsWithARightToLeftMark)
{
    // The span's first character is the word's last; where that is a mark and left-to-right
    // text stands left of the word, a reader would leave the mark with that text.
    struct Case {
        const char* name;
        const char* pattern;
        bool leftToRightBefore;
        std::vector<bool> marked; // per span: its text starts with U+200F
    };
    const Case cases[] = {
        {"after a left-to-right letter and a space", "a_MLL", false, {true}},
        {"after a digit", "1MLL", false, {true}},
        {"after left-to-right text drawn before the text", "MLL", true, {true}},
        {"only the word next to the left-to-right text", "a_MLL_MLL", false, {true, false}},
        {"after right-to-left letters", "LL_MLL", true, {false}},
        {"at the start of a line", "MLL", false, {false}},
        {"a word ending in a letter", "a_LML", false, {false}},
        {"a merged mark ends the word", "a_EMLL", false, {true}},
    };
    for (const Case& c : cases) {
        const std::vector<ActualTextSpan> spans = actualTextSpans(textOf(c.pattern), c.leftToRightBefore);
        ASSERT_EQ(spans.size(), c.marked.size()) << c.name;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            ASSERT_FALSE(spans[i].text.empty()) << c.name;
            EXPECT_EQ(spans[i].text.front() == U'\u200F', c.marked[i]) << c.name << ", span " << i;
        }
    }
}

} // namespace
} // namespace nolvar::render::detail
