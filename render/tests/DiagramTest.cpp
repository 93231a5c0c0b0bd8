// Diagram shapes, box text wrapping and soft shadows on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "render/PdfCanvas.h"
#include "render/tests/RenderFixtures.h"
#include "testing/Growth.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

using layout::DiagramShape;

// Drives the page renderer's diagram painting straight onto a canvas that records each call as a
// line of text, then compares those lines, or counts of them, with worked-out values. Tests build
// shapes from a kind number and a box relative to the diagram, paint them through a fresh set of
// renderer parts, and read the canvas afterwards. Label wrapping and shadow painting are also
// called on their own, so their limits can be reached without a diagram around them. The last
// tests compare shadow pictures written as PDF objects and check the blur kernel by itself.
DiagramShape shapeOf(int kind, double x, double y, double w, double h)
{
    DiagramShape s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    return s;
}

// Everything one renderer needs, bundled so that a test can make a new one per case. The canvas
// only gathers lines, so a bundle reused across cases would mix their calls.
struct Painting {
    model::Document document;
    layout::Page page = a4Page();
    render::PaintOptions options;
    render::ImageResolver resolver;
    RecordingCanvas canvas;
    fonts::JuceMeasurer measurer;
    // Has to stay the last member: members are built in declaration order, and this one is made
    // from the canvas, document, page, options, measurer and resolver above it.
    render::detail::PageRenderer renderer{canvas, document, page, options, measurer, resolver};

    // The tests call the painting methods directly, so the left edge of the content is set here by
    // hand. With 96, a shape at x 0 in a diagram at x 0 is expected at 96 on the canvas. The scale
    // goes to the canvas alone.
    explicit Painting(float scale = 1.0f) : canvas(scale) { renderer.contentLeft = 96; }
};

class DiagramTest : public HermeticFonts {};

TEST_F(DiagramTest, ShapesByKind)
{
    Painting p;
    DiagramShape box = shapeOf(0, 0, 0, 100, 40);
    box.text = u"Uno";
    DiagramShape trapezoid = shapeOf(0, 0, 50, 100, 40);
    // The top edge becomes half of the 100 wide base and is centred: 25 is taken off at either
    // side of 96..196.
    trapezoid.topRatio = 0.5;
    DiagramShape arrow = shapeOf(1, 10, 100, 40, 40);
    // Slightly off a right angle on purpose: the expected arrow is exactly upright, 10.8 wide and
    // 15.48 tall, so 89.6 has to be snapped to 90. The shape covers 106..146 by 300..340, which
    // puts its centre at 126, and 126 - 10.8 / 2 = 120.6.
    arrow.angle = 89.6;
    // List order is painting order, which the expected lines rely on. The closing shape has kind
    // 7, which has no line among the expected ones: an unknown kind is skipped without disturbing
    // the rest.
    const auto shapes = std::make_shared<const std::vector<DiagramShape>>(std::vector<DiagramShape>{
        box, trapezoid, arrow, shapeOf(2, 0, 150, 50, 3), shapeOf(7, 0, 0, 10, 10)});
    p.renderer.paintDiagram(layout::PlacedDiagram{"d", 0, 200, 0, 0, shapes});
    // A diagram without a shape list must add no line; it shares the canvas with the one above, so
    // anything it drew would show up in the comparison.
    p.renderer.paintDiagram(layout::PlacedDiagram{"none", 0, 200, 0, 0, nullptr});

    const std::vector<std::string> expected = {
        "image 92 197 108 48 1 none",           // box shadow: offset 1, blur 2, margin 4
        "fillPath 96 200 100 40 #FF4472C4",
        "save",
        "clipPath 96 200 100 40",
        "restore",
        "fillPath 96 250 100 40 #FF4472C4",     // trapezoid: top edge 121..171, no shadow
        "fillPath 120.6 312.44 10.8 15.48 #FF8A8886", // arrow turned to 90 degrees, t = 18
        "fillRect 96 350 50 3 #FF8A8886",
    };
    // Glyph lines are taken out, leaving the shapes and the clip around the label to be compared
    // exactly. The label itself is checked below: one call, in opaque white.
    std::vector<std::string> got;
    for (const std::string& line : p.canvas.lines)
        if (line.rfind("glyphs", 0) != 0) got.push_back(line);
    EXPECT_EQ(got, expected);
    ASSERT_EQ(p.canvas.calls("glyphs").size(), 1u);
    EXPECT_NE(p.canvas.calls("glyphs")[0].find("#FFFFFFFF visible"), std::string::npos);
}

TEST_F(DiagramTest, ShapesPastTheCapAreNotDrawn)
{
    // Below, at and beyond the cap. The shapes are of kind 2, which paints one fillRect and
    // nothing else, so counting those calls counts shapes. They all lie at the same spot inside
    // the page, so the page edges leave none of them out.
    for (const std::size_t count : {std::size_t{3}, render::detail::kMaxDiagramShapesDrawn, render::detail::kMaxDiagramShapesDrawn + 5000}) {
        SCOPED_TRACE(count);
        Painting p;
        const auto shapes = std::make_shared<const std::vector<DiagramShape>>(count, shapeOf(2, 0, 0, 5, 1));
        p.renderer.paintDiagram(layout::PlacedDiagram{"d", 0, 200, 0, 0, shapes});
        EXPECT_EQ(p.canvas.calls("fillRect").size(), std::min(count, render::detail::kMaxDiagramShapesDrawn));
    }
}

// A diagram longer than its page: shapes wholly past the page's edges are left out, those whose
// box or shadow reaches the page are painted.
TEST_F(DiagramTest, ShapesPastThePageEdgesAreNotPainted)
{
    Painting p;
    const double bottom = p.page.height;
    struct Case {
        const char* what;
        double y; // the box's top on the page (40 tall)
        bool painted;
    };
    // The diagram is placed at y 0, so a shape's y is its place on the page. The shadow picture
    // reaches 3 above a box and 5 below it, as in 197..245 for a box at 200..240. At -43 the box
    // ends at -3 and its shadow at 2, just on the page; at bottom + 2 the shadow starts at bottom
    // - 1.
    const std::vector<Case> cases = {
        {"far above the page", -100, false},
        {"its shadow reaching below the top edge", -43, true},
        {"across the top edge", -20, true},
        {"inside", 500, true},
        {"across the bottom edge", bottom - 10, true},
        {"its shadow reaching above the bottom edge", bottom + 2, true},
        {"below the page", bottom + 30, false},
        {"far below the page", bottom + 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painting one;
        DiagramShape box = shapeOf(0, 0, c.y, 100, 40);
        box.text = u"Uno";
        one.renderer.paintDiagram(
            layout::PlacedDiagram{"d", 0, 0, 0, 0, std::make_shared<const std::vector<DiagramShape>>(1, box)});
        // A box gives one fillPath for its body, as its shadow goes out as an image, and its short
        // label gives one glyph call. Body and label must be painted or left out together.
        EXPECT_EQ(one.canvas.calls("fillPath").size(), c.painted ? 1u : 0u);
        EXPECT_EQ(one.canvas.calls("glyphs").size(), c.painted ? 1u : 0u);
    }

    // A thousand boxes from the top of the page down: the page shows the first few dozen.
    std::vector<DiagramShape> column;
    // Two boxes, then one shape of kind 2, repeated every 46 down the page. Each kind leaves
    // exactly one fill, a fillPath or a fillRect, so the sum of both counts is the number of
    // shapes painted.
    for (int i = 0; i < 1000; ++i) column.push_back(shapeOf(i % 3 == 2 ? 2 : 0, 0, 46.0 * i, 100, 40));
    p.renderer.paintDiagram(layout::PlacedDiagram{"d", 0, 100, 0, 0, std::make_shared<const std::vector<DiagramShape>>(column)});
    const std::size_t painted = p.canvas.calls("fillPath").size() + p.canvas.calls("fillRect").size();
    // Counts the tops at 100 + 46 * i that lie above bottom + 24. For an A4 height of about 1122.5
    // that is 1046.5 / 46 = 22.75, rounded up to 23 shapes, i from 0 to 22.
    const auto reaching = static_cast<std::size_t>(std::ceil((bottom + 24 - 100) / 46.0));
    EXPECT_EQ(painted, reaching);
}

TEST_F(DiagramTest, WrappingBreaksWordsByCharactersAndKeepsPairs)
{
    Painting p;
    fonts::FontSpec spec;
    spec.family = p.measurer.resolveFamily("Aptos");
    spec.sizePx = 12;
    // Measures with the same spec the wrapping gets, so the limits below follow the font in use
    // instead of being fixed pixel numbers.
    const auto width = [&](const std::u16string& s) { return p.measurer.shapeWithSpec(s, spec)->width; };

    struct Case {
        const char* name;
        std::u16string text;
        double maxWidth;
        std::vector<std::u16string> expected;
    };
    // The half pixel in the first case lets "uno dos" fit in spite of rounding while "uno dos
    // tres" still does not. Empty text must give one empty line rather than none, and a unit too
    // wide for the box still gets its line, or wrapping could not move on.
    const std::vector<Case> cases = {
        {"words", u"uno dos tres", width(u"uno dos") + 0.5, {u"uno dos", u"tres"}},
        {"empty text still gives a line", u"", 44, {u""}},
        {"a single unit wider than the box", u"W", 1, {u"W"}},
        {"consecutive spaces keep empty words", u"a  b", 1000, {u"a  b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(p.renderer.wrapShapeText(c.text, spec, c.maxWidth), c.expected) << c.name;

    // A long word: every line but the last fits, and the next unit would not have.
    const std::u16string word(3000, u'm');
    const auto lines = p.renderer.wrapShapeText(word, spec, 44);
    // Joining the lines again shows that no letter was lost or doubled at a break. The last line
    // is exempt from the width checks because it merely holds what is left.
    std::u16string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        if (i + 1 == lines.size()) break;
        EXPECT_LE(width(lines[i]), 44) << i;
        EXPECT_GT(width(lines[i] + u"m"), 44) << i;
    }
    EXPECT_EQ(joined, word);

    // A surrogate pair is never split, even when only one unit would fit.
    const std::u16string pairs = u"\U0001F600\U0001F600\U0001F600";
    // Each of these characters takes two UTF-16 units, so a line of odd length would mean that a
    // pair was cut.
    for (const std::u16string& line : p.renderer.wrapShapeText(pairs, spec, 1)) EXPECT_EQ(line.size() % 2, 0u);
}

TEST_F(DiagramTest, LongWordsWrapInLinearTime)
{
    Painting p;
    fonts::FontSpec spec;
    spec.family = p.measurer.resolveFamily("Aptos");
    spec.sizePx = 12;
    expectLinearGrowth("a long word wrapped", [&](std::size_t letters) {
        // The returned condition ties the measurement to real wrapping: more than letters / 10
        // lines means fewer than ten letters a line on average, so a result left as one long line
        // does not count.
        return costInChild([&] { return p.renderer.wrapShapeText(std::u16string(letters, u'a'), spec, 44).size() > letters / 10; });
    }, 160000);
}

TEST_F(DiagramTest, ShadowsBlurWithinTheirBudgets)
{
    juce::Path square;
    square.addRectangle(100, 100, 10, 10);
    struct Case {
        const char* name;
        float scale;
        float blur;
        double pageBudget;
        const char* expected;
    };
    // Offset 1, 2 moves the square from 100, 100 to 101, 102. A blur of 2 adds a margin of 4 on
    // every side: 101 - 4 = 97, 102 - 4 = 98 and 10 + 8 = 18. When the blur would cost too much,
    // the plain offset outline is filled instead with its alpha halved, FF to 80.
    const std::vector<Case> cases = {
        {"no blur: an offset fill", 1, 0, 1e10, "fillPath 101 102 10 10 #FFFF0000"},
        {"blur 2 at scale 1", 1, 2, 1e10, "image 97 98 18 18 1 none"},
        {"a big blur at scale 10 is a half-alpha fill", 10, 300, 1e10, "fillPath 101 102 10 10 #80FF0000"},
        {"the page budget spent: a half-alpha fill", 1, 2, 10, "fillPath 101 102 10 10 #80FF0000"},
    };
    for (const Case& c : cases) {
        Painting p(c.scale);
        // Must be set before the shadow is painted, since the choice between blurring and filling
        // is made during that call.
        p.renderer.blurWorkCap = c.pageBudget;
        p.renderer.paintShadow(square, 1, 2, c.blur, juce::Colours::red);
        EXPECT_EQ(p.canvas.lines, std::vector<std::string>{c.expected}) << c.name;
    }
    Painting p;
    // Neither a fully transparent colour nor an empty outline may leave a call on the canvas, not
    // even an empty image.
    p.renderer.paintShadow(square, 1, 2, 2, juce::Colours::transparentBlack);
    p.renderer.paintShadow({}, 1, 2, 2, juce::Colours::red);
    EXPECT_TRUE(p.canvas.lines.empty());
}

// On a PDF page, boxes of one size share one shadow picture wherever they stand, and that
// picture is the one the later box would have made itself; another size gets its own.
TEST_F(DiagramTest, PdfShadowsOfEqualBoxesShareOnePicture)
{
    // The writer belongs to the caller and outlives the canvas and resources made here, so the
    // objects written can be examined after the content has been returned.
    const auto paint = [](const std::vector<juce::Rectangle<float>>& boxes, render::PdfWriter& writer) {
        render::PdfResources resources(&writer);
        model::Document document;
        const layout::Page page = a4Page();
        render::PaintOptions options;
        render::ImageResolver resolver;
        fonts::JuceMeasurer measurer;
        render::detail::PdfCanvas canvas(&resources, page.height, 3);
        render::detail::PageRenderer renderer{canvas, document, page, options, measurer, resolver};
        for (const juce::Rectangle<float>& box : boxes) {
            juce::Path outline;
            outline.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight(), 4, 4);
            renderer.paintShadow(outline, 0, 1, 2, juce::Colour(0x2e000000u));
        }
        return canvas.content;
    };
    // Places whose sizes come out exact, so the boxes' shadow pictures have one pixel size.
    const juce::Rectangle<float> here{100.25f, 120.5f, 180, 30}, there{411.75f, 803.125f, 180, 30};
    // The first two boxes are both 180 by 30 and differ only in place; the third is 60 by 30 and
    // needs a second picture.
    render::PdfWriter shared(false);
    const std::string content = paint({here, there, {100, 200, 60, 30}}, shared);
    EXPECT_EQ(shared.objectCount(), 4) << content; // two pictures, each with its soft mask
    // Counts how often the page content draws a named picture. A shared picture is stored once but
    // drawn per box, hence two uses of the first and one of the second.
    const auto uses = [&content](const std::string& name) {
        std::size_t n = 0;
        for (std::size_t at = content.find(name); at != std::string::npos; at = content.find(name, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(uses("/Im1 Do"), 2u) << content;
    EXPECT_EQ(uses("/Im2 Do"), 1u) << content;

    // The second box painted into a writer of its own gives the reference: its mask and picture
    // must equal, byte for byte, those the first box left in the shared writer. The count is
    // asserted first because bodies 1 and 2 are read next.
    render::PdfWriter alone(false);
    paint({there}, alone);
    ASSERT_EQ(alone.objectCount(), 2);
    EXPECT_TRUE(alone.body(1) == shared.body(1)); // the soft mask: the blurred box's alpha
    EXPECT_TRUE(alone.body(2) == shared.body(2));
}

TEST(GaussianBlur, KernelAndMask)
{
    const auto kernel = render::detail::gaussianKernel(1.0f);
    // Seven weights are a centre and three on either side, so index 3 is the peak. Even for a tiny
    // 0.1 the kernel keeps one neighbour on each side, hence 3.
    ASSERT_EQ(kernel.size(), 7u);
    float sum = 0;
    for (float w : kernel) sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-5);
    EXPECT_GT(kernel[3], kernel[2]);
    EXPECT_EQ(render::detail::gaussianKernel(0.1f).size(), 3u);

    juce::Image mask(juce::Image::ARGB, 9, 1, true);
    // A single white pixel in the middle spreads the kernel itself over the row. Three weights to
    // the left of 4 reach pixel 1, so pixel 0 must stay empty, and the centre has the colour's
    // alpha, 0x80 = 128, times the middle weight.
    mask.setPixelAt(4, 0, juce::Colours::white);
    const juce::Image blurred = render::detail::gaussianBlur(mask, 1.0f, juce::Colour(0x80000000u));
    // One row: the vertical pass keeps the horizontal result (clamped rows, weights summing to 1).
    EXPECT_EQ(blurred.getPixelAt(4, 0).getAlpha(), std::lround(128 * kernel[3]));
    EXPECT_EQ(blurred.getPixelAt(0, 0).getAlpha(), 0);
}

} // namespace
} // namespace nolvar::test
