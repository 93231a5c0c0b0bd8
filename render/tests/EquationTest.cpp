// Equation boxes on a recording canvas: highlight, texts (stretched ones about their baseline)
// before rules, in the equation's colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/tests/RenderFixtures.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

// Paints lines that hold one equation and compares the recorded calls with coordinates worked out
// from the equation's box. Its texts and rules are given relative to a point on the baseline at
// the fragment's left edge, so the expected numbers are that origin plus their offsets. The page
// is painted whole, and a filter then keeps just the calls made inside the body's clip. A second
// test shapes the same text separately to find out which font family and size an equation text was
// drawn in.
layout::MathText mathText(std::u16string text, double x, double y, double scaleY = 1)
{
    layout::MathText t;
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    t.scaleY = scaleY;
    t.family = "Nolvar Test Sans";
    return t;
}

layout::LineFragment equation(std::string color, std::string highlight)
{
    // The sizes are fractional so that the highlight's rounding shows: 20.3 becomes 21 wide, and
    // 10.2 + 4.1 = 14.3 becomes 15 tall, while its top stays at 115 - 10.2 = 104.8.
    auto box = std::make_shared<layout::MathBox>();
    box->width = 20.3;
    box->ascent = 10.2;
    box->descent = 4.1;
    // Three vertical scales: none, a real stretch of 2, and one so close to 1 that it must be
    // drawn without a transform. The stretched text is also moved 2 below the baseline, so its
    // fixed point differs from the line's.
    box->texts = {mathText(u"a", 0, -6), mathText(u"(", 5, 2, 2), mathText(u"b", 12, 0, 1.0000005)};
    box->rules = {{0, -3, 20, 1}, {2, 4, 8, 0.5}};
    layout::LineFragment fragment;
    fragment.kind = layout::FragmentKind::Equation;
    fragment.x = 10;
    fragment.width = 20.3;
    fragment.ascent = 10.2;
    fragment.descent = 4.1;
    fragment.box = box;
    model::CharFormat format;
    format.color = std::move(color);
    format.highlight = std::move(highlight);
    fragment.format = std::move(format);
    return fragment;
}

// What the body band drew, glyph calls without their visibility.
std::vector<std::string> painted(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    // This clip marks the start of the body and is matched as exact text, so it has to follow the
    // size and margins of the A4 test page. Without a match the result is empty.
    const auto start = std::find(canvas.lines.begin(), canvas.lines.end(), "clipRect 0 96 793.7 930.5");
    int depth = 0;
    for (auto it = start == canvas.lines.end() ? start : start + 1; it != canvas.lines.end(); ++it) {
        const std::string& line = *it;
        // The depth tells the body's own restore from those of nested saves. After one save the
        // depth is 1, so the next restore is kept and brings it back to 0; the restore met at 0
        // closes the body and ends the list.
        if (line == "restore" && depth-- == 0) break;
        if (line == "save") ++depth;
        // Cuts a glyph line at its last space, which drops the closing visibility word and keeps
        // text, position and colour.
        out.push_back(line.rfind("glyphs ", 0) == 0 ? line.substr(0, line.rfind(' ')) : line);
    }
    return out;
}

class EquationTest : public HermeticFonts {};

TEST_F(EquationTest, HighlightTextsThenRulesInTheFormatsColour)
{
    // The box's origin: x 10 + margin 96, baseline 100 + 15.
    struct Case {
        const char* name;
        layout::LineFragment fragment;
        std::vector<std::string> calls;
    };
    // With the origin at 106, 115, "a" at y -6 lands on 109 and the rule at -3 on 112. The
    // bracket's baseline is 115 + 2 = 117, and the transform maps y to 2 * y - 117, which leaves
    // 117 where it is and doubles distances from it. Both "auto" and an unreadable colour name
    // give the default ink, and neither "none" nor an empty highlight paints a background.
    const std::vector<Case> cases = {
        {"auto colour, yellow highlight of whole pixels", equation("auto", "yellow"),
         {"fillRect 106 104.8 21 15 #FFFFFF00", "glyphs \"a\" 106 109 #FF201F1E", "save", "transform 1 0 0 0 2 -117",
          "glyphs \"(\" 111 117 #FF201F1E", "restore", "glyphs \"b\" 118 115 #FF201F1E", "fillRect 106 112 20 1 #FF201F1E",
          "fillRect 108 119 8 0.5 #FF201F1E"}},
        {"red, no highlight", equation("#FF0000", "none"),
         {"glyphs \"a\" 106 109 #FFFF0000", "save", "transform 1 0 0 0 2 -117", "glyphs \"(\" 111 117 #FFFF0000", "restore",
          "glyphs \"b\" 118 115 #FFFF0000", "fillRect 106 112 20 1 #FFFF0000", "fillRect 108 119 8 0.5 #FFFF0000"}},
        {"a colour that is not one is ink", equation("reddish", ""),
         {"glyphs \"a\" 106 109 #FF201F1E", "save", "transform 1 0 0 0 2 -117", "glyphs \"(\" 111 117 #FF201F1E", "restore",
          "glyphs \"b\" 118 115 #FF201F1E", "fillRect 106 112 20 1 #FF201F1E", "fillRect 108 119 8 0.5 #FF201F1E"}},
    };
    for (const Case& c : cases) {
        layout::Page page = a4Page();
        page.body = {blockOf({lineAt(100, {c.fragment}, 15)})};
        EXPECT_EQ(painted(record({}, page)), c.calls) << c.name;
    }

    // A fragment without a box paints nothing at all: even its yellow highlight is dropped.
    layout::LineFragment empty = equation("auto", "yellow");
    empty.box.reset();
    layout::Page page = a4Page();
    page.body = {blockOf({lineAt(100, {empty}, 15)})};
    EXPECT_TRUE(painted(record({}, page)).empty());
}

TEST_F(EquationTest, FamiliesResolveAndEmptyMeansTheMathFont)
{
    // An empty family is drawn in what "Cambria Math" resolves to, a named one in its own.
    fonts::JuceMeasurer measurer;
    for (const std::string family : {"", "Nolvar Test Serif", "Nolvar Test Sans"}) {
        auto box = std::make_shared<layout::MathBox>();
        layout::MathText text = mathText(u"xyz", 0, 0);
        text.family = family;
        // Zero selects the default size, so the reference below has to be shaped at that same size
        // for the positions to agree.
        text.fontSize = 0; // 14.67 px
        box->texts = {text};
        layout::LineFragment fragment = equation("auto", "");
        fragment.box = box;
        layout::Page page = a4Page();
        page.body = {blockOf({lineAt(100, {fragment}, 15)})};
        const RecordingCanvas canvas = record({}, page);

        fonts::FontSpec spec;
        // Resolved the way the drawing is expected to do it, with the empty name replaced first.
        // The family and size show in where the second and third glyphs stand, since those depend
        // on the widths before them.
        spec.family = measurer.resolveFamily(family.empty() ? "Cambria Math" : family);
        spec.sizePx = 14.67;
        const auto shaped = measurer.shapeWithSpec(u"xyz", spec);
        // One call for the whole text and equal glyph counts are required before positions are
        // compared. The 106 added to each is the fragment's x of 10 plus the margin of 96.
        ASSERT_EQ(canvas.glyphX.size(), 1u) << family;
        ASSERT_EQ(canvas.glyphX[0].size(), shaped->glyphs.size()) << family;
        for (std::size_t i = 0; i < shaped->glyphs.size(); ++i)
            EXPECT_FLOAT_EQ(canvas.glyphX[0][i], 106 + shaped->glyphs[i].getLeft()) << family;
    }
}

} // namespace
} // namespace nolvar::test
