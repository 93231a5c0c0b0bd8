// Right-to-left and mixed-direction text against HarfBuzz's own hb-shape: each directional run
// shaped on its own with the same font file, direction and script must give the glyphs our
// shaping gives, in the same visual order; and a laid-out line's pieces stand in visual order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "fonts/Bidi.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/ShapingTypeface.h"
#include "layout/ParagraphLayout.h"
#include "model/Build.h"
#include "testing/FakeResolver.h"
#include "testing/HermeticFonts.h"
#include "testing/Shell.h"

using namespace nolvar::fonts;
using nolvar::test::SystemFonts;

namespace {

struct HbRun {
    std::u16string text;
    const char* direction; // "ltr" or "rtl"
    const char* script;
};

// hb-shape's glyph ids of one run, with the features and cluster level the shaper uses.
std::vector<int> hbShape(const std::string& fontFile, const HbRun& run)
{
    const std::string command = "LC_ALL=C.UTF-8 hb-shape --no-glyph-names --no-positions --no-clusters --cluster-level=1"
                                " --features=-liga,-clig,kern --direction="
                              + std::string(run.direction) + " --script=" + run.script + " "
                              + nolvar::test::shellQuote(fontFile) + " "
                              + nolvar::test::shellQuote(nolvar::core::utf16ToUtf8(run.text));
    std::string out = nolvar::test::commandOutput(command);
    std::vector<int> ids;
    for (char& c : out)
        if (c == '[' || c == ']' || c == '|') c = ' ';
    std::istringstream in(out);
    for (int id; in >> id;) ids.push_back(id);
    return ids;
}

FontSpec dejaVu()
{
    FontSpec spec;
    spec.family = "DejaVu Sans";
    spec.sizePx = 20;
    return spec;
}

} // namespace

TEST_F(SystemFonts, DirectionalRunsShapeAsHarfBuzzDoes)
{
    if (!nolvar::test::haveTool("hb-shape")) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<HbRun> visual; // left to right
    };
    const Case cases[] = {
        {"Arabic", u"مرحبا بالعالم", {{u"مرحبا بالعالم", "rtl", "Arab"}}},
        {"Arabic with a required ligature", u"السلام عليكم", {{u"السلام عليكم", "rtl", "Arab"}}},
        {"Persian with a non-joiner", u"سلام دنیا، می‌خواهم", {{u"سلام دنیا، می‌خواهم", "rtl", "Arab"}}},
        {"Hebrew", u"שלום עולם", {{u"שלום עולם", "rtl", "Hebr"}}},
        {"Spanish then Arabic", u"Hola mundo. مرحبا بالعالم",
         {{u"Hola mundo. ", "ltr", "Latn"}, {u"مرحبا بالعالم", "rtl", "Arab"}}},
        {"Arabic then Spanish", u"مرحبا Hola", {{u"Hola", "ltr", "Latn"}, {u"مرحبا ", "rtl", "Arab"}}},
        {"numbers inside Arabic", u"عام 2024 سعيد",
         {{u" سعيد", "rtl", "Arab"}, {u"2024", "ltr", "Arab"}, {u"عام ", "rtl", "Arab"}}},
        {"numbers inside Hebrew", u"שנת 2024", {{u"2024", "ltr", "Hebr"}, {u"שנת ", "rtl", "Hebr"}}},
        {"Persian digits", u"۱۲۳ کتاب", {{u" کتاب", "rtl", "Arab"}, {u"۱۲۳", "ltr", "Arab"}}},
    };
    JuceMeasurer measurer;
    for (const auto& c : cases) {
        const auto shaped = measurer.shapeWithSpec(c.text, dejaVu());
        ASSERT_FALSE(shaped->glyphs.empty()) << c.name;
        auto* typeface = dynamic_cast<ShapingTypeface*>(shaped->typeface(shaped->glyphs.front()).get());
        ASSERT_NE(typeface, nullptr) << c.name;
        EXPECT_EQ(typeface->getName(), "DejaVu Sans") << c.name;

        std::vector<int> expected;
        for (const HbRun& run : c.visual) {
            const std::vector<int> ids = hbShape(typeface->face().file, run);
            ASSERT_FALSE(ids.empty()) << c.name;
            expected.insert(expected.end(), ids.begin(), ids.end());
        }
        std::vector<int> ours;
        double advances = 0;
        float lastX = -1;
        for (const ShapedGlyph& g : shaped->glyphs) {
            advances += g.advance;
            if (g.glyphNumber == ShapingTypeface::kNoGlyph) continue; // a character merged into a ligature
            ours.push_back(g.glyphNumber);
            if (g.advance > 0) {
                EXPECT_GE(g.getLeft(), lastX) << c.name; // placed left to right
                lastX = g.getLeft();
            }
        }
        EXPECT_EQ(ours, expected) << c.name;
        EXPECT_DOUBLE_EQ(shaped->width, advances) << c.name;
    }
}

TEST_F(SystemFonts, EveryCharacterOfARightToLeftTextIsThereOnce)
{
    // The text a PDF gives back reads the glyphs' characters from right to left in a
    // right-to-left run: a ligature's second character comes beside its glyph.
    JuceMeasurer measurer;
    const std::u16string text = u"السلام";
    const auto shaped = measurer.shapeWithSpec(text, dejaVu());
    std::u16string read;
    for (auto g = shaped->glyphs.rbegin(); g != shaped->glyphs.rend(); ++g)
        if (const auto c = g->getCharacter(); c != 0) read += static_cast<char16_t>(c);
    EXPECT_EQ(read, text);
}

TEST_F(SystemFonts, PunctuationDrawnRightToLeftIsReversedAndMirrored)
{
    // Punctuation with no letter of its own, drawn as a piece of a right-to-left line: read
    // left to right, its characters come last to first, and a bracket takes its mirror image.
    JuceMeasurer measurer;
    nolvar::model::CharFormat format;
    format.font = "DejaVu Sans";
    format.size = 15;
    const FontSpec spec = measurer.fontSpecFor(format);
    const auto forward = measurer.shapeForDrawing(u"(: __", format, spec);
    const auto mirrored = measurer.shapeForDrawing(u"(: __", format, spec, true);
    std::u16string read;
    for (const auto& g : mirrored->glyphs) read += static_cast<char16_t>(g.getCharacter());
    EXPECT_EQ(read, u"__ :(");
    EXPECT_DOUBLE_EQ(mirrored->width, forward->width);
    const auto closing = measurer.shapeForDrawing(u")", format, spec);
    ASSERT_FALSE(mirrored->glyphs.empty());
    EXPECT_EQ(mirrored->glyphs.back().glyphNumber, closing->glyphs.front().glyphNumber);

    // Text with right-to-left letters finds its own direction: the flag changes nothing.
    const auto hebrew = measurer.shapeForDrawing(u"(שלום)", format, spec);
    const auto flagged = measurer.shapeForDrawing(u"(שלום)", format, spec, true);
    ASSERT_EQ(hebrew->glyphs.size(), flagged->glyphs.size());
    for (std::size_t i = 0; i < hebrew->glyphs.size(); ++i) {
        EXPECT_EQ(hebrew->glyphs[i].glyphNumber, flagged->glyphs[i].glyphNumber);
        EXPECT_FLOAT_EQ(hebrew->glyphs[i].getLeft(), flagged->glyphs[i].getLeft());
    }
}

TEST_F(SystemFonts, LeftToRightTextKeepsItsFastPath)
{
    // A text with no right-to-left character is laid out exactly as before: JUCE's arrangement
    // pairs one glyph with every character, in text order.
    JuceMeasurer measurer;
    const auto shaped = measurer.shapeWithSpec(u"Año 2024, ¡hola!", dejaVu());
    ASSERT_EQ(shaped->glyphs.size(), 16u);
    for (std::size_t i = 0; i < shaped->glyphs.size(); ++i)
        EXPECT_EQ(shaped->glyphs[i].getCharacter(), static_cast<juce::juce_wchar>(u"Año 2024, ¡hola!"[i]));
}

TEST_F(SystemFonts, ResolvedLevels)
{
    struct Case {
        const char* name;
        std::u32string text;
        int paragraph;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"no strong character", U"12 !", 0, {0, 0, 0, 0}},
        {"first strong is Hebrew", U"1 אב c", 1, {2, 1, 1, 1, 1, 2}},
        {"first strong is Latin", U"a אב", 0, {0, 0, 1, 1}},
        {"trailing spaces take the paragraph's level", U"a אב ", 0, {0, 0, 1, 1, 0}},
        {"a tab ends a run", U"אב\t12", 1, {1, 1, 1, 2, 2}},
        // An FSI's direction is looked for up to the PDI that closes it: the Hebrew letter in the
        // isolate after it does not make this one right to left.
        {"an FSI's direction stops at its own PDI", U"a\u2068(\u2069\u2066א\u2069", 0, {0, 0, 2, 0, 0, 3, 0}},
        {"an FSI takes the first strong letter outside its nested isolates",
         U"a\u2068\u2066b\u2069א\u2069", 0, {0, 0, 1, 2, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        const ResolvedLevels resolved = resolveLevels(c.text);
        EXPECT_EQ(resolved.paragraph, c.paragraph) << c.name;
        EXPECT_EQ(std::vector<int>(resolved.levels.begin(), resolved.levels.end()), c.levels) << c.name;
    }
}

TEST_F(SystemFonts, LaidOutLinesStandInVisualOrder)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> visual; // the line's text pieces, left to right
    };
    const Case cases[] = {
        {"Spanish then Arabic", u"Hola mundo. مرحبا بالعالم", {u"Hola mundo. ", u"مرحبا بالعالم"}},
        {"Arabic", u"مرحبا بالعالم", {u"مرحبا بالعالم"}},
        {"Arabic then Hebrew with a number", u"مرحبا 123 שלום", {u" שלום", u"123", u"مرحبا "}},
        {"Persian with Spanish", u"سلام Hola دنیا", {u" دنیا", u"Hola", u"سلام "}},
        {"Hebrew", u"שלום עולם", {u"שלום עולם"}},
    };
    JuceMeasurer measurer;
    nolvar::test::FakeResolver resolver;
    nolvar::model::CharFormat format;
    format.font = "DejaVu Sans";
    format.size = 12;
    resolver.charFormats["p"] = format;
    resolver.paraFormats["p"] = nolvar::model::ParaFormat{};
    for (const auto& c : cases) {
        nolvar::model::Block block = nolvar::model::makeParagraph("p", "s", "Normal");
        block.runs.push_back(nolvar::model::makeText(c.text, nolvar::core::Json()));
        const auto layout = nolvar::layout::layoutParagraph(block, 1000, measurer, resolver, false);
        ASSERT_EQ(layout.lines.size(), 1u) << c.name;
        std::vector<std::u16string> visual;
        for (const auto& f : layout.lines[0].fragments) visual.push_back(f.text.str());
        EXPECT_EQ(visual, c.visual) << c.name;
    }
}
