// The watermark, the page border and spelling squiggles on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Json.h"
#include "core/Unicode.h"
#include "render/PagePainter.h"
#include "render/tests/RenderFixtures.h"
#include "testing/ChildProcess.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

// What the page drew after its own fill, with the body's clip left out.
std::vector<std::string> afterPageFill(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    bool filled = false;
    for (const std::string& line : canvas.lines) {
        if (!filled) {
            filled = line.rfind("fillRect 0 0 ", 0) == 0;
            continue;
        }
        if (line != "clipRect 0 96 793.7 930.5") out.push_back(line);
    }
    return out;
}

// Drops the body band's empty save/restore pair and the page's last restore.
std::vector<std::string> decoration(const RecordingCanvas& canvas)
{
    std::vector<std::string> lines = afterPageFill(canvas);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "save" && lines[i + 1] == "restore") {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    if (!lines.empty() && lines.back() == "restore") lines.pop_back();
    return lines;
}

model::Document withJson(const char* member, const char* json)
{
    model::Document document;
    core::Json value = core::Json::parse(json).take();
    if (std::string_view(member) == "watermark") document.watermark = value;
    else document.pageBorder = value;
    return document;
}

class WatermarkTest : public HermeticFonts {};

TEST_F(WatermarkTest, TextIsBoldCentredAndRotated)
{
    const layout::Page page = a4Page();
    fonts::JuceMeasurer measurer;
    // Where a bold run of `size` px is drawn so that it is centred on the page.
    const auto centredAt = [&](std::u16string text, double size) {
        fonts::FontSpec spec;
        spec.family = measurer.resolveFamily("Aptos");
        spec.sizePx = size;
        spec.bold = true;
        const double width = measurer.shapeWithSpec(text, spec)->width;
        const layout::FontMetrics m = measurer.specMetrics(spec);
        return num(static_cast<float>(page.width * 0.5) - static_cast<float>(width * 0.5)) + " " +
               num(static_cast<float>(page.height * 0.5) + static_cast<float>((m.ascent - m.descent) * 0.5));
    };
    const std::string rotation = "transform 0.82 0.57 -250.15 -0.57 0.82 329.12";

    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"defaults on A4: 99 px, alpha 102", R"({"text": "BORRADOR"})",
         {"save", rotation, "glyphs \"BORRADOR\" " + centredAt(u"BORRADOR", 99) + " #66C8C6C4 visible", "restore"}},
        {"horizontal and opaque", R"({"text": "X", "diagonal": false, "opacity": 7})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 99) + " #FFC8C6C4 visible", "restore"}},
        {"a string opacity is opaque; a non-bool diagonal keeps it", R"({"text": "X", "opacity": "0.5", "diagonal": 0})",
         {"save", rotation, "glyphs \"X\" " + centredAt(u"X", 99) + " #FFC8C6C4 visible", "restore"}},
        {"null opacity is the default", R"({"text": "X", "opacity": null, "diagonal": false})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 99) + " #66C8C6C4 visible", "restore"}},
        {"half opacity, own size and colour", R"({"text": "X", "opacity": 0.5, "size": 40, "color": "#FF0000", "diagonal": false})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 40) + " #80FF0000 visible", "restore"}},
        {"negative opacity is clear", R"({"text": "X", "opacity": -3, "diagonal": false})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 99) + " #00C8C6C4 visible", "restore"}},
        {"sizes not above 0 or not finite are the default", R"({"text": "X", "size": -4, "diagonal": false})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 99) + " #66C8C6C4 visible", "restore"}},
        {"infinite size", R"({"text": "X", "size": 1e999, "diagonal": false})",
         {"save", "glyphs \"X\" " + centredAt(u"X", 99) + " #66C8C6C4 visible", "restore"}},
        {"a picture without a resolver: nothing, not the text", R"({"text": "X", "rid": "w.png"})",
         {"save", rotation, "restore"}},
        {"empty", R"({"text": "", "rid": ""})", {}},
        {"not an object", R"(["text"])", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoration(record(withJson("watermark", c.json), page)), c.calls) << c.name;
}

TEST_F(WatermarkTest, PicturesAreCentredAndNeverEnlarged)
{
    struct Case {
        int w, h;
        const char* json;
        std::string image;
    };
    const std::vector<Case> cases = {
        {2000, 1000, R"({"rid": "w.png", "diagonal": false})", "image 119.05 422.35 555.59 277.8 0.4 media/w.png"},
        {100, 100, R"({"rid": "w.png", "diagonal": false, "opacity": 1})", "image 346.85 511.25 100 100 1 media/w.png"},
        {400, 4000, R"({"rid": "w.png", "diagonal": false})", "image 357.56 168.38 78.57 785.75 0.4 media/w.png"},
    };
    for (const Case& c : cases) {
        model::Document document = withJson("watermark", c.json);
        model::MediaItem item;
        item.file = "media/w.png";
        document.media.insert_or_assign("w.png", item);
        const juce::Image image(juce::Image::ARGB, c.w, c.h, true);
        const render::ImageResolver resolver = [&](const std::string& name) {
            return name == "w.png" ? &image : nullptr;
        };
        EXPECT_EQ(decoration(record(document, a4Page(), {}, resolver)),
                  (std::vector<std::string>{"save", c.image, "restore"}))
            << c.w << " x " << c.h;
    }
}

class PageBorderTest : public HermeticFonts {};

TEST_F(PageBorderTest, SidesClampsAndStyles)
{
    struct Case {
        const char* json;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {R"({"style": "solid"})",
         {"fillRect 24 24 745.7 1 #FF000000", "fillRect 24 1097.5 745.7 1 #FF000000", "fillRect 24 24 1 1074.5 #FF000000",
          "fillRect 768.7 24 1 1074.5 #FF000000"}},
        {R"({"style": "inset", "width": 0, "space": 0, "color": "#FF0000"})",
         {"fillRect 24 24 745.7 1 #FFFF0000", "fillRect 24 1097.5 745.7 1 #FFFF0000", "fillRect 24 24 1 1074.5 #FFFF0000",
          "fillRect 768.7 24 1 1074.5 #FFFF0000"}},
        {R"({"style": "dotted", "width": 0.2, "space": -5})",
         {"stroke 0 0.25 793.7 0 0.5 #FF000000 dashes=0.5,0.5", "stroke 0 1122.25 793.7 0 0.5 #FF000000 dashes=0.5,0.5",
          "stroke 0.25 0 0 1122.5 0.5 #FF000000 dashes=0.5,0.5", "stroke 793.45 0 0 1122.5 0.5 #FF000000 dashes=0.5,0.5"}},
        // Infinite: the default 1 px, not a rectangle without end.
        {R"({"style": "dotted", "width": 1e999})",
         {"stroke 24 24.5 745.7 0 1 #FF000000 dashes=1,1", "stroke 24 1098 745.7 0 1 #FF000000 dashes=1,1",
          "stroke 24.5 24 0 1074.5 1 #FF000000 dashes=1,1", "stroke 769.2 24 0 1074.5 1 #FF000000 dashes=1,1"}},
        // At most half the smaller page side.
        {R"({"style": "solid", "width": 5000, "space": 10})",
         {"fillRect 10 10 773.7 396.85 #FF000000", "fillRect 10 715.65 773.7 396.85 #FF000000",
          "fillRect 10 10 396.85 1102.5 #FF000000", "fillRect 386.85 10 396.85 1102.5 #FF000000"}},
        {R"({"style": "double", "width": 6})",
         {"fillRect 24 24 745.7 2 #FF000000", "fillRect 24 28 745.7 2 #FF000000", "fillRect 24 1092.5 745.7 2 #FF000000",
          "fillRect 24 1096.5 745.7 2 #FF000000", "fillRect 24 24 2 1074.5 #FF000000", "fillRect 28 24 2 1074.5 #FF000000",
          "fillRect 763.7 24 2 1074.5 #FF000000", "fillRect 767.7 24 2 1074.5 #FF000000"}},
        {R"({"style": "groove", "width": 4, "space": 10})",
         {"fillRect 10 10 773.7 2 #FF000000", "fillRect 10 12 773.7 2 #FF7F7F7F", "fillRect 10 1108.5 773.7 2 #FF000000",
          "fillRect 10 1110.5 773.7 2 #FF7F7F7F", "fillRect 10 10 2 1102.5 #FF000000", "fillRect 12 10 2 1102.5 #FF7F7F7F",
          "fillRect 779.7 10 2 1102.5 #FF000000", "fillRect 781.7 10 2 1102.5 #FF7F7F7F"}},
        {R"({"style": "solid", "space": 400})", {}}, // no room left on the page
        {R"({"style": "none", "width": 3})", {}},
        {R"({"style": "hidden"})", {}},
        {R"({"width": 3})", {}},
        {R"("solid")", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoration(record(withJson("pageBorder", c.json), a4Page())), c.calls) << c.json;
}

class SquiggleTest : public HermeticFonts {};

TEST_F(SquiggleTest, WavesUnderRectanglesOfThisPageOnly)
{
    const auto rect = [](int page, double x, double y, double w, double h) {
        return render::MisspellingRect{page, x, y, w, h};
    };
    const std::vector<std::string> twoPeriods = {"save", "clipRect 100 200 10 13", "stroke 100 209.4 12 3.6 1 #FFE51400",
                                                 "restore"};
    struct Case {
        const char* name;
        std::vector<render::MisspellingRect> given;
        std::vector<render::MisspellingRect> provided;
        bool printing;
        std::vector<std::string> calls;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"10 px: two periods, the second clipped", {rect(1, 100, 200, 10, 12)}, {}, false, twoPeriods},
        {"another page's entries are ignored", {rect(2, 100, 200, 10, 12)}, {rect(3, 1, 1, 10, 10), rect(1, 100, 200, 10, 12)},
         false, twoPeriods},
        {"given before provided", {rect(1, 100, 200, 6, 12)}, {rect(1, 300, 200, 6, 12)}, false,
         {"save", "clipRect 100 200 6 13", "stroke 100 209.4 6 3.6 1 #FFE51400", "restore", "save",
          "clipRect 300 200 6 13", "stroke 300 209.4 6 3.6 1 #FFE51400", "restore"}},
        {"not when printing", {rect(1, 100, 200, 10, 12)}, {}, true, {}},
        {"empty and non-finite rectangles", {rect(1, 100, 200, 0, 12), rect(1, 100, 200, 10, -1), rect(1, inf, 200, 10, 12)},
         {}, false, {}},
        {"at x 3e8: off the page, nothing", {rect(1, 3e8, 200, 50, 12)}, {}, false, {}},
        {"10^6 wide: only the periods over the page", {rect(1, 100, 200, 1e6, 12)}, {}, false,
         {"save", "clipRect 100 200 1000000 13", "stroke 100 209.4 696 3.6 1 #FFE51400", "restore"}},
        {"starting left of the page", {rect(1, -1000, 200, 1100, 12)}, {}, false,
         {"save", "clipRect -1000 200 1100 13", "stroke -4 209.4 108 3.6 1 #FFE51400", "restore"}},
    };
    for (const Case& c : cases) {
        render::PaintOptions options;
        options.printing = c.printing;
        options.misspellings = c.given;
        const auto provided = c.provided;
        int asked = 0;
        if (!provided.empty())
            options.misspellingProvider = [&asked, provided](int page) {
                ++asked;
                EXPECT_EQ(page, 1);
                return provided;
            };
        EXPECT_EQ(decoration(record({}, a4Page(), options)), c.calls) << c.name;
        if (!provided.empty()) {
            EXPECT_EQ(asked, c.printing ? 0 : 1) << c.name;
        }
    }
}

class HostileDecorationTest : public HermeticFonts {};

TEST_F(HostileDecorationTest, PageImagesEndWithinBounds)
{
    struct Case {
        const char* name;
        model::Document document;
        render::PaintOptions options;
    };
    render::PaintOptions far;
    far.misspellings = {{1, 3e8, 200, 50, 12}, {1, 100, 300, 1e15, 12}, {1, -1e15, 400, 2e15, 12},
                        {1, -1e30, 500, 2e30, 12}, {1, -1e300, 500, 1e300, 12}, {1, -3e38, 600, 6e38, 12}};
    far.misspellingProvider = [](int page) {
        return std::vector<render::MisspellingRect>(20000, render::MisspellingRect{page, 2e8, 100, 1e9, 10});
    };
    const std::vector<Case> cases = {
        {"squiggles far off and huge", {}, far},
        {"dotted page border 1e999 wide", withJson("pageBorder", R"({"style": "dotted", "width": 1e999, "space": 1})"), {}},
        {"dashed page border 1e300 wide", withJson("pageBorder", R"({"style": "dashed", "width": 1e300, "space": 1e-300})"), {}},
        {"watermark 1e300 px", withJson("watermark", R"({"text": "BORRADOR", "size": 1e300})"), {}},
        {"watermark 1e6 px", withJson("watermark", R"({"text": "BORRADOR", "size": 1e6})"), {}},
    };
    for (const Case& c : cases)
        expectBounded(c.name, [&] {
            return render::renderPageImage(c.document, a4Page(), 1.0, c.options).isValid();
        });
}

} // namespace
} // namespace nolvar::test
