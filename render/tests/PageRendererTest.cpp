// The renderer's paint order, layers, clips, bands, rules and images, read from a recording
// canvas.
#include <gtest/gtest.h>

#include "render/tests/RenderFixtures.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

using layout::AnchoredObject;
using layout::PageArea;

// Builds an anchored object of a fixed 40 by 30 size, so its painted place depends only on the
// line it hangs on and on x and y. With the defaults, on a line at 100 with the left margin at 96,
// the frame starts at 106, 102 and is recorded half a pixel in as 106.5 102.5 39 29.
AnchoredObject object(std::string wrap, std::string media, double x = 10, double y = 2)
{
    AnchoredObject o;
    o.wrap = std::move(wrap);
    o.mediaId = std::move(media);
    o.x = x;
    o.y = y;
    o.width = 40;
    o.height = 30;
    return o;
}

// Only the calls that show structure: state, layers, clips and what each band draws.
std::vector<std::string> outline(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    for (const std::string& line : canvas.lines) {
        // A call without operands, such as "save", holds no space: find returns npos and substr
        // keeps the whole line.
        const std::string kind = line.substr(0, line.find(' '));
        // The text's opening quote is at index 7, so the search from 8 finds the closing one.
        // Cutting behind it drops the position and style operands, which depend on the font and
        // are not structure.
        if (kind == "glyphs") out.push_back(line.substr(0, line.find('"', 8) + 1));
        else out.push_back(line);
    }
    return out;
}

class PageRendererTest : public HermeticFonts {};

// Each band holds one letter, so the glyph lines mark where it is painted. The document has no
// media, so every object shows up as a dashed stroke whose place among the glyphs tells its layer.
TEST_F(PageRendererTest, BandsArePaintedInOrderInTheirLayersAndClips)
{
    model::Document document;
    layout::Page page = a4Page();
    layout::LayoutLine body = lineAt(100, {textFragment(u"B")});
    // "front" is listed before "square" on purpose: the wrap, not the order in this list, decides
    // which is painted after the text.
    body.objects = {object("behind", "b1"), object("front", "f1"), object("square", "s1")};
    page.body = {blockOf({body})};
    layout::LayoutLine head = lineAt(40, {textFragment(u"H")});
    head.objects = {object("behind", "hb")};
    page.header = PageArea{{blockOf({head})}, 40};
    page.footer = PageArea{{blockOf({lineAt(1060, {textFragment(u"F")})})}, 1060};
    layout::LayoutLine note = lineAt(990, {textFragment(u"N")});
    note.objects = {object("behind", "nb")};
    page.footnotes = PageArea{{blockOf({note})}, 990.5};

    render::PaintOptions options;
    // Different opacities tell the layers apart: 0.4 around the body, 0.65 around the header and
    // footer. The footnotes stay outside both and also outside the body's clip.
    options.dimBody = true;
    options.dimHeadersFooters = true;
    const RecordingCanvas canvas = record(document, page, options);
    const std::vector<std::string> expected = {
        "save",
        "clipRect 0 0 793.7 1122.5",
        "fillRect 0 0 793.7 1122.5 #FFFFFFFF",
        "layer 0.65",
        "stroke 106.5 42.5 39 29 1 #FFB3B0AD dashes=3,3", // header image behind the text
        "endLayer",
        "layer 0.4",
        "save",
        "clipRect 0 96 793.7 930.5",
        "stroke 106.5 102.5 39 29 1 #FFB3B0AD dashes=3,3", // body behind
        "stroke 106.5 102.5 39 29 1 #FFB3B0AD dashes=3,3", // wrap "square" with the text
        "glyphs \"B\"",
        "stroke 106.5 102.5 39 29 1 #FFB3B0AD dashes=3,3", // front, after every line
        "restore",
        "endLayer",
        "layer 0.65",
        "glyphs \"H\"",
        "glyphs \"F\"",
        "endLayer",
        "fillRect 96 983 198.56 1 #FF8A8886", // a third of the content width, at round(990.5 - 8)
        "stroke 106.5 992.5 39 29 1 #FFB3B0AD dashes=3,3",
        "glyphs \"N\"",
        "restore",
    };
    // The whole list is compared, so an extra, missing or swapped call fails.
    EXPECT_EQ(outline(canvas), expected);
    EXPECT_EQ(canvas.saveDepth, 0);
    EXPECT_EQ(canvas.layerDepth, 0);
    EXPECT_FALSE(canvas.wentNegative);
}

// Rectangle fills are the page background and the rules, so the exact list of fills also proves
// that no other rule was drawn.
TEST_F(PageRendererTest, PageColourColumnRulesAndEmptyBands)
{
    struct Case {
        const char* name;
        core::Json pageColor;
        int columns;
        bool separator;
        std::vector<std::string> expectedFills;
        double columnTop = 0; // unset: the body's top
    };
    const std::vector<Case> cases = {
        {"white by default", core::Json(), 1, true, {"fillRect 0 0 793.7 1122.5 #FFFFFFFF"}},
        {"page colour", core::Json("#fff2cc"), 1, false, {"fillRect 0 0 793.7 1122.5 #FFFFF2CC"}},
        {"bare hex digits", core::Json(" 336699 "), 1, false, {"fillRect 0 0 793.7 1122.5 #FF336699"}},
        {"one column never ruled", core::Json(), 1, true, {"fillRect 0 0 793.7 1122.5 #FFFFFFFF"}},
        {"two columns ruled once",
         core::Json(),
         2,
         true,
         {"fillRect 0 0 793.7 1122.5 #FFFFFFFF", "fillRect 397 96 1 930.5 #FF8A8886"}},
        {"two columns without separator", core::Json(), 2, false, {"fillRect 0 0 793.7 1122.5 #FFFFFFFF"}},
        {"columns of a continuous section start: ruled below the text above",
         core::Json(),
         2,
         true,
         {"fillRect 0 0 793.7 1122.5 #FFFFFFFF", "fillRect 296 120 1 130 #FF8A8886", "fillRect 397 300 1 726.5 #FF8A8886"},
         300},
    };
    for (const Case& c : cases) {
        model::Document document;
        document.pageColor = c.pageColor;
        layout::Page page = a4Page();
        page.columnCount = c.columns;
        page.columnSeparator = c.separator;
        page.columnTop = c.columnTop;
        // The rule lands at 96 + 200.4 = 296.4, rounded to 296, and runs from 120 to 250, hence a
        // height of 130.
        if (c.columnTop > 0) page.earlierColumnRules = {{200.4, 120, 250}}; // a ruled stretch above
        page.columnSpacing = 48;
        // Set for single-column cases too, so only columnCount keeps those unruled. The centre is
        // 324.85 - 48 / 2 = 300.85, and 96 + 300.85 = 396.85 rounds to 397. The rule ends at the
        // body's bottom, 1026.5, so from a columnTop of 300 it is 726.5 high.
        page.columnX = {0, 324.85}; // the gap's centre is 300.85 from the margin
        page.footnotes = PageArea{{}, 900}; // present but empty: no separator
        EXPECT_EQ(record(document, page).calls("fillRect"), c.expectedFills) << c.name;
    }
}

// Three inline fragments share one line and one x, 96 + 4 = 100, and differ in whether their media
// id can be resolved and in size.
TEST_F(PageRendererTest, ImagesAreResolvedOrFramed)
{
    model::Document document;
    document.media["pic"].file = "media/pic.png";
    layout::Page page = a4Page();
    layout::LineFragment inlineImage;
    inlineImage.kind = layout::FragmentKind::Image;
    inlineImage.mediaId = "pic";
    inlineImage.x = 4;
    inlineImage.width = 30;
    inlineImage.height = 20;
    layout::LineFragment missing = inlineImage;
    missing.mediaId = "gone";
    layout::LineFragment empty = inlineImage;
    empty.mediaId = "";
    empty.width = empty.height = 0;
    page.body = {blockOf({lineAt(100, {inlineImage, missing, empty})})};

    const juce::Image picture(juce::Image::ARGB, 3, 2, true);
    // The resolver is asked by media id, "pic", while the recorded call shows the file from the
    // document's media table. It hands out a pointer to the local picture, which must therefore
    // outlive both recordings below.
    const render::ImageResolver resolver = [&](const std::string& name) {
        return name == "pic" ? &picture : nullptr;
    };
    const std::vector<std::string> expected = {
        "image 100 95 30 20 1 media/pic.png",             // stands on the baseline: 100 + 15 - 20
        "stroke 100.5 95.5 29 19 1 #FFB3B0AD dashes=3,3", // not found: dashed frame
        "stroke 0 0 0 0 1 #FFB3B0AD dashes=3,3",          // zero-sized frame draws nothing visible
    };
    // The page is recorded twice and the calls are joined by kind, images before strokes, so an
    // index into this list is not the paint order.
    std::vector<std::string> drawn = record(document, page, {}, resolver).calls("image");
    for (const std::string& s : record(document, page, {}, resolver).calls("stroke")) drawn.push_back(s);
    EXPECT_EQ(drawn[0], expected[0]);
    EXPECT_EQ(drawn[1], expected[1]);
    ASSERT_EQ(drawn.size(), 3u);
}

} // namespace
} // namespace nolvar::test
