// Page decoration end to end: small documents converted to PNG by the built binary, read back
// and probed pixel by pixel (paragraph shading and borders, tables, watermarks, page borders,
// equations).
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/HermeticFonts.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

// A4 of whole pixels (794 x 1122) with one-inch margins.
std::string document(const std::string& members, const std::string& body)
{
    return R"({"version": 1, "sections": [{"id": "sec1", "page": {"w": 11910, "h": 16830}}])" +
           (members.empty() ? std::string() : ", " + members) + R"(, "body": [)" + body + "]}";
}

std::string paragraph(const std::string& id, const std::string& props = {}, const std::string& runs = R"({"t": "text", "text": "Hola"})")
{
    return R"({"t": "p", "id": ")" + id + R"(", "sec": "sec1")" + (props.empty() ? "" : ", " + props) +
           R"(, "runs": [)" + runs + "]}";
}

// A table of 3 x 3 cells of 100 x 40 px without paragraphs; `cell` is each cell's JSON.
std::string table(const std::string& props, const std::function<std::string(int row)>& cell)
{
    std::string rows;
    for (int r = 0; r < 3; ++r) {
        const std::string c = cell(r);
        rows += std::string(r ? ", " : "") + R"({"height": 600, "cells": [)" + c + ", " + c + ", " + c + "]}";
    }
    return R"({"t": "table", "id": "t1", "sec": "sec1", "cols": [1500, 1500, 1500])" +
           (props.empty() ? std::string() : ", \"props\": " + props) + R"(, "rows": [)" + rows + "]}";
}

bool near(juce::Colour c, juce::uint32 rgb, int tolerance)
{
    const juce::Colour want(0xff000000u | rgb);
    return std::abs(c.getRed() - want.getRed()) <= tolerance && std::abs(c.getGreen() - want.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - want.getBlue()) <= tolerance;
}

// The page's last column may be partly covered (a page 793.99 px wide on 794 pixels): pixels
// not wholly covered count as white.
bool white(juce::Colour c) { return c.getAlpha() < 255 || near(c, 0xFFFFFF, 0); }
bool darkerThanGrey(juce::Colour c) { return c.getRed() < 128 && c.getGreen() < 128 && c.getBlue() < 128; }

// Pixels of `image` within `tolerance` of the colour.
struct Found {
    int count = 0;
    juce::Rectangle<int> bounds;
    double meanYLeft = 0, meanYRight = 0; // of the left and right thirds of the bounds
};

Found find(const juce::Image& image, juce::uint32 rgb, int tolerance, juce::Rectangle<int> area = {0, 0, 1 << 20, 1 << 20})
{
    Found f;
    area = area.getIntersection(image.getBounds());
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near(image.getPixelAt(x, y), rgb, tolerance)) {
                ++f.count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (!f.count) return f;
    f.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    double sumL = 0, sumR = 0;
    int nL = 0, nR = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (near(image.getPixelAt(x, y), rgb, tolerance)) {
                if (x < x0 + f.bounds.getWidth() / 3) sumL += y, ++nL;
                if (x > x1 - f.bounds.getWidth() / 3) sumR += y, ++nR;
            }
    f.meanYLeft = nL ? sumL / nL : 0;
    f.meanYRight = nR ? sumR / nR : 0;
    return f;
}

// The longest run of pixels of exactly the colour along any row.
int longestRow(const juce::Image& image, juce::uint32 rgb)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        int run = 0;
        for (int x = 0; x < image.getWidth(); ++x) {
            run = near(image.getPixelAt(x, y), rgb, 0) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

class DecorationPng : public ::testing::Test {
protected:
    // Converts the document to PNG (page 1) and reads the image back.
    juce::Image convert(const std::string& json, std::vector<std::string> extra = {})
    {
        writeFile(dir / "doc.json", json);
        std::vector<std::string> args = {"convert", "doc.json", "out.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = runCli(args, {hermeticFontEnv()}, dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return juce::ImageFileFormat::loadFrom(juce::File(dir.file("out.png")));
    }
    ScratchFolder dir;
};

TEST_F(DecorationPng, ShadedParagraphWithADoubleBorder)
{
    const juce::Image image = convert(document("", paragraph("p1", R"("para": {"shading": "#FFF2CC", "borders": {
        "top": {"style": "double", "sz": 36}, "left": {"style": "double", "sz": 36},
        "bottom": {"style": "double", "sz": 36}, "right": {"style": "double", "sz": 36}}})")));
    ASSERT_TRUE(image.isValid());
    // Across the right border, in the middle of the box, from the outside in: ink 2 px,
    // shading 2 px, ink 2 px, then shading: the border is drawn over the shading.
    const Found shading = find(image, 0xFFF2CC, 0);
    ASSERT_GT(shading.count, 1000);
    const int y = shading.bounds.getCentreY();
    int x = image.getWidth() - 1;
    while (x > 0 && white(image.getPixelAt(x, y))) --x;
    ASSERT_GT(x, 500);
    std::string across;
    for (int i = 0; i < 8; ++i) {
        const juce::Colour c = image.getPixelAt(x - i, y);
        across += near(c, 0x201F1E, 0) ? 'I' : near(c, 0xFFF2CC, 0) ? 's' : '?';
    }
    EXPECT_EQ(across, "IIssIIss") << "from x " << x;
    // The same from the top edge down, through the box's middle column.
    const int cx = shading.bounds.getCentreX();
    int top = 0;
    while (top < image.getHeight() && white(image.getPixelAt(cx, top))) ++top;
    std::string down;
    for (int i = 0; i < 8; ++i) {
        const juce::Colour c = image.getPixelAt(cx, top + i);
        down += near(c, 0x201F1E, 0) ? 'I' : near(c, 0xFFF2CC, 0) ? 's' : '?';
    }
    EXPECT_EQ(down, "IIssIIss") << "from y " << top;
    if (haveTool("convert")) {
        // ImageMagick reads the same pixel (with its alpha, opaque).
        EXPECT_EQ(commandOutput("convert " + shellQuote(dir / "out.png") + " -format '%[hex:p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}]' info:"),
                  "201F1EFF");
    }
}

TEST_F(DecorationPng, BandedRowsKeepTheirSharedBordersWhole)
{
    const std::string bordered = R"({"borders": {"top": {"sz": 12}, "left": {"sz": 12}, "bottom": {"sz": 12}, "right": {"sz": 12}}})";
    const juce::Image image = convert(document("", table("", [&](int r) {
        return r == 1 ? bordered.substr(0, bordered.size() - 1) + R"(, "shading": "#DDEBF7"})" : bordered;
    })), {"--scale", "4"});
    ASSERT_TRUE(image.isValid());
    const Found fill = find(image, 0xDDEBF7, 0);
    ASSERT_GT(fill.count, 1000);
    // A column through the first cell: four dark bands (top, two shared edges, bottom), each
    // the whole 2 px (8 device pixels), the shared ones not halved by the fill below them.
    const int x = fill.bounds.getX() + fill.bounds.getWidth() / 6;
    std::vector<int> bands;
    int run = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        if (darkerThanGrey(image.getPixelAt(x, y))) {
            ++run;
        } else if (run) {
            bands.push_back(run);
            run = 0;
        }
    }
    ASSERT_EQ(bands.size(), 4u);
    for (int band : bands) EXPECT_GE(band, 7);
}

TEST_F(DecorationPng, TableGridLines)
{
    const juce::Image grid = convert(document("", table("", [](int) { return std::string("{}"); })));
    ASSERT_TRUE(grid.isValid());
    // 1 px lines of the grid colour on whole pixels: nothing else is drawn.
    const Found lines = find(grid, 0xA6A6A6, 0);
    EXPECT_GE(lines.count, 4 * 301 + 4 * 121 - 16);
    int other = 0;
    for (int y = 0; y < grid.getHeight(); ++y)
        for (int x = 0; x < grid.getWidth(); ++x) {
            const juce::Colour c = grid.getPixelAt(x, y);
            other += !white(c) && !near(c, 0xA6A6A6, 0);
        }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(lines.bounds, juce::Rectangle<int>(96, 96, 301, 121));

    const juce::Image none = convert(document("", table(R"({"borders": "none"})", [](int) { return std::string("{}"); })));
    ASSERT_TRUE(none.isValid());
    int drawn = 0;
    for (int y = 0; y < none.getHeight(); ++y)
        for (int x = 0; x < none.getWidth(); ++x) drawn += !white(none.getPixelAt(x, y));
    EXPECT_EQ(drawn, 0);
}

TEST_F(DecorationPng, Watermarks)
{
    // 0xC8C6C4 at alpha 102 over white.
    const juce::Image diagonal = convert(document(R"("watermark": {"text": "BORRADOR"})", paragraph("p1")));
    ASSERT_TRUE(diagonal.isValid());
    // Below the body's one line of text, whose anti-aliased edges hold greys of every shade.
    const Found mark = find(diagonal, 0xE9E8E7, 2, {0, 160, 794, 900});
    EXPECT_GT(mark.count, 3000);
    EXPECT_GT(mark.bounds.getHeight(), 200); // rotated
    EXPECT_GT(mark.meanYLeft, mark.meanYRight + 100); // rising from left to right
    EXPECT_NEAR(mark.bounds.getCentreX(), 397, 12);
    EXPECT_NEAR(mark.bounds.getCentreY(), 561, 12);

    const juce::Image flat = convert(document(R"("watermark": {"text": "X", "diagonal": false, "opacity": 7})", paragraph("p1")));
    ASSERT_TRUE(flat.isValid());
    const Found x = find(flat, 0xC8C6C4, 0, {0, 160, 794, 900});
    EXPECT_GT(x.count, 500);
    EXPECT_LT(x.bounds.getHeight(), 110);
    EXPECT_NEAR(x.bounds.getCentreX(), 397, 6);

    // A 2000 x 1000 picture is drawn 555.6 px wide, centred: 119.2 to 674.8.
    std::filesystem::create_directories(dir / "media");
    {
        juce::Image blue(juce::Image::RGB, 2000, 1000, false);
        blue.clear(blue.getBounds(), juce::Colour(0xff0000ffu));
        juce::File file(dir.file("media/w.png"));
        juce::FileOutputStream out(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(blue, out));
    }
    const juce::Image picture = convert(document(R"("media": {"w": {"file": "media/w.png", "mime": "image/png"}},
        "watermark": {"rid": "w", "diagonal": false, "opacity": 1})", paragraph("p1", "", "")));
    ASSERT_TRUE(picture.isValid());
    const Found drawn = find(picture, 0x0000FF, 0);
    EXPECT_EQ(drawn.bounds.getX(), 120);
    EXPECT_EQ(drawn.bounds.getRight(), 674);
    EXPECT_NEAR(drawn.bounds.getHeight(), 278, 2);
    EXPECT_NEAR(drawn.bounds.getCentreY(), 561, 1);
}

TEST_F(DecorationPng, PageBorders)
{
    struct Case {
        const char* json;
        std::string top;  // down from y 22 at x 400
        std::string left; // across from x 22 at y 500
    };
    // 'k' black, 'w' white, 'l' light grey.
    const std::vector<Case> cases = {
        {R"({"style": "solid"})", "wwkwwwwwww", "wwkwwwwwww"},
        {R"({"style": "double", "width": 6})", "wwkkwwkkww", "wwkkwwkkww"},
        {R"({"style": "groove", "width": 4})", "wwkkllwwww", "wwkkllwwww"},
    };
    for (const Case& c : cases) {
        const juce::Image image = convert(document(std::string(R"("pageBorder": )") + c.json, paragraph("p1", "", "")));
        ASSERT_TRUE(image.isValid()) << c.json;
        const auto code = [](juce::Colour p) {
            return near(p, 0x000000, 0) ? 'k' : near(p, 0xFFFFFF, 0) ? 'w' : near(p, 0x808080, 1) ? 'l' : '?';
        };
        std::string top, left;
        for (int i = 0; i < 10; ++i) {
            top += code(image.getPixelAt(400, 22 + i));
            left += code(image.getPixelAt(22 + i, 500));
        }
        EXPECT_EQ(top, c.top) << c.json;
        EXPECT_EQ(left, c.left) << c.json;
    }
    // The solid border's other sides, 24 px in from the right and bottom edges.
    const juce::Image solid = convert(document(R"("pageBorder": {"style": "solid"})", paragraph("p1", "", "")));
    EXPECT_EQ(solid.getPixelAt(769, 500).getARGB(), 0xFF000000u);
    EXPECT_EQ(solid.getPixelAt(770, 500).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(solid.getPixelAt(400, 1097).getARGB(), 0xFF000000u);
    EXPECT_EQ(solid.getPixelAt(400, 1096).getARGB(), 0xFFFFFFFFu);
}

TEST_F(DecorationPng, EquationBarsInTheEquationsColour)
{
    const std::string math = R"({"t": "math", "src": "(a+b)/c"})";
    const std::string red = R"({"t": "math", "src": "(a+b)/c", "char": {"color": "#FF0000"}})";
    const juce::Image ink = convert(document("", paragraph("p1", "", math)), {"--scale", "4"});
    ASSERT_TRUE(ink.isValid());
    // The fraction bar: a long row of ink, at least as wide as "a+b" at 4 device px per px.
    EXPECT_GE(longestRow(ink, 0x201F1E), 60);

    const juce::Image redImage = convert(document("", paragraph("p1", "", red)), {"--scale", "4"});
    ASSERT_TRUE(redImage.isValid());
    EXPECT_GE(longestRow(redImage, 0xFF0000), 60);
    EXPECT_GT(find(redImage, 0xFF0000, 0).count, longestRow(redImage, 0xFF0000) * 3); // glyphs too
    EXPECT_EQ(find(redImage, 0x201F1E, 0).count, 0);
}

} // namespace
} // namespace nolvar::test
