// A left-to-right text of several scripts is shaped a script at a time: the shaper applies the
// lookups of one script to all it is given, so a word after one of another script would lose
// what only its own script's lookups do (an Indic face's conjuncts and reordering).
#include <gtest/gtest.h>

#include <hb.h>

#include <string>
#include <vector>

#include "fonts/Bidi.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/ShapingTypeface.h"
#include "testing/HermeticFonts.h"

using namespace nolvar::fonts;

namespace {

// The faces of fonts/tests/data alone: Nolvar Script Sans draws а (U+0430) with the glyph of б
// (U+0431) when, and only when, it is shaped as Cyrillic.
class ScriptFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        nolvar::test::useFontConfig((std::string(NOLVAR_SOURCE_DIR) + "/fonts/tests/data/fonts.conf").c_str());
    }
};

FontSpec scriptSans()
{
    FontSpec spec;
    spec.family = "Nolvar Script Sans";
    spec.sizePx = 20.48;
    return spec;
}

std::vector<int> glyphNumbers(const ShapedText& shaped)
{
    std::vector<int> out;
    for (const ShapedGlyph& g : shaped.glyphs)
        if (g.glyphNumber != ShapingTypeface::kNoGlyph) out.push_back(g.glyphNumber);
    return out;
}

} // namespace

TEST(ScriptRuns, CutWhereTheScriptChanges)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        std::vector<hb_script_t> scripts;
    };
    const Case cases[] = {
        {"Latin and marks alone, no script named", U"Año e\u0301 12", {{0, 9}}, {HB_SCRIPT_INVALID}},
        {"Latin then Devanagari", U"Hindi: कि", {{0, 7}, {7, 9}}, {HB_SCRIPT_LATIN, HB_SCRIPT_DEVANAGARI}},
        {"spaces and digits go with the script before them", U"कि 12 a", {{0, 6}, {6, 7}},
         {HB_SCRIPT_DEVANAGARI, HB_SCRIPT_LATIN}},
        {"leading punctuation takes the first script", U"«ภาษา» x", {{0, 7}, {7, 8}}, {HB_SCRIPT_THAI, HB_SCRIPT_LATIN}},
        {"one script", U"中文文本", {{0, 4}}, {HB_SCRIPT_HAN}},
        {"no script of its own", U"👍🏽 12", {{0, 5}}, {HB_SCRIPT_COMMON}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DirectionalRun> runs = scriptRuns(c.text);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].start, c.runs[i].first) << i;
            EXPECT_EQ(runs[i].end, c.runs[i].second) << i;
            EXPECT_EQ(runs[i].level, 0) << i;
            EXPECT_EQ(runs[i].script, static_cast<std::uint32_t>(c.scripts[i])) << i;
        }
    }
    EXPECT_TRUE(scriptRuns(U"").empty());
}

TEST_F(ScriptFonts, EachScriptOfALineTakesItsOwnLookups)
{
    JuceMeasurer measurer;
    const auto glyphOf = [&](char16_t c) { return glyphNumbers(*measurer.shapeUncached(std::u16string(1, c), scriptSans())); };
    const int a = glyphOf(u'a').at(0), space = glyphOf(u' ').at(0), be = glyphOf(u'\u0431').at(0);
    ASSERT_EQ(glyphOf(u'\u0430'), std::vector<int>{be}); // shaped alone, as Cyrillic

    struct Case {
        const char* name;
        std::u16string text;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {"Cyrillic after a Latin word", u"a \u0430", {a, space, be}},
        {"Cyrillic after Latin in one word", u"a\u0430", {a, be}},
        {"Latin after Cyrillic", u"\u0430 a", {be, space, a}},
        {"one line of words", u"a a \u0430 a \u0430", {a, space, a, space, be, space, a, space, be}},
    };
    nolvar::model::CharFormat format;
    format.font = "Nolvar Script Sans";
    format.size = 15.36; // 20.48 px
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shaped = measurer.shapeUncached(c.text, scriptSans());
        EXPECT_EQ(glyphNumbers(*shaped), c.glyphs);
        double advances = 0;
        for (const ShapedGlyph& g : shaped->glyphs) advances += g.advance;
        EXPECT_NEAR(shaped->width, advances, 1e-6);
        // What the layout measures is what is drawn.
        EXPECT_EQ(measurer.textWidth(c.text, format), shaped->width);
        EXPECT_EQ(glyphNumbers(*measurer.shapeForDrawing(c.text, format)), c.glyphs);
    }
}
