// The PNG step of page output on a hand-built page: the file pngcheck and Python read back, its
// description, and the failures' messages. 
#include <gtest/gtest.h>

#include "cli/PageOutput.h"
#include "render/PagePainter.h"
#include "testing/HermeticFonts.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

// Builds the page directly, with no document or layout run behind it, so a failure points at
// painting or writing. The width and height are A4 in CSS pixels at 96 to the inch.
layout::Page helloPage()
{
    layout::Page page;
    page.pageNumber = 1;
    page.width = 793.7;
    page.height = 1122.52;
    page.marginLeft = page.marginRight = 96;
    page.bodyTop = 96;
    page.bodyBottom = 1026;
    layout::LayoutLine line;
    line.y = 96;
    line.baseline = 15;
    layout::LineFragment hola;
    hola.text = u"Hola";
    line.fragments = {hola};
    page.body = {layout::PageBlock{"b1", {line}, false}};
    return page;
}

class PageOutputTest : public HermeticFonts {};

TEST_F(PageOutputTest, WritesAPngThatIndependentReadersAccept)
{
    ScratchFolder dir;
    struct Case {
        double scale;
        const char* description;
        const char* size;
    };
    // Sizes are rounded up, so a partly covered column or row is kept: at scale 0.1, 79.37 x
    // 112.252 gives 80 x 113, where rounding to nearest would give 79 x 112.
    const std::vector<Case> cases = {
        {1, "PNG, page 1 of 1, 794 x 1123 px", "794 1123"},
        {0.1, "PNG, page 1 of 1, 80 x 113 px", "80 113"},
        {2, "PNG, page 1 of 1, 1588 x 2246 px", "1588 2246"},
    };
    render::PaintOptions options;
    options.printing = true;
    for (const Case& c : cases) {
        const auto path = dir / "d.png";
        const auto written = cli::writePngImage(render::renderPageImage({}, helloPage(), c.scale, options), path, 1, 1);
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(written.value(), c.description);
        if (haveTool("pngcheck")) {
            EXPECT_TRUE(runShell("pngcheck -q " + shellQuote(path)));
        }
        // Reads the size without any image library: after the 8-byte signature and the 4-byte
        // length and type of the first chunk, bytes 16 to 23 hold width and height as big-endian
        // 32-bit numbers.
        EXPECT_EQ(commandOutput("python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                                "print(*struct.unpack('>II', d[16:24]))\" " + shellQuote(path)),
                  std::string(c.size) + "\n");
    }
}

TEST_F(PageOutputTest, FailuresNameThePathAndLeaveNothing)
{
    ScratchFolder dir;
    const auto path = dir / "x.png";
    // An empty image stands for a page that could not be rendered; it must be refused before a
    // file is created at the path.
    const auto unrendered = cli::writePngImage({}, path, 1, 0);
    ASSERT_FALSE(unrendered.ok());
    EXPECT_EQ(unrendered.error(), path.string() + ": could not render page 1");
    EXPECT_FALSE(std::filesystem::exists(path));

    // The image is good but the folder "no" was never created, so this failure comes from the
    // writing.
    const auto nowhere = cli::writePngImage(juce::Image(juce::Image::ARGB, 2, 2, true), dir / "no" / "x.png", 1, 1);
    ASSERT_FALSE(nowhere.ok());
    // Finding the text at position 0 checks only the start of the message, leaving the reason
    // after the path free.
    EXPECT_EQ(nowhere.error().rfind((dir / "no" / "x.png").string() + ": ", 0), 0u) << nowhere.error();
}

} // namespace
} // namespace nolvar::test
