// Page images: sizes and ceilings, pixels of what the renderer paints through the graphics
// canvas, the image cache, and hostile pages ending in an image or a refusal within bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/WorkBudget.h"
#include "core/Json.h"
#include "render/GraphicsCanvas.h"
#include "render/PagePainter.h"
#include "render/tests/RenderFixtures.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"
#include "testing/HermeticFonts.h"
#include "testing/PngBytes.h"
#include "testing/WmfBytes.h"

namespace nolvar::test {
namespace {

using render::renderPageImage;

// Pixels within `tolerance` of the colour (per channel, alpha ignored) inside the rectangle.
int countColour(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 rgb, int tolerance = 0)
{
    area = area.getIntersection(image.getBounds());
    const juce::Colour want(0xff000000u | rgb);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - want.getRed()) <= tolerance && std::abs(c.getGreen() - want.getGreen()) <= tolerance &&
                std::abs(c.getBlue() - want.getBlue()) <= tolerance && c.getAlpha() == 255)
                ++count;
        }
    return count;
}

model::CharFormat big(auto change)
{
    model::CharFormat format;
    format.font = "Nolvar Test Sans";
    format.size = 28;
    change(format);
    return format;
}

juce::Image paintLine(const model::CharFormat& format, const model::Document& document = {})
{
    layout::Page page = a4Page();
    page.body = {blockOf({lineAt(100, {textFragment(u"Hola", 0, format)}, 40)})};
    render::PaintOptions options;
    options.printing = true;
    return renderPageImage(document, page, 1.0, options);
}

const juce::Rectangle<int> kRunBox{96, 100, 120, 60};

class PageImageTest : public HermeticFonts {};

TEST_F(PageImageTest, SizesRoundUpAndCeilingsRefuse)
{
    struct Case {
        double width, height, scale;
        int w, h; // 0 x 0: a null image
    };
    const std::vector<Case> cases = {
        {793.7, 1122.5, 1, 794, 1123},
        {793.7, 1122.5, 0.1, 80, 113},
        {793.7, 1122.52, 2, 1588, 2246}, // A4 is 1122.52 px high
        {5, 5, 0.1, 1, 1},
        {0, -3, 1, 1, 1},
        {793.7, 1122.5, 0, 0, 0},
        {793.7, 1122.5, -1, 0, 0},
        {793.7, 1122.5, std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {65535, 10, 1, 65535, 10},
        {65536, 10, 1, 0, 0},            // past a side
        {40000, 40000, 1, 0, 0},         // past 2^30 pixels
        {2e9 / 15, 1122.5, 1, 0, 0},     // a page 2e9 twips wide
        {std::numeric_limits<double>::infinity(), 10, 1, 0, 0},
    };
    for (const Case& c : cases) {
        layout::Page page;
        page.width = c.width;
        page.height = c.height;
        const juce::Image image = renderPageImage({}, page, c.scale, {});
        EXPECT_EQ(image.getWidth(), c.w) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_EQ(image.getHeight(), c.h) << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST_F(PageImageTest, PixelProbes)
{
    model::Document coloured;
    coloured.pageColor = core::Json("#fff2cc");
    const juce::Image page = paintLine(big([](auto&) {}), coloured);
    EXPECT_EQ(page.getPixelAt(5, 5).getARGB(), 0xFFFFF2CCu);
    EXPECT_EQ(paintLine(big([](auto&) {})).getPixelAt(5, 5).getARGB(), 0xFFFFFFFFu);

    struct Case {
        const char* name;
        model::CharFormat format;
        juce::uint32 present; // at least 20 pixels of it
        juce::uint32 absent;  // none of it
    };
    const std::vector<Case> cases = {
        {"ink", big([](auto&) {}), 0x201F1E, 0x0563C1},
        {"auto link", big([](auto& f) { f.link = "https://x"; }), 0x0563C1, 0x201F1E},
        {"insertion by Ana", big([](auto& f) { f.inserted = true; f.changeAuthor = "Ana"; }), 0xB9770E, 0x201F1E},
        {"highlight", big([](auto& f) { f.highlight = "yellow"; }), 0xFFFF00, 0x0563C1},
        {"explicit colour", big([](auto& f) { f.color = "#00AA00"; }), 0x00AA00, 0x201F1E},
    };
    for (const Case& c : cases) {
        const juce::Image image = paintLine(c.format);
        EXPECT_GE(countColour(image, kRunBox, c.present), 20) << c.name;
        EXPECT_EQ(countColour(image, kRunBox, c.absent), 0) << c.name;
    }
    // The link's underline is a solid row below the baseline (140).
    const juce::Image link = paintLine(big([](auto& f) { f.link = "https://x"; }));
    EXPECT_GE(countColour(link, {96, 142, 60, 4}, 0x0563C1), 60);

    // A deletion is never printed.
    const juce::Image deleted = paintLine(big([](auto& f) { f.deleted = true; }));
    EXPECT_EQ(countColour(deleted, kRunBox, 0xFFFFFF), kRunBox.getWidth() * kRunBox.getHeight());

    // A red-to-blue gradient: red at the top of the glyphs, blue at the bottom, no ink.
    model::CharFormat gradient = big([](auto&) {});
    gradient.effect = core::Json::parse(R"j({"gradient": ["#ff0000", "#0000ff"]})j").take();
    const juce::Image graded = paintLine(gradient);
    EXPECT_EQ(countColour(graded, kRunBox, 0x201F1E, 8), 0);
    int reddish = 0, bluish = 0;
    for (int y = kRunBox.getY(); y < kRunBox.getBottom(); ++y)
        for (int x = kRunBox.getX(); x < kRunBox.getRight(); ++x) {
            const juce::Colour c = graded.getPixelAt(x, y);
            if (c.getAlpha() == 255 && c.getRed() > 200 && c.getBlue() < 120 && c.getGreen() < 60) reddish += y < 125;
            if (c.getAlpha() == 255 && c.getBlue() > 150 && c.getRed() < 120 && c.getGreen() < 60) bluish += y > 125;
        }
    EXPECT_GT(reddish, 5);
    EXPECT_GT(bluish, 5);
}

TEST_F(PageImageTest, DiagramsMissingImagesAndDropCaps)
{
    layout::Page page = a4Page();
    layout::DiagramShape box;
    box.x = 0;
    box.y = 0;
    box.width = 120;
    box.height = 60;
    layout::DiagramShape arrow = box;
    arrow.kind = layout::kDiagramArrow;
    arrow.x = 140;
    arrow.height = 40;
    page.diagrams = {layout::PlacedDiagram{
        "d", 0, 300, 0, 0, std::make_shared<const std::vector<layout::DiagramShape>>(std::vector{box, arrow})}};
    layout::LineFragment missing;
    missing.kind = layout::FragmentKind::Image;
    missing.mediaId = "gone";
    missing.width = 100;
    missing.height = 50;

    // A three-line drop cap under a right-aligned line: the cap hangs from its first line.
    layout::LineFragment cap = textFragment(u"D", 0, big([](auto& f) { f.size = 60; }));
    cap.kind = layout::FragmentKind::DropCap;
    cap.dropCapAscent = 62;
    page.body = {blockOf({lineAt(500, {textFragment(u"Hola", 480, big([](auto&) {}))}, 40)}),
                 blockOf({lineAt(550, {cap, textFragment(u"e", 70, big([](auto&) {}))}, 40)}),
                 blockOf({lineAt(700, {missing})})};
    const juce::Image image = renderPageImage({}, page, 1.0, {});
    EXPECT_GE(countColour(image, {96, 300, 120, 60}, 0x4472C4), 4000);
    EXPECT_GE(countColour(image, {236, 300, 120, 60}, 0x8A8886), 40);
    EXPECT_GE(countColour(image, {96, 665, 100, 50}, 0xB3B0AD), 80); // stands on the baseline, 715
    EXPECT_EQ(countColour(image, {96, 500, 380, 50}, 0xFFFFFF), 380 * 50); // above the cap: clear
    EXPECT_GE(countColour(image, {96, 550, 60, 70}, 0x201F1E), 50);
}

TEST_F(PageImageTest, GraphicsCanvasSkipsWhatCannotBeDrawn)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(render::detail::GraphicsCanvas&)> draw;
        int drawnPixels; // -1: some
    };
    juce::Path line;
    line.startNewSubPath(2, 10);
    line.lineTo(38, 10);
    juce::Path far;
    far.startNewSubPath(0, 10);
    far.lineTo(2e6f, 10);
    const std::vector<Case> cases = {
        {"transparent rect", [](auto& c) { c.fillRect({0, 0, 10, 10}, juce::Colour(0x00ffffffu)); }, 0},
        {"zero-width rect", [](auto& c) { c.fillRect({0, 0, 0, 10}, juce::Colours::black); }, 0},
        {"alpha 1 draws", [](auto& c) { c.fillRect({0, 0, 10, 10}, juce::Colour(0x01000000u)); }, 100},
        {"infinite rect", [=](auto& c) { c.fillRect({0, 0, inf, 10}, juce::Colours::black); }, 0},
        {"rect past the limit", [](auto& c) { c.fillRect({-2e7f, 0, 4e7f, 10}, juce::Colours::black); }, 0},
        {"stroke 1e999 wide", [=](auto& c) { c.strokePath(line, inf, juce::Colours::black, {}, false); }, 0},
        {"stroke width nan", [=](auto& c) { c.strokePath(line, nan, juce::Colours::black, {}, false); }, 0},
        {"zero dashes are solid", [=](auto& c) { c.strokePath(line, 2, juce::Colours::black, {0, 0}, false); }, 72},
        {"nan dash is solid", [=](auto& c) { c.strokePath(line, 2, juce::Colours::black, {3, nan}, false); }, 72},
        {"one dash is solid", [=](auto& c) { c.strokePath(line, 2, juce::Colours::black, {3}, false); }, 72},
        {"dashes draw half", [=](auto& c) { c.strokePath(line, 2, juce::Colours::black, {3, 3}, false); }, 36},
        {"2 x 10^6 dashes are solid", [=](auto& c) { c.strokePath(far, 2, juce::Colours::black, {1, 1}, false); }, -1},
        {"image opacity 0", [](auto& c) {
             juce::Image img(juce::Image::ARGB, 2, 2, true);
             img.clear(img.getBounds(), juce::Colours::black);
             c.drawImage(img, {0, 0, 10, 10}, 0, nullptr);
         }, 0},
        {"image stretched at opacity 1.5", [](auto& c) {
             juce::Image img(juce::Image::ARGB, 1, 2, true);
             img.clear(img.getBounds(), juce::Colours::black);
             c.drawImage(img, {0, 0, 10, 10}, 1.5f, nullptr);
         }, 100},
        {"glyphs hidden", [](auto& c) {
             fonts::ShapedText text;
             text.glyphs.resize(1);
             c.drawGlyphs(text, 0, 10, juce::Colours::black, false);
         }, 0},
    };
    for (const Case& c : cases) {
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            render::detail::GraphicsCanvas canvas(g, 1);
            c.draw(canvas);
        }
        int drawn = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) drawn += image.getPixelAt(x, y).getAlpha() > 0;
        if (c.drawnPixels < 0) {
            EXPECT_GT(drawn, 0) << c.name;
        } else {
            EXPECT_EQ(drawn, c.drawnPixels) << c.name;
        }
    }
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    EXPECT_EQ(render::detail::GraphicsCanvas(g, 3).pixelScale(), 3.0f);
    EXPECT_EQ(render::detail::GraphicsCanvas(g, 0.5f).pixelScale(), 1.0f);
}


TEST(ImageCache, DecodesOncePerBytesAndStaysUnderItsCap)
{
    model::Document document;
    const auto small = model::MediaBytes(std::make_shared<std::vector<std::uint8_t>>(solidPngBytes(10, 10, juce::Colours::red)));
    for (const char* name : {"a", "b", "c"}) document.media[name].bytes = small;
    document.media["junk"].bytes = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
    document.media["empty"];

    render::ImageCache cache(250);
    ASSERT_NE(render::resolveImage(cache, document, "a"), nullptr);
    ASSERT_NE(render::resolveImage(cache, document, "a"), nullptr);
    EXPECT_EQ(cache.decodes, 1u);
    EXPECT_EQ(render::resolveImage(cache, document, "junk"), nullptr);
    EXPECT_EQ(render::resolveImage(cache, document, "junk"), nullptr);
    EXPECT_EQ(cache.decodes, 2u); // a failed decode is remembered
    EXPECT_EQ(render::resolveImage(cache, document, "nowhere"), nullptr);
    EXPECT_EQ(render::resolveImage(cache, document, "empty"), nullptr);
    EXPECT_EQ(cache.entries.count("nowhere") + cache.entries.count("empty"), 0u);

    // 300 pixels over a cap of 250: the oldest other entry goes.
    ASSERT_NE(render::resolveImage(cache, document, "b"), nullptr);
    ASSERT_NE(render::resolveImage(cache, document, "c"), nullptr);
    EXPECT_EQ(cache.entries.count("a"), 0u);
    EXPECT_EQ(cache.pixels, 200u);
    // New bytes under the same name decode again.
    document.media["b"].bytes = std::make_shared<std::vector<std::uint8_t>>(solidPngBytes(5, 5, juce::Colours::blue));
    ASSERT_NE(render::resolveImage(cache, document, "b"), nullptr);
    EXPECT_EQ(cache.decodes, 5u);
    EXPECT_EQ(cache.pixels, 125u);
    // One image bigger than the cap is still served.
    render::ImageCache tiny(10);
    EXPECT_NE(render::resolveImage(tiny, document, "c"), nullptr);
}

// Inside a command the budget bounds the cache, not its pixel cap: pictures used in turn past
// the cap are decoded once each while they fit the budget together, their pixels are charged
// while they are held, and a picture that does not fit beside the others makes room by
// dropping the oldest.
TEST(ImageCache, InsideACommandTheBudgetDecidesWhatStays)
{
    model::Document document;
    for (const char* name : {"a", "b", "c"})
        document.media[name].bytes =
            std::make_shared<std::vector<std::uint8_t>>(solidPngBytes(100, 100, juce::Colours::green));
    const std::uint64_t picture = 100 * 100 * 3; // RGB
    {
        const core::WorkScope command(10 * picture);
        render::ImageCache cache(15000); // past the cap after one picture and a half
        for (int round = 0; round < 3; ++round)
            for (const char* name : {"a", "b", "c"}) ASSERT_NE(render::resolveImage(cache, document, name), nullptr);
        EXPECT_EQ(cache.decodes, 3u);
        EXPECT_EQ(core::workCharged(), 3 * picture);
    }
    {
        const core::WorkScope command(2 * picture + picture / 2);
        render::ImageCache cache;
        for (const char* name : {"a", "b", "c"}) ASSERT_NE(render::resolveImage(cache, document, name), nullptr);
        EXPECT_EQ(cache.entries.count("a"), 0u);
        EXPECT_EQ(core::workCharged(), 2 * picture);
    }
    {
        const core::WorkScope command(picture / 2);
        render::ImageCache cache;
        EXPECT_THROW(render::resolveImage(cache, document, "a"), core::WorkBudgetExceeded);
        EXPECT_EQ(core::workCharged(), 0u);
    }
}

// A metafile is played for the box asked for, and again only for a larger one; any other
// picture is decoded once at its own size whatever the box.
TEST(ImageCache, AMetafileIsPlayedForTheLargestBoxAskedFor)
{
    model::Document document;
    document.media["m"].bytes = std::make_shared<std::vector<std::uint8_t>>(wmfRectangle(0, 0, 720, 720));
    document.media["p"].bytes = std::make_shared<std::vector<std::uint8_t>>(solidPngBytes(30, 20, juce::Colours::red));
    struct Step {
        const char* name;
        const char* media;
        std::optional<media::BoxPixels> box;
        int width;
        std::uint64_t decodes;
    };
    const Step steps[] = {
        {"played for its box", "m", media::BoxPixels{100, 100}, 100, 1},
        {"a smaller box takes the same", "m", media::BoxPixels{50, 80}, 100, 1},
        {"a larger box plays it again", "m", media::BoxPixels{300, 120}, 300, 2},
        {"no bound: the size rule's", "m", std::nullopt, 1024, 3},
        {"which serves any box", "m", media::BoxPixels{500, 500}, 1024, 3},
        {"a PNG keeps its size", "p", media::BoxPixels{3, 2}, 30, 4},
        {"and is not decoded again", "p", media::BoxPixels{300, 200}, 30, 4},
    };
    render::ImageCache cache;
    for (const Step& step : steps) {
        const juce::Image* image = render::resolveImage(cache, document, step.media, step.box);
        ASSERT_NE(image, nullptr) << step.name;
        EXPECT_EQ(image->getWidth(), step.width) << step.name;
        EXPECT_EQ(cache.decodes, step.decodes) << step.name;
    }
}

// A page image plays a metafile at the pixels its box takes at the image's scale, and the
// drawing stays in its place: a 1-inch picture whose left half is red, drawn at 96 px and 2x.
TEST_F(PageImageTest, AMetafileIsPlayedAtThePixelsItsBoxTakes)
{
    model::Document document;
    document.media["m"].bytes = std::make_shared<std::vector<std::uint8_t>>(wmfRectangle(0, 0, 720, 1440));
    layout::Page page = a4Page();
    page.body = {blockOf({lineAt(100, {imageFragment("m", 96, 96)}, 96)})}; // CSS (96, 100) to (192, 196)
    juce::Image image(juce::Image::ARGB, 600, 600, true);
    render::PagePainter painter;
    painter.ownMeasurer(std::make_unique<fonts::JuceMeasurer>());
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        render::PaintOptions options;
        options.scale = 2;
        options.printing = true;
        painter.paintPage(g, document, page, options);
    }
    const juce::Image& played = painter.images().entries.at("m").image;
    EXPECT_EQ(played.getWidth(), 192);
    EXPECT_EQ(played.getHeight(), 192);
    EXPECT_EQ(countColour(image, {194, 202, 92, 188}, 0xff0000, 8), 92 * 188);
    EXPECT_EQ(countColour(image, {290, 202, 92, 188}, 0xffffff, 8), 92 * 188);
}

// ---- Hostile pages, each in a child process ----

struct Hostile {
    const char* name;
    std::function<bool()> body;
};

layout::Page hostileLine(model::CharFormat format, std::u16string text = u"Hola")
{
    layout::Page page = a4Page();
    page.body = {blockOf({lineAt(100, {textFragment(std::move(text), 0, std::move(format))}, 40)})};
    return page;
}

bool rendersAt(const layout::Page& page, double scale, const model::Document& document = {})
{
    return renderPageImage(document, page, scale, {}).isValid();
}

TEST_F(PageImageTest, HostilePagesEndWithinBounds)
{
    const auto shadowFormat = [](std::string shadow) {
        model::CharFormat f;
        f.font = "Nolvar Test Sans";
        f.effect = core::Json::object({{"shadow", shadow}});
        return f;
    };
    // Blurs cost seconds in a release build and many times that under a sanitizer; there the
    // budgets are proven on the recording canvas instead.
    const bool heavy = !underSanitizer();
    std::string many;
    for (int i = 0; i < 5000; ++i) many += (i ? ", " : "") + std::string("0 0 40px red");

    const std::vector<Hostile> cases = {
        {"shadow 300px and inf", [&] { return rendersAt(hostileLine(shadowFormat("0 0 300px red, inf 1px")), 1) &&
                                              rendersAt(hostileLine(shadowFormat("0 0 300px red")), 10); }},
        {"5000 blurred shadows", [&] { return rendersAt(hostileLine(shadowFormat(many)), 1); }},
        {"stroke width 1e999", [] {
             model::CharFormat f;
             f.effect = core::Json::parse(R"j({"stroke": {"color": "red", "width": 1e999}})j").take();
             return rendersAt(hostileLine(f), 1);
         }},
        {"size 1e300 underlined", [] {
             model::CharFormat f;
             f.size = 1e300;
             f.underline = "dash";
             return rendersAt(hostileLine(f), 1);
         }},
        {"20,000-letter diagram word", [] {
             layout::Page page = a4Page();
             layout::DiagramShape box;
             box.width = 60;
             box.height = 40;
             box.text = std::u16string(20000, u'a');
             page.diagrams = {layout::PlacedDiagram{"d", 0, 200, 0, 0,
                                                    std::make_shared<const std::vector<layout::DiagramShape>>(std::vector{box})}};
             return rendersAt(page, 1);
         }},
        {"missing image 2e9 twips wide", [] {
             layout::LineFragment image;
             image.kind = layout::FragmentKind::Image;
             image.mediaId = "gone";
             image.width = 2e9 / 15;
             image.height = 20;
             layout::Page page = a4Page();
             page.body = {blockOf({lineAt(100, {image})})};
             return rendersAt(page, 1);
         }},
        {"A4 at scale 10", [] {
             layout::Page page = hostileLine(model::CharFormat{});
             page.width = 793.7007874; // A4: 210 x 297 mm
             page.height = 1122.519685;
             const juce::Image image = renderPageImage({}, page, 10, {});
             return image.getWidth() == 7938 && image.getHeight() == 11226;
         }},
        {"page 2e9 twips wide is refused", [] {
             layout::Page page = a4Page();
             page.width = 2e9 / 15;
             return !rendersAt(page, 1);
         }},
    };
    for (const Hostile& c : cases) {
        const std::string_view name = c.name;
        if (!heavy && (name.find("shadow") != name.npos || name.find("scale 10") != name.npos)) continue;
        expectBounded(c.name, c.body);
    }
}

TEST(ImageCache, SixteenLargePicturesStayUnderTheCap)
{
    // Sixteen 2000 x 2000 pictures under a cap of 2^23 pixels: at most three decoded at once
    // besides the one asked for, each used before the next lookup. Two pictures take about as
    // much memory as sixteen; keeping every one decoded took eight times as much.
    expectGrowthWithin("2000 x 2000 pictures under the cap", [](std::size_t pictures) { return costInChild([pictures] {
        const int count = static_cast<int>(pictures);
        model::Document document;
        for (int i = 0; i < count; ++i)
            document.media["p" + std::to_string(i)].bytes =
                std::make_shared<std::vector<std::uint8_t>>(solidPngBytes(2000, 2000, juce::Colour(0xff000000u | static_cast<juce::uint32>(i))));
        render::ImageCache cache(std::uint64_t{1} << 23);
        for (int i = 0; i < count; ++i) {
            const juce::Image* image = render::resolveImage(cache, document, "p" + std::to_string(i));
            if (!image || image->getPixelAt(0, 0).getBlue() != i) return false;
        }
        return cache.entries.size() <= 3 && cache.pixels <= (std::uint64_t{1} << 23);
    }); }, 2, 8, {linearGrowthLimit(8), 3});
}

} // namespace
} // namespace nolvar::test
