// Letters no installed font has, end to end through the built binary on the machine's own fonts:
// C059 (fonts-urw-base35) draws its missing glyph as nothing, and no font tools/setup.sh
// installs has Ethiopic. The letters must stand on the page as boxes, come back from the PDF's
// text, and be named once in the warnings.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/InkStretches.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

const std::string kEthiopic = "ሰላም ሰላም"; // two words of three letters

// One paragraph in C059 at 24 pt, its style's font too: the document names no family that is
// not installed.
std::string document(const std::string& text)
{
    return R"({"version": 1, "styles": [{"id": "Normal", "name": "Normal", "type": "paragraph",)"
           R"( "char": {"font": "C059", "size": 24}}],)"
           R"( "sections": [{"id": "sec1", "page": {"w": 11910, "h": 16830}}], "body": [)"
           R"({"t": "p", "id": "p1", "sec": "sec1", "style": "Normal", "runs": [{"t": "text", "text": ")"
         + text + R"("}]}]})";
}

// The warning lines a run printed (on standard output, beside what it wrote).
std::vector<std::string> warnings(const RunResult& r)
{
    std::vector<std::string> out;
    for (const std::string& line : outputLines(r.out))
        if (line.starts_with("warning: ")) out.push_back(line);
    return out;
}

class MissingLetterRun : public ::testing::Test {
protected:
    ScratchFolder dir;
};

TEST_F(MissingLetterRun, LettersNoFontHasAreBoxedOnThePageAndInThePdf)
{
    // Hola, the two Ethiopic words, mundo: four stretches of ink where the blank missing glyph
    // left two.
    writeFile(dir / "doc.json", document("Hola " + kEthiopic + " mundo"));
    const int gap = 6; // wider than the gaps between boxes, narrower than a space at 24 pt
    const RunResult png = runCli({"convert", "doc.json", "out.png", "--page", "1"}, {}, dir.path());
    ASSERT_EQ(png.code, 0) << png.err;
    const auto onPage = inkStretches(juce::ImageFileFormat::loadFrom(juce::File(dir.file("out.png"))), gap);
    ASSERT_EQ(onPage.size(), 4u) << "the boxes are missing from the page";
    // Each word of three boxes is about three letters wide, not a blank.
    for (std::size_t word : {1u, 2u}) EXPECT_GT(onPage[word].second - onPage[word].first, 20) << word;

    const RunResult pdf = runCli({"convert", "doc.json", "out.pdf"}, {}, dir.path());
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    if (!haveTool("pdftotext") || !haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
    EXPECT_NE(commandOutput("pdftotext -enc UTF-8 " + shellQuote(dir / "out.pdf") + " -").find("Hola " + kEthiopic + " mundo"),
              std::string::npos)
        << "the boxed letters are still text";
    ASSERT_TRUE(runShell("pdftoppm -png -r 96 -singlefile " + shellQuote(dir / "out.pdf") + " "
                         + shellQuote(dir / "pdf")));
    const auto inPdf = inkStretches(juce::ImageFileFormat::loadFrom(juce::File(dir.file("pdf.png"))), gap);
    ASSERT_EQ(inPdf.size(), 4u) << "the boxes are missing from the PDF";
    for (std::size_t i = 0; i < inPdf.size(); ++i) {
        EXPECT_NEAR(inPdf[i].first, onPage[i].first, 2) << i;
        EXPECT_NEAR(inPdf[i].second, onPage[i].second, 2) << i;
    }
}

TEST_F(MissingLetterRun, TheWarningNamesTheCountAndScriptOnce)
{
    const std::string line = "El documento tiene 6 caracteres de escritura etíope que ninguna fuente instalada tiene: "
                             "se muestran como recuadros. Instale una fuente que los tenga.";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Ethiopic words", "Hola " + kEthiopic + " mundo", {"warning: " + line}},
        {"Latin text", "Hola, señor Müller: ¿qué tal?", {}},
    };
    for (const Case& c : cases) {
        writeFile(dir / "doc.json", document(c.text));
        for (const char* output : {"out.pdf", "out.png"}) {
            const RunResult r = runCli({"convert", "doc.json", output}, {}, dir.path());
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(warnings(r), c.expected) << c.name << " to " << output;
        }
        const RunResult info = runCli({"info", "doc.json"}, {}, dir.path());
        ASSERT_EQ(info.code, 0) << info.err;
        EXPECT_EQ(info.out.find(line) != std::string::npos, !c.expected.empty()) << c.name << ":\n" << info.out;
    }
}

} // namespace
} // namespace nolvar::test
