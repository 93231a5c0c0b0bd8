// PDF output of documents whose values no page could show (offsets and widths of 10^20 px and
// more, many large pictures, huge diagrams), through the built binary: the file must stay one
// that qpdf accepts, and the run within its bounds.
#include "testing/ChildProcess.h"
#include "testing/Growth.h"
#include "testing/MeasuredRun.h"
#include "testing/PngBytes.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace nolvar::test {
namespace {

std::string paragraphWith(const std::string& charProps, const std::string& text = "Hola hostil") {
    return R"({"t": "p", "id": "b1", "runs": [{"t": "text", "text": ")" + text + R"(", "char": )" + charProps + "}]}";
}

TEST(PdfHostileRun, NumbersPastTheCanvasLimitNeverReachTheFile) {
    if (!haveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"shadow offset 1e30", paragraphWith(R"({"effect": {"shadow": "1e30px 1e30px 0 red"}})")},
        {"blurred shadow offset 1e30", paragraphWith(R"({"effect": {"shadow": "1e30px 4px 3px red"}})")},
        {"stroke width 1e20", paragraphWith(R"({"effect": {"stroke": {"color": "red", "width": 1e20}}})")},
        {"letter spacing 1e30", paragraphWith(R"({"spacing": 1e30})")},
        {"font size 1e30", paragraphWith(R"({"size": 1e30})")},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder / "h.json", R"({"version": 1, "body": [)" + c.body + "]}");
        const RunResult run = runCli({"convert", "h.json", "h.pdf"}, {}, folder.path().string());
        ASSERT_EQ(run.code, 0) << run.err;
        std::string output;
        EXPECT_EQ(shellStatus("qpdf --check " + shellQuote(folder / "h.pdf"), &output), 0) << output;
        // No operand is longer than a viewer's integers allow (ten digits before a point).
        const std::string content = commandOutput("qpdf --qdf --object-streams=disable " +
                                                  shellQuote(folder / "h.pdf") + " - | grep -a -c -E '(^|[ [])-?[0-9]{11,}' || true");
        EXPECT_EQ(content, "0\n");
    }
}


// Four 8000 x 8000 pictures, each drawn on every page: each is decoded once, a scanline at a
// time, and compressed into its image object row by row, so eight pages cost about what one
// does. Decoded again on each page after the first, or copied pixel by pixel, sixteen such
// pictures on two pages took 137 s and more; with whole buffers per picture (filtered
// scanlines, colour data, a fresh image each) about 90 s.
TEST(PdfHostileRun, LargePicturesDrawnOnEveryPageAreDecodedOnce) {
    if (underSanitizer()) GTEST_SKIP() << "a gigabyte of pixels is a release-build bound";
    ScratchFolder folder;
    const std::vector<std::uint8_t> png = solidPngBytes(8000, 8000, juce::Colour(0xff3366cc));
    constexpr int kPictures = 4;
    const auto measure = [&](std::size_t pages) {
        std::string media, runs, body;
        ZipBuilder zip;
        zip.text("mimetype", "application/x-nolvar", 0);
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "p" + std::to_string(i);
            media += std::string(i ? ", " : "") + "\"" + name + "\": {\"file\": \"media/" + name + ".png\", \"mime\": \"image/png\"}";
            runs += std::string(i ? ", " : "") + R"({"t": "image", "rid": ")" + name + R"(", "w": 1440, "h": 1440})";
            zip.bytes("media/" + name + ".png", png, 0);
        }
        for (std::size_t page = 0; page < pages; ++page)
            body += std::string(page ? ", " : "") + R"({"t": "p", "id": "b)" + std::to_string(page) +
                    R"(", "para": {"pageBreakBefore": )" + (page ? "true" : "false") + R"(}, "runs": [)" + runs + "]}";
        zip.text("document.json", R"({"version": 1, "media": {)" + media + R"(}, "body": [)" + body + "]}");
        writeFile(folder / "pictures.nolvar", zip.finishText());

        const Measured run = runMeasured(folder.path(), {"convert", "pictures.nolvar", "pictures.pdf"}, 300);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string images = commandOutput("pdfimages -list " + shellQuote(folder / "pictures.pdf") +
                                                 " | tail -n +3 | awk '{print $11}' | sort -u | wc -l");
        EXPECT_EQ(images, std::to_string(kPictures) + "\n") << "one image object per picture, drawn on every page";
        return costOf(run, run.code == 0);
    };
    expectGrowthWithin("the same large pictures on more pages", measure, 1, 8, {3, 3});
}

// A thousand diagrams of a thousand items, a page each: every box has a blurred shadow, and
// boxes of one size share one shadow picture in the whole file, so the PDF costs about what
// the page image does per item. Each shadow its own picture, twenty such diagrams took 245 s.
// Under the sanitizers a hundred diagrams show the same sharing.
TEST(PdfHostileRun, ThousandDiagramsOfAThousandItemsStayWithinBounds) {
    ScratchFolder folder;
    const int diagrams = underSanitizer() ? 100 : 1000;
    std::string items;
    for (int i = 0; i < 1000; ++i) items += std::string(i ? ", " : "") + R"({"text": "Elemento )" + std::to_string(i) + "\"}";
    std::string body;
    for (int d = 0; d < diagrams; ++d)
        body += std::string(d ? ", " : "") + R"({"t": "smartart", "id": "d)" + std::to_string(d) + R"(", "items": [)" + items + "]}";
    writeFile(folder / "diagrams.json", R"({"version": 1, "body": [)" + body + "]}");
    body = {};

    const Measured run = runMeasured(folder.path(), {"convert", "diagrams.json", "diagrams.pdf"});
    ASSERT_EQ(run.code, 0) << run.err;
    expectWithinBounds(run);
    EXPECT_EQ(commandOutput("pdfinfo " + shellQuote(folder / "diagrams.pdf") + " | grep '^Pages:' | tr -s ' '"), "Pages: " + std::to_string(diagrams) + "\n");
    // One box size: one shadow picture (its soft mask is listed under the picture's object).
    // Boxes far past a page's edge once keyed a second, identical picture.
    const std::string images = commandOutput("pdfimages -list " + shellQuote(folder / "diagrams.pdf") + " | tail -n +3 | awk '{print $11}' | sort -u | wc -l");
    EXPECT_EQ(images, "1\n");
}

} // namespace
} // namespace nolvar::test
