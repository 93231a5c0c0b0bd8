// The PDF canvas's content stream, operation by operation: what is written, what is skipped, and
// how layers turn into opacity graphics states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/JuceMeasurer.h"
#include "render/PdfCanvas.h"
#include "render/PdfOperands.h"
#include "testing/HermeticFonts.h"

namespace nolvar::render::detail {
namespace {

constexpr const char* kStart = "0.75 0 0 -0.75 0 792 cm\n";

// A triangle, written as "0 0 m\n10 0 l\n10 10 l\nh\n".
juce::Path triangle()
{
    juce::Path p;
    p.startNewSubPath(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.closeSubPath();
    return p;
}

juce::Path evenOddSquare()
{
    juce::Path p = triangle();
    p.setUsingNonZeroWinding(false);
    return p;
}

const juce::Colour kBlack(0xFF000000);
const juce::Colour kHalfRed(0x80FF0000);

struct Case {
    const char* name;
    std::function<void(PdfCanvas&)> paint;
    const char* written; // after the opening matrix
};

TEST(PdfCanvas, OpeningMatrixFlipsThePage)
{
    PdfWriter writer(false);
    PdfResources resources(&writer);
    EXPECT_EQ(PdfCanvas(&resources, 1056, 3).content, kStart);
    EXPECT_EQ(PdfCanvas(&resources, 1123, 3).content, "0.75 0 0 -0.75 0 842.25 cm\n");
    EXPECT_EQ(PdfCanvas(&resources, 1056, 3).pixelScale(), 3.0f);
}

// A picture made while painting is made and written once per key for the whole export; pages
// that draw it again name the same object, and nothing is made where nothing would show.
TEST(PdfCanvas, MadePicturesAreWrittenOncePerKey)
{
    PdfWriter writer(false);
    PdfResources resources(&writer);
    int made = 0;
    const auto make = [&made] {
        ++made;
        juce::Image image(juce::Image::ARGB, 2, 2, true);
        image.setPixelAt(0, 0, juce::Colour(0x80000000));
        return image;
    };
    PdfCanvas first(&resources, 1056, 3);
    first.drawMadeImage("a", make, {10, 20, 30, 40});
    first.drawMadeImage("a", make, {50, 60, 30, 40});
    first.drawMadeImage("b", make, {10, 20, 30, 40});
    PdfCanvas second(&resources, 1056, 3);
    second.drawMadeImage("a", make, {1, 2, 3, 4});
    second.beginLayer(0);
    second.drawMadeImage("c", make, {1, 2, 3, 4}); // invisible
    second.endLayer();
    second.drawMadeImage("d", make, {1, 2, 0, 4}); // empty
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first.content, std::string(kStart) + "q\n30 0 0 -40 10 60 cm /Im1 Do\nQ\n"
                                                   "q\n30 0 0 -40 50 100 cm /Im1 Do\nQ\n"
                                                   "q\n30 0 0 -40 10 60 cm /Im2 Do\nQ\n");
    EXPECT_EQ(second.content, std::string(kStart) + "q\n3 0 0 -4 1 6 cm /Im1 Do\nQ\n");
    EXPECT_EQ(writer.objectCount(), 4); // each picture with its soft mask
    // A picture without a key is still a new object every time.
    const juce::Image plain = make();
    EXPECT_EQ(resources.addImage(plain, nullptr), "Im3");
    EXPECT_EQ(resources.addImage(plain, nullptr), "Im4");
}

TEST(PdfCanvas, Operations)
{
    const std::vector<Case> cases = {
        {"save and restore", [](PdfCanvas& c) { c.save(); c.restore(); }, "q\nQ\n"},
        {"transform in PDF order", [](PdfCanvas& c) { c.concatTransform(juce::AffineTransform(1, 2, 3, 4, 5, 6)); },
         "1 4 2 5 3 6 cm\n"},
        {"clip rectangle, even empty", [](PdfCanvas& c) { c.clipRect({1, 2, 0, 4}); }, "1 2 0 4 re W n\n"},
        {"clip even-odd path", [](PdfCanvas& c) { c.clipPath(evenOddSquare()); },
         "0 0 m\n10 0 l\n10 10 l\nh\nW* n\n"},
        {"opaque rectangle: no state", [](PdfCanvas& c) { c.fillRect({1, 2, 3, 4}, kBlack); }, "0 0 0 rg\n1 2 3 4 re f\n"},
        {"translucent rectangle", [](PdfCanvas& c) { c.fillRect({1, 2, 3, 4}, kHalfRed); },
         "q /GA502 gs\n1 0 0 rg\n1 2 3 4 re f\nQ\n"},
        {"rectangle of width 0", [](PdfCanvas& c) { c.fillRect({1, 2, 0, 4}, kBlack); }, ""},
        {"transparent rectangle", [](PdfCanvas& c) { c.fillRect({1, 2, 3, 4}, juce::Colour(0x00000000)); }, ""},
        {"even-odd fill", [](PdfCanvas& c) { c.fillPath(evenOddSquare(), kBlack); },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf*\n"},
        {"empty path", [](PdfCanvas& c) { c.fillPath({}, kBlack); }, ""},
        {"nested layers multiply",
         [](PdfCanvas& c) {
             c.beginLayer(0.4f);
             c.beginLayer(0.5f);
             c.fillRect({0, 0, 1, 1}, kBlack);
             c.endLayer();
             c.endLayer();
             c.endLayer(); // one too many: the bottom stays
             c.fillRect({0, 0, 1, 1}, kBlack);
         },
         "q /GA200 gs\n0 0 0 rg\n0 0 1 1 re f\nQ\n0 0 0 rg\n0 0 1 1 re f\n"},
        {"layer above 1 changes nothing",
         [](PdfCanvas& c) {
             c.beginLayer(1.5f);
             c.fillRect({0, 0, 1, 1}, kBlack);
         },
         "0 0 0 rg\n0 0 1 1 re f\n"},
        {"layer of 0.0004 hides fills", [](PdfCanvas& c) {
             c.beginLayer(0.0004f);
             c.fillRect({0, 0, 1, 1}, kBlack);
         }, ""},
        {"layer below 0 hides all but gradients",
         [](PdfCanvas& c) {
             c.beginLayer(-1);
             c.fillRect({0, 0, 1, 1}, kBlack);
             c.fillPath(triangle(), kBlack);
             c.strokePath(triangle(), 1, kBlack, {}, false);
             juce::Image image(juce::Image::RGB, 2, 2, true);
             c.drawImage(image, {0, 0, 5, 5}, 1, nullptr);
             c.fillPathGradient(triangle(), juce::ColourGradient(kBlack, 0, 0, juce::Colour(0xFFFFFFFF), 10, 0, false));
         },
         "q\n/GA0 gs\n0 0 m\n10 0 l\n10 10 l\nh\nW n\n/Sh1 sh\nQ\n"},
        {"stroke: butt caps, one dash is solid", [](PdfCanvas& c) { c.strokePath(triangle(), 2, kBlack, {3}, false); },
         "q\n2 w 0 J 0 j\n0 0 0 RG\n0 0 m\n10 0 l\n10 10 l\nh\nS\nQ\n"},
        {"stroke: round caps, dashes, translucent",
         [](PdfCanvas& c) { c.strokePath(triangle(), 0.5f, kHalfRed, {3, 3}, true); },
         "q\n/GA502 gs\n0.5 w 1 J 0 j\n[3 3 ] 0 d\n1 0 0 RG\n0 0 m\n10 0 l\n10 10 l\nh\nS\nQ\n"},
        {"stroke: unusable dashes are solid",
         [](PdfCanvas& c) {
             c.strokePath(triangle(), 1, kBlack, {0, 0}, false);
             c.strokePath(triangle(), 1, kBlack, {std::numeric_limits<float>::quiet_NaN(), 2}, false);
             c.strokePath(triangle(), 1, kBlack, {-1, 2}, false);
         },
         "q\n1 w 0 J 0 j\n0 0 0 RG\n0 0 m\n10 0 l\n10 10 l\nh\nS\nQ\n"
         "q\n1 w 0 J 0 j\n0 0 0 RG\n0 0 m\n10 0 l\n10 10 l\nh\nS\nQ\n"
         "q\n1 w 0 J 0 j\n0 0 0 RG\n0 0 m\n10 0 l\n10 10 l\nh\nS\nQ\n"},
        {"stroke of width 0 or NaN",
         [](PdfCanvas& c) {
             c.strokePath(triangle(), 0, kBlack, {}, false);
             c.strokePath(triangle(), std::nanf(""), kBlack, {}, false);
         },
         ""},
        {"image stretched upright",
         [](PdfCanvas& c) {
             juce::Image image(juce::Image::RGB, 2, 2, true);
             c.drawImage(image, {10, 20, 30, 40}, 0.5f, nullptr);
         },
         "q\n/GA500 gs\n30 0 0 -40 10 60 cm /Im1 Do\nQ\n"},
        {"null image or flat destination",
         [](PdfCanvas& c) {
             c.drawImage({}, {10, 20, 30, 40}, 1, nullptr);
             c.drawImage(juce::Image(juce::Image::RGB, 2, 2, true), {10, 20, 30, 0}, 1, nullptr);
         },
         ""},
        {"empty glyph run writes nothing", [](PdfCanvas& c) { c.drawGlyphs({}, 0, 0, kBlack, true); }, ""},
        // A box clipping its text to its own outline: the clip waits for what is drawn inside
        // it. Nothing at all: never written. Something the clip may cut: the path is written
        // once, filled, then clipped to, inside the save; everything else keeps its own path.
        {"fill, save, clip to the same path, restore: no clip",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(triangle());
             c.restore();
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nq\nQ\n"},
        {"fill, save, clip to the same path, a fill: one path",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(triangle());
             c.fillRect({1, 2, 3, 4}, kBlack);
             c.restore();
         },
         "q\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nW f\n0 0 0 rg\n1 2 3 4 re f\nQ\n"},
        {"the same with the even-odd rule and a transform",
         [](PdfCanvas& c) {
             c.fillPath(evenOddSquare(), kBlack);
             c.save();
             c.clipPath(evenOddSquare());
             c.concatTransform(juce::AffineTransform::translation(1, 2));
         },
         "q\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nW* f*\n1 0 0 1 1 2 cm\n"},
        {"a nested save writes it",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(triangle());
             c.save();
             c.restore();
             c.restore();
         },
         "q\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nW f\nq\nQ\nQ\n"},
        {"an image writes it",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(triangle());
             c.drawImage(juce::Image(juce::Image::RGB, 2, 2, true), {1, 2, 3, 4}, 1, nullptr);
         },
         "q\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nW f\nq\n3 0 0 -4 1 6 cm /Im1 Do\nQ\n"},
        {"what draws nothing leaves it waiting",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(triangle());
             c.fillRect({1, 2, 0, 4}, kBlack);
             c.strokePath(triangle(), 0, kBlack, {}, false);
             c.restore();
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nq\nQ\n"},
        {"clip to another path",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             juce::Path moved = triangle();
             moved.applyTransform(juce::AffineTransform::translation(1, 0));
             c.clipPath(moved);
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nq\n1 0 m\n11 0 l\n11 10 l\nh\nW n\n"},
        {"clip to the same points under the other rule",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.save();
             c.clipPath(evenOddSquare());
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nq\n0 0 m\n10 0 l\n10 10 l\nh\nW* n\n"},
        {"clip without a save between",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.clipPath(triangle());
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\n0 0 m\n10 0 l\n10 10 l\nh\nW n\n"},
        {"translucent fill keeps its own state",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kHalfRed);
             c.save();
             c.clipPath(triangle());
         },
         "q /GA502 gs\n1 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\nQ\nq\n0 0 m\n10 0 l\n10 10 l\nh\nW n\n"},
        {"something drawn between",
         [](PdfCanvas& c) {
             c.fillPath(triangle(), kBlack);
             c.fillRect({1, 2, 3, 4}, kBlack);
             c.save();
             c.clipPath(triangle());
         },
         "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\n0 0 0 rg\n1 2 3 4 re f\nq\n0 0 m\n10 0 l\n10 10 l\nh\nW n\n"},
    };
    for (const Case& c : cases) {
        PdfWriter writer(false);
        PdfResources resources(&writer);
        PdfCanvas canvas(&resources, 1056, 3);
        c.paint(canvas);
        EXPECT_EQ(canvas.content, std::string(kStart) + c.written) << c.name;
        if (std::string(c.name).starts_with("null image")) {
            EXPECT_EQ(writer.objectCount(), 0) << "no image registered";
        }
    }
}

class PdfCanvasText : public nolvar::test::SystemFonts {};

// `text` shaped in Liberation Serif at 10 px.
std::shared_ptr<const fonts::ShapedText> serif10(fonts::JuceMeasurer& measurer, std::u16string_view text)
{
    fonts::FontSpec spec;
    spec.family = "Liberation Serif";
    spec.sizePx = 10;
    return measurer.shapeWithSpec(text, spec);
}

// A copy of `glyph` with its left edge at x and its baseline at y.
fonts::ShapedGlyph movedTo(const fonts::ShapedGlyph& glyph, float x, float y)
{
    fonts::ShapedGlyph moved = glyph;
    moved.moveBy(x - glyph.getLeft(), y - glyph.getBaselineY());
    return moved;
}

TEST_F(PdfCanvasText, GlyphsShareArraysAndStringsAndCarryAdjustments)
{
    fonts::JuceMeasurer measurer;
    const auto ab = serif10(measurer, u"ab");
    ASSERT_EQ(ab->glyphs.size(), 2u);
    const fonts::ShapedGlyph& a = ab->glyphs[0];
    const fonts::ShapedGlyph& b = ab->glyphs[1];

    PdfWriter writer(false);
    PdfResources resources(&writer);
    const GlyphRef refA = resources.glyphCode(*ab, a);
    const GlyphRef refB = resources.glyphCode(*ab, b);
    ASSERT_EQ(refA.fontName, refB.fontName);
    const float advanceA = static_cast<float>(refA.advance * 10 / 1000);
    const std::string tf = "/" + refA.fontName + " 10 Tf\n";

    const auto contentOf = [&](std::vector<fonts::ShapedGlyph> glyphs, bool visible) {
        PdfCanvas canvas(&resources, 1056, 3);
        fonts::ShapedText text;
        text.fonts = ab->fonts;
        text.glyphs = std::move(glyphs);
        canvas.drawGlyphs(text, 100, 200, kBlack, visible);
        return canvas.content.substr(std::string(kStart).size());
    };

    // Touching glyphs: one array, one string, no adjustment.
    EXPECT_EQ(contentOf({movedTo(a, 0, 0), movedTo(b, advanceA, 0)}, true),
              "BT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<0001>] TJ\nET\n");
    // Two pixels further right in a 10-pixel font: -200 before the second code.
    EXPECT_EQ(contentOf({movedTo(a, 0, 0), movedTo(b, advanceA + 2, 0)}, true),
              "BT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<00>-200 <01>] TJ\nET\n");
    // Two baselines: the first array is closed before the second line moves from the first.
    EXPECT_EQ(contentOf({movedTo(a, 0, 0), movedTo(b, 0, 12)}, true),
              "BT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<00>] TJ\n0 -12 Td\n[<01>] TJ\nET\n");
    // A long run of touching glyphs is one string holding every code in order, and an
    // adjustment after many codes closes it behind the last of them.
    std::vector<fonts::ShapedGlyph> touching;
    std::string codes;
    for (int i = 0; i < 300; ++i) {
        touching.push_back(movedTo(i % 2 == 0 ? a : b, static_cast<float>(i / 2) * (advanceA + refB.advance * 10 / 1000)
                                                           + (i % 2 == 0 ? 0 : advanceA), 0));
        codes += i % 2 == 0 ? "00" : "01";
    }
    EXPECT_EQ(contentOf(touching, true), "BT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<" + codes + ">] TJ\nET\n");
    std::vector<fonts::ShapedGlyph> gapped = touching;
    gapped.push_back(movedTo(a, touching.back().getLeft() + static_cast<float>(refB.advance * 10 / 1000) + 2, 0));
    EXPECT_EQ(contentOf(gapped, true),
              "BT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<" + codes + ">-200 <00>] TJ\nET\n");
    // Each text object states its own colour, whatever the one before it used; a run of the
    // same colour right after another goes on in its text object, with its font still set.
    {
        PdfCanvas canvas(&resources, 1056, 3);
        fonts::ShapedText text;
        text.fonts = ab->fonts;
        text.glyphs = {movedTo(a, 0, 0)};
        for (const juce::Colour colour : {kBlack, juce::Colour(0xffff0000), juce::Colour(0xffff0000), kBlack}) {
            canvas.save();
            canvas.drawGlyphs(text, 100, 200, colour, true);
            canvas.restore();
        }
        const std::string run = "1 0 0 -1 100 200 Tm\n" + tf + "[<00>] TJ\nET\nQ\n";
        EXPECT_EQ(canvas.content.substr(std::string(kStart).size()),
                  "q\nBT\n0 0 0 rg\n" + run + "q\nBT\n1 0 0 rg\n" + run + "q\nBT\n1 0 0 rg\n" + run + "q\nBT\n0 0 0 rg\n" + run);
    }
    {
        PdfCanvas canvas(&resources, 1056, 3);
        fonts::ShapedText text;
        text.fonts = ab->fonts;
        text.glyphs = {movedTo(a, 0, 0)};
        const juce::Colour red(0xffff0000);
        canvas.drawGlyphs(text, 100, 200, red, true);
        canvas.drawGlyphs(text, 100, 212, red, true);
        canvas.drawGlyphs(text, 100, 224, kBlack, true);
        canvas.drawGlyphs(text, 100, 236, kBlack, false);
        canvas.drawGlyphs(text, 100, 248, kBlack, true);
        EXPECT_EQ(canvas.content.substr(std::string(kStart).size()),
                  "BT\n1 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<00>] TJ\n0 -12 Td\n[<00>] TJ\nET\n"
                  "BT\n0 0 0 rg\n1 0 0 -1 100 224 Tm\n" + tf + "[<00>] TJ\nET\n"
                  "q /GA0 gs\nBT\n0 0 0 rg\n1 0 0 -1 100 236 Tm\n" + tf + "[<00>] TJ\nET\nQ\n"
                  "BT\n0 0 0 rg\n1 0 0 -1 100 248 Tm\n" + tf + "[<00>] TJ\nET\n");
    }
    // Invisible text is still written, under an opacity of 0.
    EXPECT_EQ(contentOf({movedTo(a, 0, 0)}, false), "q /GA0 gs\nBT\n0 0 0 rg\n1 0 0 -1 100 200 Tm\n" + tf + "[<00>] TJ\nET\nQ\n");
    // Visible but transparent text is not.
    PdfCanvas canvas(&resources, 1056, 3);
    canvas.drawGlyphs(*ab, 0, 0, juce::Colour(0x00000000), true);
    EXPECT_EQ(canvas.content, kStart);
}

// Lines after the first move from the line before. A reader adds the moves up, so each is
// taken from where the reader stands, not from where the line ought to be: two hundred lines
// at awkward fractions end within a rounding of their place, as a matrix per line would.
TEST_F(PdfCanvasText, LineMovesAddUpToEachLinesPlace)
{
    fonts::JuceMeasurer measurer;
    const auto a = serif10(measurer, u"a");
    ASSERT_EQ(a->glyphs.size(), 1u);
    PdfWriter writer(false);
    PdfResources resources(&writer);
    PdfCanvas canvas(&resources, 1056, 3);
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 200; ++i) {
        const float x = 100.0f + static_cast<float>(i % 7) * 0.333337f;
        const float y = 200.0f + static_cast<float>(i) * 14.399996f;
        canvas.drawGlyphs(*a, x, y, juce::Colours::black, true);
        places.emplace_back(x + a->glyphs[0].getLeft(), y + a->glyphs[0].getBaselineY());
    }
    std::istringstream in(canvas.content.substr(canvas.content.find("BT\n")));
    std::vector<std::pair<double, double>> read;
    std::vector<std::string> operands;
    double lineX = 0, lineY = 0;
    for (std::string token; in >> token;) {
        if (token == "Tm") {
            ASSERT_EQ(operands.size(), 6u);
            lineX = std::stod(operands[4]);
            lineY = std::stod(operands[5]);
            read.emplace_back(lineX, lineY);
        } else if (token == "Td") {
            ASSERT_GE(operands.size(), 2u);
            lineX += std::stod(operands[operands.size() - 2]);
            lineY -= std::stod(operands.back());
            read.emplace_back(lineX, lineY);
        }
        const bool number = !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' || token[0] == '.');
        if (number) operands.push_back(token);
        else operands.clear();
    }
    ASSERT_EQ(read.size(), places.size());
    EXPECT_EQ(canvas.content.find(" Tm\n"), canvas.content.rfind(" Tm\n")) << "one text object, one matrix";
    EXPECT_EQ(canvas.content.find("BT\n"), canvas.content.rfind("BT\n"));
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_NEAR(read[i].first, places[i].first, 0.00006) << "line " << i;
        EXPECT_NEAR(read[i].second, places[i].second, 0.00006) << "line " << i;
    }
}

TEST_F(PdfCanvasText, RightToLeftWordsWithMarksStandInSpansDrawnFromTheirLeftEdge)
{
    // Readers place a span where its first glyph is drawn and end it where its last one ends:
    // each pointed word is drawn from its leftmost letter (the last one written), then its glyphs
    // in order, and its text is its characters in the order the glyphs stand.
    fonts::JuceMeasurer measurer;
    fonts::FontSpec spec;
    spec.family = "DejaVu Sans";
    spec.sizePx = 20;
    // "shalom lekha": the second word's last letter has a mark, the first word's has none.
    const std::u16string words[] = {u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", u"\u05DC\u05B0\u05DA\u05B8"};
    const auto shaped = measurer.shapeWithSpec(words[0] + u" " + words[1], spec);
    PdfWriter writer(false);
    PdfResources resources(&writer);
    PdfCanvas canvas(&resources, 1056, 3);
    canvas.drawGlyphs(*shaped, 100, 200, kBlack, true);

    // The codes each span writes, in the order written.
    std::vector<std::string> spanCodes;
    std::vector<std::string> spanTexts;
    const std::string& content = canvas.content;
    for (std::size_t at = 0; (at = content.find("/Span <</ActualText <", at)) != std::string::npos;) {
        const std::size_t textStart = at + 21;
        spanTexts.push_back(content.substr(textStart, content.find('>', textStart) - textStart));
        const std::size_t end = content.find("EMC\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string codes;
        for (std::size_t line = content.find('\n', at) + 1; line < end; line = content.find('\n', line) + 1) {
            const std::string text = content.substr(line, content.find('\n', line) - line);
            if (!text.ends_with(" TJ")) continue;
            for (std::size_t open = 0; (open = text.find('<', open)) != std::string::npos; ++open)
                codes += text.substr(open + 1, text.find('>', open) - open - 1);
        }
        spanCodes.push_back(codes);
        at = end;
    }

    // The words' glyphs, split at the space; their codes as the canvas registered them.
    std::vector<std::vector<const fonts::ShapedGlyph*>> visualWords(1);
    for (const fonts::ShapedGlyph& glyph : shaped->glyphs) {
        ASSERT_TRUE(glyph.rightToLeft);
        if (glyph.isWhitespace()) visualWords.emplace_back();
        else visualWords.back().push_back(&glyph);
    }
    ASSERT_EQ(visualWords.size(), 2u);
    ASSERT_EQ(spanCodes.size(), 2u);
    const auto hex = [&](const fonts::ShapedGlyph& glyph) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const int code = resources.glyphCode(*shaped, glyph).code;
        return std::string{kHex[code >> 4], kHex[code & 0xF]};
    };
    for (std::size_t w = 0; w < 2; ++w) {
        const auto& glyphs = visualWords[w];
        const auto firstLetter = std::find_if(glyphs.begin(), glyphs.end(), [](const fonts::ShapedGlyph* g) { return g->advance != 0; });
        ASSERT_NE(firstLetter, glyphs.end());
        if (w == 0) {
            ASSERT_NE(firstLetter, glyphs.begin()) << "the leftmost letter has a mark drawn before it";
        }
        std::string expected = hex(**firstLetter);
        for (auto it = glyphs.begin(); it != glyphs.end(); ++it)
            if (it != firstLetter) expected += hex(**it);
        EXPECT_EQ(spanCodes[w], expected) << "word " << w;
        // The second word in the line is the first one written: the glyphs stand last character first.
        std::u16string reversed(words[1 - w].rbegin(), words[1 - w].rend());
        std::string utf16 = "FEFF";
        for (const char16_t unit : reversed) {
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(unit));
            utf16 += buffer;
        }
        EXPECT_EQ(spanTexts[w], utf16) << "word " << w;
    }

    // The same words without their marks, and left-to-right text with marks, stand in no span.
    PdfCanvas plain(&resources, 1056, 3);
    plain.drawGlyphs(*measurer.shapeWithSpec(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05DC\u05D9\u05DB\u05DD", spec), 100, 200, kBlack, true);
    plain.drawGlyphs(*measurer.shapeWithSpec(u"cafe\u0301 n\u0303", spec), 100, 220, kBlack, true);
    EXPECT_EQ(plain.content.find("/Span"), std::string::npos) << plain.content;
}

// The body of the writer's form object named `name` in the resource dictionary, or empty.
std::string formBody(const PdfWriter& writer, int resourcesNumber, const std::string& name)
{
    const std::string& dictionary = writer.body(resourcesNumber);
    const std::size_t at = dictionary.find("/" + name + " ");
    if (at == std::string::npos) return {};
    return writer.body(std::stoi(dictionary.substr(at + name.size() + 2)));
}

juce::Path moved(const juce::Path& path, float dx, float dy)
{
    juce::Path copy = path;
    copy.applyTransform(juce::AffineTransform::translation(dx, dy));
    return copy;
}

// A shape filled a second time anywhere in the export is placed as a form, in the colour and
// opacity set for it; the first fill, and shapes that differ in any number or in their rule,
// are written inline.
TEST(PdfCanvas, RepeatedShapesArePlacedForms)
{
    PdfWriter writer(false);
    PdfResources resources(&writer);
    PdfCanvas first(&resources, 1056, 3);
    first.fillPath(triangle(), kBlack);
    first.fillPath(moved(triangle(), 5.5f, 7), kBlack);
    first.fillPath(moved(triangle(), 20, 30), kHalfRed);
    PdfCanvas second(&resources, 1056, 3);
    second.fillPath(moved(triangle(), -1, 2), kBlack);
    second.fillPath(evenOddSquare(), kBlack);
    juce::Path wider = triangle();
    wider.applyTransform(juce::AffineTransform::scale(1.0001f, 1));
    second.fillPath(wider, kBlack);
    EXPECT_EQ(first.content, std::string(kStart) + "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf\n"
                                                   "0 0 0 rg\nq 1 0 0 1 5.5 7 cm /Fm1 Do Q\n"
                                                   "q /GA502 gs\n1 0 0 rg\nq 1 0 0 1 20 30 cm /Fm1 Do Q\nQ\n");
    EXPECT_EQ(second.content, std::string(kStart) + "0 0 0 rg\nq 1 0 0 1 -1 2 cm /Fm1 Do Q\n"
                                                    "0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\nf*\n"
                                                    "0 0 0 rg\n0 0 m\n10.001 0 l\n10.001 10 l\nh\nf\n");
    const int resourcesNumber = writer.newObject();
    resources.writeFonts(resourcesNumber);
    EXPECT_EQ(writer.body(resourcesNumber), "<< /ProcSet [/PDF /Text /ImageB /ImageC] /XObject << /Fm1 2 0 R >> "
                                            "/ExtGState << /GA502 << /Type /ExtGState /ca 0.502 /CA 0.502 >> >> >>");
    EXPECT_EQ(formBody(writer, resourcesNumber, "Fm1"),
              "<< /Length 25 /Type /XObject /Subtype /Form /BBox [-1 -1 11 11] >>\nstream\n"
              "0 0 m\n10 0 l\n10 10 l\nh\nf\n\nendstream");
}

// However many distinct shapes a document fills, the registry keeps a bounded number of them
// and of their bytes, and names a bounded number of forms; past that, paths are written inline.
TEST(PdfCanvas, ShapeRegistryIsBounded)
{
    const auto shapeOfWidth = [](std::size_t width, std::size_t points) {
        juce::Path p;
        p.startNewSubPath(0, 0);
        for (std::size_t i = 1; i < points; ++i) p.lineTo(static_cast<float>(width), static_cast<float>(i));
        p.closeSubPath();
        PathShape shape;
        EXPECT_TRUE(pathShapeOf(p, shape));
        return shape;
    };
    {
        PdfWriter writer(false);
        PdfResources resources(&writer);
        for (std::size_t i = 0; i < PdfResources::kMaxPathForms; ++i) {
            const PathShape shape = shapeOfWidth(i + 1, 3);
            ASSERT_NE(resources.pathForm(shape), nullptr);
            ASSERT_EQ(resources.pathForm(shape)->name, "Fm" + std::to_string(i + 1));
        }
        const PathShape beyond = shapeOfWidth(PdfResources::kMaxPathForms + 1, 3);
        ASSERT_NE(resources.pathForm(beyond), nullptr);
        EXPECT_EQ(resources.pathForm(beyond)->name, "");
        // The canvas writes such a shape inline every time.
        PdfCanvas canvas(&resources, 1056, 3);
        juce::Path path;
        path.startNewSubPath(0, 0);
        path.lineTo(static_cast<float>(PdfResources::kMaxPathForms + 1), 1);
        path.lineTo(static_cast<float>(PdfResources::kMaxPathForms + 1), 2);
        path.closeSubPath();
        canvas.fillPath(path, kBlack);
        EXPECT_EQ(canvas.content, std::string(kStart) + "0 0 0 rg\n0 0 m\n4097 1 l\n4097 2 l\nh\nf\n");
        // Forms are named up to the limit, and written only where a page places them.
        const int resourcesNumber = writer.newObject();
        resources.writeFonts(resourcesNumber);
        EXPECT_EQ(writer.objectCount(), 1);
    }
    for (const std::size_t points : {std::size_t{3}, kMaxShapeOperators - 1}) {
        PdfWriter writer(false);
        PdfResources resources(&writer);
        const std::size_t keyBytes = shapeOfWidth(1, points).key.size();
        const std::size_t room = std::min(PdfResources::kMaxPathShapes, PdfResources::kMaxPathShapeBytes / keyBytes);
        for (std::size_t i = 0; i < room; ++i) ASSERT_NE(resources.pathForm(shapeOfWidth(i + 1, points)), nullptr) << i;
        EXPECT_EQ(resources.pathForm(shapeOfWidth(room + 1, points)), nullptr) << points << " points";
        EXPECT_NE(resources.pathForm(shapeOfWidth(room, points)), nullptr) << "the shapes kept are still found";
    }
}

// A box's label clipped to the box: the clip is written only when some glyph's ink crosses the
// outline, and then as the fill and the clip in one path, at the box's corner as the origin
// when the crossing text is the first thing in the box, else as it is written without the wait.
TEST_F(PdfCanvasText, BoxClipIsWrittenOnlyForTextCrossingIt)
{
    fonts::JuceMeasurer measurer;
    const auto label = serif10(measurer, u"ab");
    const juce::Colour blue(0xFF0000FF);
    juce::Path box;
    box.addRoundedRectangle(100, 100, 118, 42, 10, 10);
    juce::Path ell;
    ell.startNewSubPath(100, 100);
    for (const juce::Point<float> p : {juce::Point<float>(218, 100), {218, 120}, {160, 120}, {160, 142}, {100, 142}})
        ell.lineTo(p);
    ell.closeSubPath();

    PdfWriter writer(false);
    PdfResources resources(&writer);
    const auto textAt = [&](std::vector<juce::Point<float>> places) {
        PdfCanvas canvas(&resources, 1056, 3);
        for (const juce::Point<float> p : places) canvas.drawGlyphs(*label, p.x, p.y, kBlack, true);
        return canvas.content.substr(std::string(kStart).size());
    };
    const juce::Point<float> inside{140, 125}, crossing{95, 125}, lower{140, 137}, below{140, 150};
    const auto paint = [&](const juce::Path& outline, std::vector<juce::Point<float>> places) {
        PdfCanvas canvas(&resources, 1056, 3);
        canvas.fillPath(outline, blue);
        canvas.save();
        canvas.clipPath(outline);
        for (const juce::Point<float> p : places) canvas.drawGlyphs(*label, p.x, p.y, kBlack, true);
        canvas.restore();
        return canvas.content.substr(std::string(kStart).size());
    };
    const std::string fill = "0 0 1 rg\n" + pdfPath(box);
    const std::string merged = "q\n" + fill + "W f\n";
    // The same box with its corner as the origin, and a place moved to that origin.
    juce::Path localBox;
    localBox.addRoundedRectangle(0, 0, 118, 42, 10, 10);
    const std::string local = "q 1 0 0 1 100 100 cm\n0 0 1 rg\n" + pdfPath(localBox) + "W f\n";
    const auto atCorner = [](juce::Point<float> p) { return p - juce::Point<float>(100, 100); };

    // The first box: its path inline.
    EXPECT_EQ(paint(box, {inside, lower}), fill + "f\nq\n" + textAt({inside, lower}) + "Q\n");
    // The box again: placed, and still without a clip.
    EXPECT_EQ(paint(box, {inside}), "0 0 1 rg\nq 1 0 0 1 100 100 cm /Fm1 Do Q\nq\n" + textAt({inside}) + "Q\n");
    // A line crossing the left side, at once (written from the box's corner, the next line of
    // the label too) or after one inside (which then goes on in the same text object behind
    // the clip), or a line below the box: the placement gives way to the one path.
    EXPECT_EQ(paint(box, {crossing}), local + textAt({atCorner(crossing)}) + "Q\n");
    EXPECT_EQ(paint(box, {crossing, lower}), local + textAt({atCorner(crossing), atCorner(lower)}) + "Q\n");
    EXPECT_EQ(paint(box, {inside, crossing}), merged + textAt({inside, crossing}) + "Q\n");
    EXPECT_EQ(paint(box, {inside, below}), merged + textAt({inside, below}) + "Q\n");
    // After boxes that needed their clip, one that needs none is placed again.
    EXPECT_EQ(paint(box, {inside}), "0 0 1 rg\nq 1 0 0 1 100 100 cm /Fm1 Do Q\nq\n" + textAt({inside}) + "Q\n");
    // An outline that is not convex always gets its clip.
    juce::Path localEll = ell;
    localEll.applyTransform(juce::AffineTransform::translation(-100, -100));
    EXPECT_EQ(paint(ell, {{110, 125}}),
              "q 1 0 0 1 100 100 cm\n0 0 1 rg\n" + pdfPath(localEll) + "W f\n" + textAt({{10, 25}}) + "Q\n");

    // The one form placed is written once; no other is named.
    const int resourcesNumber = writer.newObject();
    resources.writeFonts(resourcesNumber);
    EXPECT_NE(formBody(writer, resourcesNumber, "Fm1"), "");
    EXPECT_EQ(writer.body(resourcesNumber).find("/Fm2"), std::string::npos);
    int forms = 0;
    for (int n = 1; n <= writer.objectCount(); ++n) forms += writer.body(n).find("/Subtype /Form") != std::string::npos;
    EXPECT_EQ(forms, 1);
}

// Anything but text drawn in a box whose clip moved the origin to its corner moves it back
// first, so its own numbers stay the page's; the box's restore brings it back by itself.
TEST_F(PdfCanvasText, OriginMovedForALabelGoesBackBeforeAnythingElse)
{
    fonts::JuceMeasurer measurer;
    const auto label = serif10(measurer, u"ab");
    juce::Path box;
    box.addRoundedRectangle(100, 100, 118, 42, 10, 10);
    juce::Path line;
    line.startNewSubPath(90, 130);
    line.lineTo(230, 130);

    PdfWriter writer(false);
    PdfResources resources(&writer);
    struct Case {
        const char* name;
        std::function<void(PdfCanvas&)> then;
        std::string expected; // what the operation writes, after the origin went back if it had to
    };
    const Case cases[] = {
        {"nothing more", [](PdfCanvas&) {}, ""},
        {"a stroke", [&](PdfCanvas& c) { c.strokePath(line, 2, kBlack, {}, false); },
         "1 0 0 1 -100 -100 cm\nq\n2 w 0 J 0 j\n0 0 0 RG\n" + pdfPath(line) + "S\nQ\n"},
        {"a fill", [](PdfCanvas& c) { c.fillRect({120, 110, 5, 5}, kBlack); },
         "1 0 0 1 -100 -100 cm\n0 0 0 rg\n120 110 5 5 re f\n"},
        {"a save", [](PdfCanvas& c) { c.save(); c.restore(); }, "1 0 0 1 -100 -100 cm\nq\nQ\n"},
        {"a transform", [](PdfCanvas& c) { c.concatTransform(juce::AffineTransform::translation(1, 2)); },
         "1 0 0 1 -100 -100 cm\n1 0 0 1 1 2 cm\n"},
        {"a clip", [](PdfCanvas& c) { c.clipRect({100, 100, 50, 50}); }, "1 0 0 1 -100 -100 cm\n100 100 50 50 re W n\n"},
    };
    for (const Case& c : cases) {
        PdfCanvas canvas(&resources, 1056, 3);
        canvas.fillPath(box, juce::Colour(0xFF0000FF));
        canvas.save();
        canvas.clipPath(box);
        canvas.drawGlyphs(*label, 95, 125, kBlack, true);
        const std::size_t labelEnd = canvas.content.size();
        c.then(canvas);
        EXPECT_EQ(canvas.content.substr(labelEnd), c.expected) << c.name;
        canvas.restore();
        const std::size_t after = canvas.content.size();
        canvas.drawGlyphs(*label, 300, 300, kBlack, true);
        EXPECT_NE(canvas.content.find("1 0 0 -1 300 300 Tm\n", after), std::string::npos)
            << c.name << ": text after the box stands at the page's own numbers";
        EXPECT_EQ(canvas.content.find("cm", after), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace nolvar::render::detail
