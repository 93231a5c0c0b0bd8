// Page images through the built binary: pixels the system will not give, sizes past the
// memory ceiling, and the edge of the page. Each run is a child process under a CPU limit and,
// where the case needs it, an address-space limit; its peak memory is read with wait4.
#include "testing/MeasuredRun.h"
#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

#include <gtest/gtest.h>


#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace nolvar::test {
namespace {

// One paragraph on a page of w x h twips.
std::string pageOf(int w, int h) {
    return R"({"version": 1, "sections": [{"id": "s1", "page": {"w": )" + std::to_string(w) + R"(, "h": )" +
           std::to_string(h) + R"(}}], "body": [{"t": "p", "id": "b1", "sec": "s1", "runs": [{"t": "text", "text": "Hola"}]}]})";
}

TEST(PageImageRun, PixelsThatCannotBeHadFailTheWriteInsteadOfCrashing) {
    // Address-space limits and the sanitizers' shadow memory do not mix.
    if (underSanitizer()) GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow";
    ScratchFolder folder;
    writeFile(folder / "h.json", pageOf(11906, 16838)); // A4
    const Measured run = runMeasured(folder.path(), {"convert", "h.json", "m.png", "--scale", "10"}, 300, 358400000);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("error: m.png: could not render page 1\n"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "m.png"));
}

TEST(PageImageRun, ImagesPastTheMemoryCeilingAreRefusedWithTheirSize) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        int w, h; // twips
        const char* scale;
        const char* err;
    };
    const Case cases[] = {
        {"A2 at scale 10", 23811, 33676, "10",
         "error: out.png: could not render page 1: a 15874 x 22451 px image is past the limit of 65535 px a side "
         "and 134217728 px in all (512 MiB)\n"},
        {"a long strip", 973200, 243300, "1",
         "error: out.png: could not render page 1: a 64880 x 16220 px image is past the limit of 65535 px a side "
         "and 134217728 px in all (512 MiB)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder / "big.json", pageOf(c.w, c.h));
        const Measured run = runMeasured(folder.path(), {"convert", "big.json", "out.png", "--scale", c.scale}, 300);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
        expectWithinBounds(run); // an image past the ceiling is refused before its pixels are taken
    }
}

TEST(PageImageRun, EveryPixelOfAnOpaquePageIsOpaque) {
    // A4 is 793.7 x 1122.5 CSS px: the last column and row are only partly inside the page.
    ScratchFolder folder;
    writeFile(folder / "a4.json", pageOf(11906, 16838));
    for (const char* scale : {"1", "0.3", "2.5"}) {
        SCOPED_TRACE(scale);
        const Measured run = runMeasured(folder.path(), {"convert", "a4.json", "a4.png", "--scale", scale}, 300);
        ASSERT_EQ(run.code, 0) << run.err;
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(folder.path().string() + "/a4.png"));
        ASSERT_TRUE(image.isValid());
        const int w = image.getWidth(), h = image.getHeight();
        for (const auto& [x, y] : {std::pair{w - 1, h / 2}, {w / 2, h - 1}, {w - 1, h - 1}, {0, 0}})
            EXPECT_EQ(image.getPixelAt(x, y).getARGB(), 0xFFFFFFFFu) << x << ", " << y;
    }
}

TEST(PageImageRun, CmykPictureIsDrawnInPngAndPdf) {
    // A 16 x 8 CMYK JPEG with Adobe's inverted inks, red where it is read right; before, the
    // empty "missing picture" frame took its place.
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "media");
    std::filesystem::copy_file(std::filesystem::path(NOLVAR_SOURCE_DIR) / "render" / "tests" / "data" / "cmyk.jpg",
                               folder / "media" / "cmyk.jpg");
    writeFile(folder / "doc.json", R"({"version": 1, "media": {"c": {"file": "media/cmyk.jpg", "mime": "image/jpeg"}},
        "body": [{"t": "p", "id": "b1", "runs": [{"t": "image", "rid": "c", "w": 1440, "h": 720}]}]})");
    Measured run = runMeasured(folder.path(), {"convert", "doc.json", "doc.png"}, 300);
    ASSERT_EQ(run.code, 0) << run.err;
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(folder.path().string() + "/doc.png"));
    ASSERT_TRUE(image.isValid());
    int red = 0;
    for (int y = 80; y < 260; ++y)
        for (int x = 80; x < 260; ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            red += c.getRed() > 230 && c.getGreen() < 30 && c.getBlue() < 30;
        }
    EXPECT_GT(red, 300); // a quarter of its 96 x 48 px are red; the frame had none

    run = runMeasured(folder.path(), {"convert", "doc.json", "doc.pdf"}, 300);
    ASSERT_EQ(run.code, 0) << run.err;
    if (!haveTool("pdfimages")) return;
    const std::string list = commandOutput("pdfimages -list " + shellQuote(folder / "doc.pdf") + " | tail -n +3");
    EXPECT_NE(list.find("rgb"), std::string::npos) << list;
    EXPECT_NE(list.find("16     8"), std::string::npos) << list;
}

} // namespace
} // namespace nolvar::test
