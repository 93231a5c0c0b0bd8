// A whole PDF built from the writer and the registry alone, with a hand-written content stream,
// then checked by independent readers: qpdf and the poppler tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "testing/HermeticFonts.h"
#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "media/ImageDecode.h"
#include "render/PdfOperands.h"
#include "render/PdfResources.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::render {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string output;
};

// The command goes to a shell, so callers must quote the paths in it with shellQuote().
ToolRun run(const std::string& command)
{
    ToolRun result;
    result.status = test::shellStatus(command, &result.output);
    return result;
}

// Glyphs shown as a page canvas shows them: a text matrix that sets each line upright under the
// page's flipped axis, one TJ array per line and font, adjustments where the shaper's positions
// differ from the font's advances.
std::string showText(PdfResources& resources, const fonts::ShapedText& text, float x, float y)
{
    std::string out = "BT\n0 0 0 rg\n";
    std::string lastFont;
    // Sizes are at least 0.01, so -1 matches none and the first glyph always writes a Tf. `penX`
    // is where a reader's pen stands after the last glyph, in page pixels.
    double lastSize = -1, penX = 0;
    bool line = false, open = false;
    // Tf and ET may not stand inside a TJ array, so the array is closed before either. With none
    // open this does nothing.
    const auto close = [&] {
        if (open) out += "] TJ\n";
        open = false;
    };
    for (const fonts::ShapedGlyph& glyph : text.glyphs) {
        // Asking for the code also registers the glyph with the resources, so the text must be
        // shown before writeFonts() runs.
        const GlyphRef ref = resources.glyphCode(text, glyph);
        // The size is a divisor below, so it is kept above zero.
        const double size = std::max(static_cast<double>(text.askedFont(glyph).getHeight()), 0.01);
        const double gx = x + glyph.getLeft();
        const double gy = y + glyph.getBaselineY();
        // The matrix is written once, from the first glyph. Later baselines are not used, so the
        // text must be a single line. The -1 cancels the page's flipped axis.
        if (!line) {
            out += "1 0 0 -1 " + pdfNumber(gx) + " " + pdfNumber(gy) + " Tm\n";
            penX = gx;
            line = true;
        }
        // A new font or size needs its own array, but no new matrix: the pen position carries over
        // a Tf.
        if (ref.fontName != lastFont || std::abs(size - lastSize) > 1e-6) {
            close();
            out += "/" + ref.fontName + " " + pdfNumber(size) + " Tf\n";
            lastFont = ref.fontName;
            lastSize = size;
        }
        if (!open) out += "[";
        open = true;
        // TJ numbers are thousandths of the font size and are subtracted from the pen, hence the
        // minus sign. At size 24, a glyph 1.2 pixels right of the pen gets -1.2 * 1000 / 24 = -50.
        if (std::abs(gx - penX) > 0.001) out += pdfNumber(-(gx - penX) * 1000 / size) + " ";
        char code[8];
        std::snprintf(code, sizeof code, "<%02X>", ref.code & 0xFF);
        out += code;
        // The pen moves by the font's advance, as a reader's does, not by the shaper's: an advance
        // of 500 at size 24 is 12 pixels. The next glyph's gap is measured from there.
        penX = ref.advance * size / 1000 + gx;
    }
    close();
    return out + "ET\n";
}

// The box and vertical centre of the dark pixels inside `area`.
struct Ink {
    juce::Rectangle<int> box;
    double centreY = 0;
};

Ink inkIn(const juce::Image& image, juce::Rectangle<int> area)
{
    // The start values lie outside any image, so the first dark pixel replaces all four.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    double sumY = 0;
    long count = 0;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        for (int x = area.getX(); x < area.getRight(); ++x) {
            // Pixels at half brightness or lighter count as background, which leaves out the faint
            // edges of antialiasing.
            if (data.getPixelColour(x, y).getBrightness() >= 0.5f) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            sumY += y;
            ++count;
        }
    }
    // Without dark pixels the box is empty, which the caller can test, and the division below is
    // avoided.
    if (count == 0) return {};
    // `right` and `bottom` are the last dark pixels themselves, so columns 72 to 74 give a width
    // of 3.
    return {{left, top, right - left + 1, bottom - top + 1}, sumY / static_cast<double>(count)};
}

class PdfFile : public nolvar::test::SystemFonts {
protected:
    std::string path(const std::string& name) const { return folder.file(name); }

    test::ScratchFolder folder;
};

// Most of the marks here lie outside ASCII, so the text can be read back only if the fonts map
// their codes to Unicode.
const std::u16string kSentence = u"Hola ñandú — 12,50 € «sí» ¿qué? ¡ay!";

// Objects are numbered and filled by hand, serialised to t.pdf and given to each tool in turn:
// syntax, fonts, text, images, and last the rendered page, compared with the same glyphs drawn by
// JUCE.
TEST_F(PdfFile, IndependentReadersAgree)
{
    fonts::JuceMeasurer measurer;
    fonts::FontSpec regular;
    regular.family = "Liberation Serif";
    regular.sizePx = 24;
    fonts::FontSpec bold = regular;
    bold.bold = true;
    const auto plainText = measurer.shapeWithSpec(kSentence, regular);
    const auto boldText = measurer.shapeWithSpec(kSentence, bold);

    model::MediaItem jpeg;
    jpeg.bytes = std::make_shared<const std::vector<std::uint8_t>>(
        test::readBytes(fs::path(NOLVAR_TEST_DATA) / "rgb-baseline.jpg"));
    // Alpha rises by 12 per column, from 0 to 228, so this image cannot be embedded without a soft
    // mask.
    juce::Image translucent(juce::Image::ARGB, 20, 10, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) translucent.setPixelAt(x, y, juce::Colour(0x2060C0).withAlpha(static_cast<juce::uint8>(x * 12)));
    juce::MemoryOutputStream pngStream;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(translucent, pngStream));
    model::MediaItem png;
    png.bytes = std::make_shared<const std::vector<std::uint8_t>>(
        static_cast<const std::uint8_t*>(pngStream.getData()),
        static_cast<const std::uint8_t*>(pngStream.getData()) + pngStream.getDataSize());

    PdfWriter writer(true);
    // These three numbers are reserved first because the objects refer to one another: the page
    // names its parent before the page tree can name the page. Their bodies must all be set before
    // serialize().
    const int catalog = writer.newObject();
    const int pages = writer.newObject();
    const int resourcesNumber = writer.newObject();
    PdfResources resources(&writer);

    // Pixels with y downwards become points with y upwards: y = 150 lands at 792 - 112.5 = 679.5.
    std::string content = "0.75 0 0 -0.75 0 792 cm\n";
    content += showText(resources, *plainText, 72, 150);
    content += showText(resources, *boldText, 72, 220);
    const std::string jpegName = resources.addImage(media::decodeMediaImage(*jpeg.bytes), &jpeg);
    // An image fills the unit square with its top at 1, so the height is negative on the flipped
    // page and 380 is the lower edge. It covers y from 300 to 380.
    content += "q\n160 0 0 -80 72 380 cm /" + jpegName + " Do\nQ\n";
    const std::string pngName = resources.addImage(media::decodeMediaImage(*png.bytes), &png);
    content += "q\n160 0 0 -80 260 380 cm /" + pngName + " Do\nQ\n";
    const std::string shading =
        resources.addShading(juce::ColourGradient(juce::Colour(0xFFFF0000), 72, 0, juce::Colour(0xFF0000FF), 372, 0, false));
    // `sh` paints the whole clip area, so the rectangle bounds it, and q and Q keep the clip from
    // what follows.
    content += "q\n72 420 300 60 re W n\n/" + shading + " sh\nQ\n";
    content += "q /" + resources.graphicsState(0.4f) + " gs\n" + pdfColor(juce::Colour(0xFF008000), "rg")
             + "72 500 300 60 re f\nQ\n";
    const int contents = writer.addStream("", content, "");
    const int page = writer.addObject("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] "
                                      "/Resources " + std::to_string(resourcesNumber) + " 0 R /Contents "
                                      + std::to_string(contents) + " 0 R >>");
    writer.setObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    writer.setObject(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    // This comes after the last glyph, image, shading and graphics state, so that the object
    // reserved for the resources can list them all.
    resources.writeFonts(resourcesNumber);
    const int info = writer.addObject("<< /Title " + pdfTextString("Prueba ñ") + " >>");
    const std::vector<std::uint8_t> bytes = writer.serialize(catalog, info);
    test::writeFile(folder / "t.pdf", bytes);
    const std::string pdf = test::shellQuote(folder / "t.pdf");

    const ToolRun check = run("qpdf --check " + pdf);
    // qpdf also exits with a nonzero status for mere warnings, so zero rules those out too.
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;

    // Fonts: only Type 3, each with a ToUnicode map, each glyph drawn once.
    const ToolRun fonts = run("pdffonts " + pdf);
    ASSERT_EQ(fonts.status, 0) << fonts.output;
    const auto fontLines = test::outputLines(fonts.output);
    // Two heading lines, then at least one font for each weight.
    ASSERT_GE(fontLines.size(), 4u) << fonts.output;
    for (std::size_t i = 2; i < fontLines.size(); ++i) {
        EXPECT_NE(fontLines[i].find("Type 3"), std::string::npos) << fontLines[i];
        // "Type 3" contains a space and would shift the columns, so reading starts after its six
        // characters.
        std::istringstream columns(fontLines[i].substr(fontLines[i].find("Type 3") + 6));
        std::string encoding, embedded, subset, unicode;
        columns >> encoding >> embedded >> subset >> unicode;
        EXPECT_EQ(unicode, "yes") << fontLines[i];
    }
    // The character is part of the key, so one shape that stands for two characters counts twice.
    std::set<std::tuple<const juce::Typeface*, int, juce::juce_wchar>> distinct;
    for (const auto* text : {plainText.get(), boldText.get()})
        for (const fonts::ShapedGlyph& g : text->glyphs) distinct.insert({text->typeface(g).get(), g.glyphNumber, g.getCharacter()});
    std::size_t procs = 0;
    for (int n = 1; n <= writer.objectCount(); ++n) {
        const std::string& body = writer.body(n);
        // rfind with position 0 is a prefix test: it looks nowhere but at the start.
        if (body.rfind("<< /Type /Font /Subtype /Type3", 0) != 0) continue;
        // Only the CharProcs part is searched, so glyph names from the encoding after it are not
        // counted.
        const std::string charProcs = body.substr(body.find("/CharProcs << "), body.find(">> /Encoding") - body.find("/CharProcs << "));
        for (std::size_t at = charProcs.find("/g"); at != std::string::npos; at = charProcs.find("/g", at + 1)) ++procs;
    }
    // A higher count would mean a glyph written twice, a lower one a glyph missing.
    EXPECT_EQ(procs, distinct.size());
    EXPECT_EQ(fontLines.size() - 2, resources.fonts().size());
    EXPECT_GE(resources.fonts().size(), 2u);

    const ToolRun text = run("pdftotext -enc UTF-8 " + pdf + " -");
    EXPECT_EQ(text.status, 0);
    const std::string sentence = core::utf16ToUtf8(kSentence);
    // The two lines are far enough apart to be read as two paragraphs, with a blank line between.
    EXPECT_EQ(text.output, sentence + "\n\n" + sentence + "\n\n\f") << text.output;

    const ToolRun images = run("pdfimages -list " + pdf);
    EXPECT_EQ(images.status, 0);
    const auto imageLines = test::outputLines(images.output);
    // Two heading lines and three images: the JPEG, the PNG's colours and the PNG's mask.
    ASSERT_EQ(imageLines.size(), 5u) << images.output;
    std::istringstream row1(imageLines[2]), row2(imageLines[3]), row3(imageLines[4]);
    // The size and colour fields are overwritten by each row; only the type and encoding are kept
    // apart.
    std::string pageNo, num, type1, type2, type3, width, height, colour, comp, bpc, enc1, enc2, enc3;
    row1 >> pageNo >> num >> type1 >> width >> height >> colour >> comp >> bpc >> enc1;
    row2 >> pageNo >> num >> type2 >> width >> height >> colour >> comp >> bpc >> enc2;
    row3 >> pageNo >> num >> type3 >> width >> height >> colour >> comp >> bpc >> enc3;
    EXPECT_EQ(type1 + " " + enc1, "image jpeg") << images.output;
    EXPECT_EQ(type2 + " " + enc2, "image image") << images.output;
    EXPECT_EQ(type3 + " " + enc3, "smask image") << images.output;

    // With -j, JPEG data is written out as stored, so the comparison below shows that the original
    // bytes were embedded without re-encoding.
    const ToolRun extract = run("pdfimages -j " + pdf + " " + test::shellQuote(folder / "img"));
    EXPECT_EQ(extract.status, 0) << extract.output;
    const ToolRun same = run("cmp " + test::shellQuote(folder / "img-000.jpg") + " "
                               + test::shellQuote(fs::path(NOLVAR_TEST_DATA) / "rgb-baseline.jpg"));
    EXPECT_EQ(same.status, 0) << same.output;

    // At 96 dpi one pixel is one CSS pixel: the glyphs must stand where JUCE draws them.
    const ToolRun raster = run("pdftoppm -r 96 -png -singlefile " + pdf + " " + test::shellQuote(folder / "page"));
    ASSERT_EQ(raster.status, 0) << raster.output;
    const juce::Image drawn = juce::ImageFileFormat::loadFrom(juce::File(path("page.png")));
    ASSERT_TRUE(drawn.isValid());
    // 612 points at 96 dpi are 612 * 96 / 72 = 816 pixels, and 792 points are 1056.
    ASSERT_EQ(drawn.getWidth(), 816);
    ASSERT_EQ(drawn.getHeight(), 1056);
    juce::Image expected(juce::Image::RGB, 816, 1056, false);
    expected.clear(expected.getBounds(), juce::Colours::white);
    {
        // The block ends the Graphics before the pixels are read. The translations repeat the
        // positions given to showText().
        juce::Graphics g(expected);
        g.setColour(juce::Colours::black);
        for (const fonts::ShapedGlyph& glyph : plainText->glyphs)
            plainText->positioned(glyph).draw(g, juce::AffineTransform::translation(72, 150));
        for (const fonts::ShapedGlyph& glyph : boldText->glyphs)
            boldText->positioned(glyph).draw(g, juce::AffineTransform::translation(72, 220));
    }
    // Each band surrounds one line of text, at 150 and at 220. Both end above y = 300, where the
    // images begin, so only glyphs are measured.
    for (const auto& band : {juce::Rectangle<int>(0, 110, 816, 60), juce::Rectangle<int>(0, 180, 816, 60)}) {
        const Ink want = inkIn(expected, band);
        const Ink got = inkIn(drawn, band);
        // If the reference were blank, two empty boxes would agree and prove nothing.
        ASSERT_FALSE(want.box.isEmpty());
        EXPECT_NEAR(got.box.getX(), want.box.getX(), 2);
        EXPECT_NEAR(got.box.getRight(), want.box.getRight(), 2);
        EXPECT_NEAR(got.box.getY(), want.box.getY(), 2);
        EXPECT_NEAR(got.box.getBottom(), want.box.getBottom(), 2);
        // Two renderers smooth edges differently, so the box may be off by 2 pixels. The centre
        // averages every dark pixel and is held to 1.
        EXPECT_NEAR(got.centreY, want.centreY, 1.0);
    }
}

} // namespace
} // namespace nolvar::render
