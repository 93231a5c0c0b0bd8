// Right-to-left text end to end through the built binary, on the machine's own fonts (DejaVu
// Sans draws Arabic and Hebrew): where the words of a line stand on the PNG, and the words
// pdftotext reads back from the PDF.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

// Paragraphs of runs, every run in DejaVu Sans at 24 pt.
std::string document(const std::vector<std::vector<std::string>>& paragraphs)
{
    std::string body;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        std::string runs;
        for (const std::string& run : paragraphs[i])
            runs += std::string(runs.empty() ? "" : ", ") + R"({"t": "text", "text": ")" + run
                  + R"(", "char": {"font": "DejaVu Sans", "size": 24}})";
        body += std::string(i ? ", " : "") + R"({"t": "p", "id": "p)" + std::to_string(i)
              + R"(", "sec": "sec1", "runs": [)" + runs + "]}";
    }
    return R"({"version": 1, "sections": [{"id": "sec1", "page": {"w": 11910, "h": 16830}}], "body": [)" + body + "]}";
}

std::string document(const std::vector<std::string>& paragraphs)
{
    std::vector<std::vector<std::string>> oneRunEach;
    for (const std::string& text : paragraphs) oneRunEach.push_back({text});
    return document(oneRunEach);
}

// The ink of a line as stretches of columns, gaps narrower than `gap` px closed.
std::vector<std::pair<int, int>> inkStretches(const juce::Image& image, int gap)
{
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < image.getWidth(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.getHeight() && !ink; ++y) ink = image.getPixelAt(x, y).getBrightness() < 0.5f;
        if (!ink) continue;
        if (!out.empty() && x - out.back().second <= gap) out.back().second = x + 1;
        else out.emplace_back(x, x + 1);
    }
    return out;
}

class BidiRun : public ::testing::Test {
protected:
    template <typename Paragraphs>
    juce::Image png(const Paragraphs& paragraphs)
    {
        writeFile(dir / "doc.json", document(paragraphs));
        const RunResult r = runCli({"convert", "doc.json", "out.png"}, {}, dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return juce::ImageFileFormat::loadFrom(juce::File(dir.file("out.png")));
    }
    ScratchFolder dir;
};

TEST_F(BidiRun, TheFirstArabicWordStandsAtTheRightEndOfItsLine)
{
    const int gap = 6; // wider than the gaps inside a word, narrower than a space at 24 pt
    const auto line = inkStretches(png(std::vector<std::string>{"مرحبا بالعالم"}), gap);
    const auto first = inkStretches(png(std::vector<std::string>{"مرحبا"}), gap);
    const auto second = inkStretches(png(std::vector<std::string>{"بالعالم"}), gap);
    ASSERT_EQ(line.size(), 2u);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const int firstWidth = first[0].second - first[0].first;
    const int secondWidth = second[0].second - second[0].first;
    ASSERT_GT(std::abs(firstWidth - secondWidth), 4) << "the probe needs words of different widths";
    EXPECT_NEAR(line[1].second - line[1].first, firstWidth, 2) << "right end";
    EXPECT_NEAR(line[0].second - line[0].first, secondWidth, 2) << "left end";
}

TEST_F(BidiRun, PunctuationInRunsOfItsOwnIsDrawnAsInOneRun)
{
    // Writers often give the brackets and colons of a Hebrew sentence runs of their own: the
    // page must look as it does with the sentence in one run.
    using Paragraphs = std::vector<std::vector<std::string>>;
    const juce::Image whole = png(Paragraphs{{"שלום (עולם): ____"}});
    const juce::Image cut = png(Paragraphs{{"שלום ", "(", "עולם", "): ", "____"}});
    ASSERT_TRUE(whole.isValid());
    ASSERT_TRUE(cut.isValid());
    int differing = 0;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            if (std::abs(whole.getPixelAt(x, y).getBrightness() - cut.getPixelAt(x, y).getBrightness()) > 0.5f) ++differing;
    EXPECT_LT(differing, 20);
}

TEST_F(BidiRun, PdfTextGivesTheWordsInLogicalOrder)
{
    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    writeFile(dir / "doc.json", document({"مرحبا بالعالم", "שלום עולם", "Hola mundo. السلام عليكم"}));
    const RunResult r = runCli({"convert", "doc.json", "out.pdf"}, {}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = commandOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -");
    for (const char* words : {"مرحبا بالعالم", "שלום עולם", "Hola mundo.", "السلام عليكم"})
        EXPECT_NE(text.find(words), std::string::npos) << words << " in:\n" << text;
}

} // namespace
} // namespace nolvar::test
