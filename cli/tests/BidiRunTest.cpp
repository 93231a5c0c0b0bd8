// Right-to-left text end to end through the built binary, on the machine's own fonts (DejaVu
// Sans draws Arabic and Hebrew): where the words of a line stand on the PNG, and the words
// pdftotext reads back from the PDF.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Unicode.h"

#include "testing/InkStretches.h"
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

TEST_F(BidiRun, AWordCutIntoRunsIsDrawnAsInOneRun)
{
    // Word cuts runs inside words (revision marks, language marks, font hints): the letters
    // must still join, a required ligature form across the cut and the marks sit on their
    // letters, and the PDF must give the words back whole.
    using Paragraphs = std::vector<std::vector<std::string>>;
    const Paragraphs whole = {{"کیفیت"}, {"السلام عليكم"}, {"بِسْمِ اللَّهِ"}};
    const Paragraphs cut = {{"ک", "ی", "ف", "ی", "ت"}, {"السل", "ام عل", "يكم"}, {"ب", "ِسْ", "مِ ال", "لَّ", "هِ"}};
    const juce::Image wholeImage = png(whole);
    const juce::Image cutImage = png(cut);
    ASSERT_TRUE(wholeImage.isValid());
    ASSERT_TRUE(cutImage.isValid());
    int differing = 0;
    for (int y = 0; y < wholeImage.getHeight(); ++y)
        for (int x = 0; x < wholeImage.getWidth(); ++x)
            if (std::abs(wholeImage.getPixelAt(x, y).getBrightness() - cutImage.getPixelAt(x, y).getBrightness()) > 0.5f)
                ++differing;
    EXPECT_LT(differing, 20);

    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    const auto pdfText = [&](const Paragraphs& paragraphs) {
        writeFile(dir / "doc.json", document(paragraphs));
        const RunResult r = runCli({"convert", "doc.json", "out.pdf"}, {}, dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return commandOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -");
    };
    const std::string wholeText = pdfText(whole);
    EXPECT_NE(wholeText.find("کیفیت"), std::string::npos) << wholeText;
    EXPECT_EQ(pdfText(cut), wholeText);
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

// What the command prints, NFC-normalised by Python's unicodedata: the order of a letter's
// marks is the writer's choice, and readers may give them in their canonical order.
std::string nfcOutput(const std::string& command)
{
    return commandOutput(command + " | python3 -c 'import sys, unicodedata; "
                                   "sys.stdout.write(unicodedata.normalize(\"NFC\", sys.stdin.read()))'");
}

// The lines of the text that hold more than spaces, without the embedding marks a reader puts
// around right-to-left lines.
std::vector<std::string> textLines(std::string text)
{
    for (const std::string mark : {"\u202A", "\u202B", "\u202C"})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, mark.size());
    std::vector<std::string> lines;
    for (const std::string& line : outputLines(text))
        if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
    return lines;
}

TEST_F(BidiRun, PdfTextGivesPointedAndVocalisedWordsWhole)
{
    // Each letter's marks are drawn before it, set back over it; readers must still find every
    // word whole and each mark on its own letter. The machine's fonts place marks in their own
    // ways: DejaVu Sans just before the letter, Liberation Sans (the default font's stand-in for
    // Hebrew) inside it, Arabic marks above and below the baseline.
    if (!haveTool("pdftotext") || !haveTool("python3")) GTEST_SKIP() << "pdftotext or python3 is not installed";
    const std::vector<std::string> lines = {"שָׁלוֹם עֲלֵיכֶם", "لَا إِلَٰهَ إِلَّا",
                                            "בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ",
                                            "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"};
    std::string plain;
    for (const std::string& line : lines) plain += line + "\n";
    writeFile(dir / "doc.json", document(lines));
    writeFile(dir / "doc.txt", plain);
    const std::vector<std::string> written = textLines(nfcOutput("cat " + shellQuote(dir / "doc.txt")));
    ASSERT_EQ(written.size(), lines.size());
    for (const char* source : {"doc.json", "doc.txt"}) {
        const RunResult r = runCli({"convert", source, "out.pdf"}, {}, dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(textLines(nfcOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -")), written)
            << source;
    }
}

TEST_F(BidiRun, PdfTextKeepsTheLastMarkOfAWordAfterLeftToRightText)
{
    // On a page of mostly left-to-right text a reader turns round only the stretches that start
    // at a right-to-left letter: the mark ending a word drawn right of Latin text, a digit or
    // punctuation is drawn first and must still come out with its word. (Where the reader puts
    // the spaces and quotes around such a stretch is its own affair; the right-to-left mark the
    // PDF puts after such a word is left out here, as a reader shows it.)
    if (!haveTool("pdftotext") || !haveTool("python3")) GTEST_SKIP() << "pdftotext or python3 is not installed";
    writeFile(dir / "doc.json", document({
        "Hola كِتَابٌ جَمِيلٌadiós",
        "El capítulo 12 بِسْمِ اللَّهِ sigue.",
        "Leyó «كِتَابٌ» en voz alta.",
        "Una línea latina y larga que pesa más que las palabras árabes de la página.",
        "Otra línea latina, también larga, para que la página se lea de izquierda a derecha.",
    }));
    writeFile(dir / "words.txt", "كِتَابٌ\nجَمِيلٌ\nبِسْمِ\nاللَّهِ\n");
    const std::vector<std::string> words = textLines(nfcOutput("cat " + shellQuote(dir / "words.txt")));
    ASSERT_EQ(words.size(), 4u);
    const RunResult r = runCli({"convert", "doc.json", "out.pdf"}, {}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    std::string text = nfcOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -");
    for (std::size_t at; (at = text.find("\u200F")) != std::string::npos;) text.erase(at, 3);
    ASSERT_TRUE(text.starts_with("Hola")) << "the page reads right to left:\n" << text;
    for (const std::string& word : words) EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
}

// The tab-separated stretches of `line` from left to right as fribidi orders them: indices
// into the stretches in logical order.
std::vector<int> fribidiStretchOrder(const std::string& line)
{
    const std::u32string points = core::utf16ToUtf32(core::utf8ToUtf16(line));
    std::vector<int> stretchOf(points.size(), -1);
    int stretch = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] == U'\t') ++stretch;
        else stretchOf[i] = stretch;
    }
    std::istringstream visualToLogical(
        commandOutput("printf '%s\\n' " + shellQuote(line) + " | fribidi --novisual --vtol --nobreak"));
    std::vector<int> order;
    for (std::size_t logical; visualToLogical >> logical;) {
        if (logical >= stretchOf.size() || stretchOf[logical] < 0) continue;
        if (order.empty() || order.back() != stretchOf[logical]) order.push_back(stretchOf[logical]);
    }
    return order;
}

TEST_F(BidiRun, TabSeparatedStretchesStandInTheAlgorithmsVisualOrder)
{
    // A tab takes the paragraph's level: in a right-to-left paragraph the stretches between tabs
    // run from the right, each value beside its label; a left-to-right paragraph keeps them in
    // writing order.
    if (!haveTool("pdftotext") || !haveTool("fribidi")) GTEST_SKIP() << "pdftotext or fribidi is not installed";
    const std::vector<std::string> lines = {
        "العدد\t12345\tالمجموع\t678", "שלום\tעולם", "מחיר\t250\tסה״כ", "Nombre\tשלום\tvalor"};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    writeFile(dir / "doc.txt", text);
    const RunResult r = runCli({"convert", "doc.txt", "out.pdf"}, {}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;

    // The words pdftotext finds, by line (their top edge) and then from the left.
    const std::string boxes = commandOutput("pdftotext -bbox -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -");
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::map<double, std::map<double, std::u32string>> byTop; // digits stand a little lower than letters
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
        byTop[std::stod((*it)[2])][std::stod((*it)[1])] = core::utf16ToUtf32(core::utf8ToUtf16((*it)[3].str()));
    std::vector<std::map<double, std::u32string>> byLine;
    double lineTop = -100;
    for (const auto& [y, words] : byTop) {
        if (y - lineTop > 8) {
            byLine.emplace_back();
            lineTop = y;
        }
        byLine.back().insert(words.begin(), words.end());
    }
    ASSERT_EQ(byLine.size(), lines.size()) << boxes;

    std::size_t index = 0;
    for (const auto& words : byLine) {
        const std::string& line = lines[index++];
        std::vector<std::u32string> stretches;
        std::u32string current;
        for (const char32_t c : core::utf16ToUtf32(core::utf8ToUtf16(line))) {
            if (c == U'\t') {
                stretches.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        stretches.push_back(current);
        // Each word is a stretch, read in either direction.
        std::vector<int> placed;
        for (const auto& [x, w] : words) {
            const std::u32string backwards(w.rbegin(), w.rend());
            const auto found = std::find_if(stretches.begin(), stretches.end(),
                                            [&](const std::u32string& s) { return s == w || s == backwards; });
            ASSERT_NE(found, stretches.end()) << line << ": a word at " << x;
            placed.push_back(static_cast<int>(found - stretches.begin()));
        }
        EXPECT_EQ(placed, fribidiStretchOrder(line)) << line;
    }
}

} // namespace
} // namespace nolvar::test
