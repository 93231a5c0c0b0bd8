// Border words, border lines of every kind and paragraph shading and borders, read from a
// recording canvas.
#include <gtest/gtest.h>

#include "render/Borders.h"
#include "render/tests/RenderFixtures.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

using render::detail::BorderKind;

// Checks border drawing at three levels: how style words map to a kind, which canvas calls a
// single line makes, and what a decorated paragraph line draws on a whole page. The canvas records
// each call as text, and the tests compare the full list, so a changed order, number or colour
// fails as well as a missing call. Cases sit in tables, and the word or case name is printed on
// failure. The helpers further down build a line with four different borders and strip the page's
// own calls from the record.
TEST(BorderWords, WordAndCssVocabularies)
{
    struct Case {
        const char* word;
        BorderKind kind;
    };
    // Matching is case-sensitive, so "Double" is not double. "none" also maps to Solid here, so
    // code using this mapping has to filter it out beforehand, as the table painter does with
    // drawsLine.
    const std::vector<Case> word = {
        {"", BorderKind::Solid},           {"single", BorderKind::Solid},
        {"thick", BorderKind::Solid},      {"wave", BorderKind::Solid},
        {"Double", BorderKind::Solid},     {"none", BorderKind::Solid},
        {"double", BorderKind::Double},    {"triple", BorderKind::Double},
        {"thinThickSmallGap", BorderKind::Double}, {"thickThinSmallGap", BorderKind::Double},
        {"thinThickMediumGap", BorderKind::Double}, {"thickThinMediumGap", BorderKind::Double},
        {"dotted", BorderKind::Dotted},    {"dashed", BorderKind::Dashed},
        {"dashSmallGap", BorderKind::Dashed}, {"dotDash", BorderKind::Dashed},
        {"dotDotDash", BorderKind::Dashed}, {"dashDotStroked", BorderKind::Dashed},
    };
    for (const Case& c : word) EXPECT_EQ(render::detail::borderKindFromWord(c.word), c.kind) << c.word;

    // In this vocabulary an empty word, "none" and "hidden" mean no border, but "None" with a
    // capital falls to Solid like other unknown words.
    const std::vector<Case> css = {
        {"", BorderKind::None},         {"none", BorderKind::None},     {"hidden", BorderKind::None},
        {"double", BorderKind::Double}, {"dotted", BorderKind::Dotted}, {"dashed", BorderKind::Dashed},
        {"groove", BorderKind::Groove}, {"ridge", BorderKind::Groove},  {"solid", BorderKind::Solid},
        {"inset", BorderKind::Solid},   {"DOTTED", BorderKind::Solid},  {"None", BorderKind::Solid},
    };
    for (const Case& c : css) EXPECT_EQ(render::detail::borderKindFromCss(c.word), c.kind) << c.word;
}

TEST(BorderLines, EachKindAndThickness)
{
    const juce::Colour ink(0xff201f1eu);
    struct Case {
        const char* name;
        juce::Rectangle<float> rect;
        bool horizontal;
        BorderKind kind;
        std::vector<std::string> calls;
    };
    // A double line splits its band in three: 6 px from y 20 gives lines at 20 and 24, each 2
    // thick, while 2 px is too thin and is drawn solid. Strokes run along the middle of the band,
    // hence y 21 for a 2 px one. The groove's second half is the ink halfway to white: red 32
    // becomes 143, or 8F.
    const std::vector<Case> cases = {
        {"solid", {10, 20, 100, 4}, true, BorderKind::Solid, {"fillRect 10 20 100 4 #FF201F1E"}},
        {"double 2 px is solid", {10, 20, 100, 2}, true, BorderKind::Double, {"fillRect 10 20 100 2 #FF201F1E"}},
        {"double 6 px", {10, 20, 100, 6}, true, BorderKind::Double,
         {"fillRect 10 20 100 2 #FF201F1E", "fillRect 10 24 100 2 #FF201F1E"}},
        {"double 3 px", {10, 20, 100, 3}, true, BorderKind::Double,
         {"fillRect 10 20 100 1 #FF201F1E", "fillRect 10 22 100 1 #FF201F1E"}},
        {"double 6 px vertical", {10, 20, 6, 100}, false, BorderKind::Double,
         {"fillRect 10 20 2 100 #FF201F1E", "fillRect 14 20 2 100 #FF201F1E"}},
        {"dotted 1 px", {10, 20, 100, 1}, true, BorderKind::Dotted, {"stroke 10 20.5 100 0 1 #FF201F1E dashes=1,1"}},
        {"dashed 2 px", {10, 20, 100, 2}, true, BorderKind::Dashed, {"stroke 10 21 100 0 2 #FF201F1E dashes=6,6"}},
        {"dashed 2 px vertical", {10, 20, 2, 50}, false, BorderKind::Dashed, {"stroke 11 20 0 50 2 #FF201F1E dashes=6,6"}},
        {"groove 4 px: dark start, light far half", {10, 20, 100, 4}, true, BorderKind::Groove,
         {"fillRect 10 20 100 2 #FF201F1E", "fillRect 10 22 100 2 #FF8F8F8E"}},
        {"groove 4 px vertical", {10, 20, 4, 100}, false, BorderKind::Groove,
         {"fillRect 10 20 2 100 #FF201F1E", "fillRect 12 20 2 100 #FF8F8F8E"}},
        {"none", {10, 20, 100, 4}, true, BorderKind::None, {}},
        {"empty band", {10, 20, 100, 0}, true, BorderKind::Solid, {}},
        {"negative band", {10, 20, -5, 4}, true, BorderKind::Double, {}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        render::detail::drawBorderLine(canvas, c.rect, c.horizontal, c.kind, ink);
        EXPECT_EQ(canvas.lines, c.calls) << c.name;
    }
}

// What the page's content drew: the page fill and the clips of the page and body are left out.
std::vector<std::string> drawn(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    // The page fill is matched by its exact text, so a change to the size or colour of the test
    // page must be made here too, or each expected list gains a call.
    for (const std::string& line : canvas.lines)
        if (line != "save" && line != "restore" && line.rfind("clipRect ", 0) != 0 &&
            line != "fillRect 0 0 793.7 1122.5 #FFFFFFFF")
            out.push_back(line);
    return out;
}

model::Border border(std::string style, int sz, std::string color = "auto")
{
    model::Border b;
    b.style = std::move(style);
    b.sz = sz;
    b.color = std::move(color);
    return b;
}

// Gives each side its own style and width so that a mix-up between sides shows in the output. The
// edges start 4 left of the content, which the expected calls show at x 92.
layout::LayoutLine decorated(double y, bool first, bool last, std::string shading)
{
    layout::LayoutLine line = lineAt(y, {});
    line.height = 20;
    layout::LineDecoration decor;
    decor.decorationX = -4;
    decor.decorationWidth = 200;
    decor.shading = std::move(shading);
    decor.borders.top = border("single", 8);
    decor.borders.left = border("double", 36, "#00AA00");
    decor.borders.bottom = border("dotted", 12);
    // An unreadable colour on purpose; the expected calls show this border in ink.
    decor.borders.right = border("single", 8, "not a colour");
    // In the order top, left, bottom, right. The drawn thickness comes from these numbers and not
    // from sz: the double left border, 6 wide, appears as two lines of 2.
    decor.borderWidths = {1, 6, 2, 1.5};
    decor.firstLine = first;
    decor.lastLine = last;
    line.decoration = decor;
    return line;
}

class ParagraphDecorTest : public HermeticFonts {};

// Shading must come first, or it would cover the borders. The top border belongs to a paragraph's
// first line and the bottom border to its last, so a middle line shows its sides alone.
TEST_F(ParagraphDecorTest, ShadingThenLeftRightTopBottom)
{
    struct Case {
        const char* name;
        layout::LayoutLine line;
        std::vector<std::string> calls;
    };
    layout::LayoutLine noWidths = decorated(100, true, true, "");
    // The borders are still set here; a width of zero or below is enough to keep them from being
    // drawn.
    noWidths.decoration->borderWidths = {0, -1, 0, 0};
    layout::LayoutLine noBorders = decorated(100, true, true, "#FFF2CC");
    noBorders.decoration->borders = {};
    // The box covers x 92 to 292 and y 100 to 120. The right border, 1.5 wide, therefore starts at
    // 290.5, and the dotted bottom one, 2 thick, runs along y 119. Shading of "auto" or an empty
    // string paints nothing, while an unknown word paints ink.
    const std::vector<Case> cases = {
        {"one-line paragraph", decorated(100, true, true, "#FFF2CC"),
         {"fillRect 92 100 200 20 #FFFFF2CC", "fillRect 92 100 2 20 #FF00AA00", "fillRect 96 100 2 20 #FF00AA00",
          "fillRect 290.5 100 1.5 20 #FF201F1E", "fillRect 92 100 200 1 #FF201F1E",
          "stroke 92 119 200 0 2 #FF201F1E dashes=2,2"}},
        {"middle line: sides only, auto shading", decorated(100, false, false, "auto"),
         {"fillRect 92 100 2 20 #FF00AA00", "fillRect 96 100 2 20 #FF00AA00", "fillRect 290.5 100 1.5 20 #FF201F1E"}},
        {"shading that is not a colour is ink", decorated(100, false, false, "bluish"),
         {"fillRect 92 100 200 20 #FF201F1E", "fillRect 92 100 2 20 #FF00AA00", "fillRect 96 100 2 20 #FF00AA00",
          "fillRect 290.5 100 1.5 20 #FF201F1E"}},
        {"zero widths draw no border", noWidths, {}},
        {"shading alone", noBorders, {"fillRect 92 100 200 20 #FFFFF2CC"}},
    };
    for (const Case& c : cases) {
        layout::Page page = a4Page();
        page.body = {blockOf({c.line})};
        EXPECT_EQ(drawn(record({}, page)), c.calls) << c.name;
    }
}

} // namespace
} // namespace nolvar::test
