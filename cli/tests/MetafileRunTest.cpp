// Metafile pictures through the binary: embedded in a PDF at no more pixels than the largest box
// they are drawn in takes at print resolution (300 an inch), whatever size they declare, while
// raster pictures keep theirs; and the warning about metafiles that show blank given for the
// pages written only.
#include "testing/PngBytes.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/WmfBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

// 5 cm and 10 cm in twips, and the pixels each takes at 300 an inch.
constexpr int kFiveCm = 2835;
constexpr int kTenCm = 5669;
int printPixels(int twips) { return static_cast<int>(std::ceil(twips / 1440.0 * 300 - 1e-6)); }

class MetafileRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
        std::filesystem::create_directories(dir / "doc" / "media");
    }

    // A web document of two pages, each paragraph a page: `pages` holds each page's runs.
    void writeDocument(const std::string& media, const std::vector<std::string>& pages)
    {
        std::string body;
        for (std::size_t i = 0; i < pages.size(); ++i)
            body += std::string(i ? ", " : "") + R"({"t": "p", "id": "b)" + std::to_string(i) +
                    R"(", "para": {"pageBreakBefore": )" + (i ? "true" : "false") + R"(}, "runs": [)" + pages[i] + "]}";
        writeFile(dir / "doc" / "doc.json", R"({"version": 1, "media": {)" + media + R"(}, "body": [)" + body + "]}");
    }

    // Width and height of each picture pdfimages lists (soft masks left out), in its order.
    std::vector<std::pair<int, int>> imageSizes(const std::string& pdf)
    {
        std::vector<std::pair<int, int>> sizes;
        const auto rows = outputLines(commandOutput("pdfimages -list " + shellQuote(dir / pdf)));
        for (std::size_t i = 2; i < rows.size(); ++i) {
            std::istringstream row(rows[i]);
            std::string page, num, type;
            int width = 0, height = 0;
            row >> page >> num >> type >> width >> height;
            if (type == "image") sizes.emplace_back(width, height);
        }
        return sizes;
    }

    ScratchFolder dir;
};

std::string imageRun(const std::string& rid, int w, int h)
{
    return R"({"t": "image", "rid": ")" + rid + R"(", "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) + "}";
}

TEST_F(MetafileRun, APdfEmbedsAMetafileAtPrintResolutionOfItsLargestBox)
{
    // Declared 20 inches square, drawn 5 cm wide on page 1 and 10 cm on page 2; a PNG beside it.
    writeFile(dir / "doc" / "media" / "big.wmf", wmfRectangle(0, 0, 14400, 7200, 28800));
    writeFile(dir / "doc" / "media" / "photo.png", solidPngBytes(30, 20, juce::Colours::blue));
    writeDocument(R"("big": {"file": "media/big.wmf", "mime": "image/x-wmf"},
                     "photo": {"file": "media/photo.png", "mime": "image/png"})",
                  {imageRun("big", kFiveCm, kFiveCm) + ", " + imageRun("photo", kFiveCm, kFiveCm * 2 / 3),
                   imageRun("big", kTenCm, kTenCm)});
    const int small = printPixels(kFiveCm), large = printPixels(kTenCm);
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {"both pages: one object at the larger box", {}, {{large, large}, {30, 20}, {large, large}}},
        {"page 1 alone: its own box", {"--page", "1"}, {{small, small}, {30, 20}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", "doc/doc.json", "out.pdf"};
        args.insert(args.end(), c.pages.begin(), c.pages.end());
        const RunResult r = runCli(args, {}, dir.path());
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(imageSizes("out.pdf"), c.sizes) << c.name;
    }
}

TEST_F(MetafileRun, BlankMetafilesAreNamedOnlyForThePagesWritten)
{
    // Page 1 shows a metafile that draws; page 2 one whose only shape lies outside its box.
    writeFile(dir / "doc" / "media" / "drawn.wmf", wmfRectangle(100, 100, 700, 700));
    writeFile(dir / "doc" / "media" / "blank.wmf", wmfRectangle(3000, 3000, 4000, 4000));
    writeDocument(R"("drawn": {"file": "media/drawn.wmf", "mime": "image/x-wmf"},
                     "blank": {"file": "media/blank.wmf", "mime": "image/x-wmf"})",
                  {imageRun("drawn", 1440, 1440), imageRun("blank", 1440, 1440)});
    const std::string warning = "warning: Un metarchivo (WMF o EMF) no dibuja nada dentro de su recuadro: queda en blanco.\n";
    struct Case {
        std::vector<std::string> args;
        bool warned;
    };
    const Case cases[] = {
        {{"convert", "doc/doc.json", "all.pdf"}, true},
        {{"convert", "doc/doc.json", "one.pdf", "--page", "1"}, false},
        {{"convert", "doc/doc.json", "two.pdf", "--page", "2"}, true},
        {{"convert", "doc/doc.json", "first.png"}, false},
        {{"convert", "doc/doc.json", "two.png", "--page", "2"}, true},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {}, dir.path());
        ASSERT_EQ(r.code, 0) << c.args[2] << ": " << r.err;
        EXPECT_EQ(r.out.find(warning) != std::string::npos, c.warned) << c.args[2] << ":\n" << r.out;
    }
}

} // namespace
} // namespace nolvar::test
