// convert end to end: the files it writes and every line it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "core/Json.h"

using namespace nolvar::test;
namespace fs = std::filesystem;

namespace {

// Two paragraphs with LF ends, a tab and an í given as its two UTF-8 bytes, so a lost tab or a
// wrong encoding shows up in a comparison of the text.
const std::string sampleText = "Hola mundo\nSegunda l\xc3\xadnea\tcon tab\n";
// What the plain text writer is expected to give for the same two paragraphs: LF goes in, CRLF
// comes out. Written .txt files are compared with this one, not with sampleText.
const std::string sampleTextCrLf = "Hola mundo\r\nSegunda l\xc3\xadnea\tcon tab\r\n";

// Every test gets a scratch folder of its own holding in.txt. Commands run inside that folder, so
// the tests pass bare relative names and the expected messages repeat them as typed.
class ConvertRun : public ::testing::Test {
protected:
    void SetUp() override { writeFile(dir.file("in.txt"), sampleText); }
    RunResult run(const std::vector<std::string>& args) { return runCli(args, {}, dir.path()); }
    ScratchFolder dir;
};

TEST_F(ConvertRun, RoundTripThroughEveryWritableDocumentFormat)
{
    struct Step {
        std::vector<std::string> args;
        std::string out;
    };
    // The steps form a chain, each reading the file the one before it wrote, so their order
    // matters. They also cover naming: b.JSON is recognised despite its capitals, c with --format
    // txt becomes c.txt, and --format NOLVAR still appends a lower-case .nolvar.
    const std::vector<Step> steps = {
        {{"convert", "in.txt", "a.nolvar"}, "wrote a.nolvar: Nolvar document\n"},
        {{"convert", "a.nolvar", "b.JSON"}, "wrote b.JSON: Nolvar web JSON\n"},
        {{"convert", "b.JSON", "c", "--format", "txt"}, "wrote c.txt: plain text\n"},
        {{"convert", "c.txt", "d", "--format", "NOLVAR"}, "wrote d.nolvar: Nolvar document\n"},
        {{"convert", "d.nolvar", "e.txt"}, "wrote e.txt: plain text\n"},
    };
    // args[1] is the input name, which tells the steps apart when one fails.
    for (const Step& s : steps) {
        const RunResult r = run(s.args);
        EXPECT_EQ(r.out, s.out) << s.args[1];
        EXPECT_EQ(r.err, "") << s.args[1];
        EXPECT_EQ(r.code, 0) << s.args[1];
    }
    // c.txt has been through the package and the JSON, and e.txt through a second package as well,
    // so a loss in either format shows here.
    EXPECT_EQ(readFile(dir.file("c.txt")), sampleTextCrLf);
    EXPECT_EQ(readFile(dir.file("e.txt")), sampleTextCrLf);
    // Package and JSON really are what their names say.
    EXPECT_EQ(readFile(dir.file("a.nolvar")).substr(0, 2), "PK");
    const auto json = nolvar::core::Json::parse(readFile(dir.file("b.JSON")));
    ASSERT_TRUE(json.ok());
    // The line end closing the sample must not count as a third, empty paragraph.
    EXPECT_EQ(json.value()["body"].size(), 2u);
}

TEST_F(ConvertRun, ErrorsBeforeAndAfterLoading)
{
    // Several refused runs below name this existing file as their output, so its content shows
    // whether a run opened it too early.
    writeFile(dir.file("out.txt"), "keep");
    // The first case has both a missing input and an output without a format, and the output is
    // what gets reported: that check comes before loading. The PDF, HTM and PNG inputs do not
    // exist either, so they are refused by extension alone. In the last case the prefix keeps the
    // path as typed, while the reason after it names just missing.txt.
    expectRuns({
        refusedRun({"convert", "missing.txt", "out"}, "error: cannot tell the format of 'out' from its extension; use --format\n"),
        refusedRun({"convert", "in.txt", "out.json", "--format", "txt"},
                   "error: the extension of 'out.json' does not match --format txt\n"),
        refusedRun({"convert", "in.txt", "out", "--format", "word"},
                   "error: --format must be one of nolvar, json, docx, txt, html, pdf, png (got 'word')\n"),
        refusedRun({"convert", "slides.pdf", "out.txt"}, "error: cannot read PDF files: 'slides.pdf'\n"),
        refusedRun({"convert", "page.HTM", "out.txt"}, "error: cannot read HTML files: 'page.HTM'\n"),
        refusedRun({"convert", "shot.png", "out.txt"}, "error: cannot read PNG files: 'shot.png'\n"),
        refusedRun({"convert", "missing.txt", "out.txt"}, "error: missing.txt: Archivo no encontrado: missing.txt\n"),
        refusedRun({"convert", "sub/../missing.txt", "out.txt"},
                   "error: sub/../missing.txt: Archivo no encontrado: missing.txt\n"),
    }, dir.path());
    // No failed run touched the existing output or left a stray file behind.
    EXPECT_EQ(readFile(dir.file("out.txt")), "keep");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no particular order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.txt", "out.txt"}));
}

TEST_F(ConvertRun, WriteErrorNamesTheFinalPath)
{
    // The input loads and the format is valid, so the run gets as far as writing and fails there
    // because the folder does not exist.
    const RunResult r = run({"convert", "in.txt", "no-such-dir/out", "--format", "txt"});
    EXPECT_EQ(r.out, "");
    // rfind with position 0 is a prefix test. The path must already carry the added .txt; the
    // reason after it is left open.
    EXPECT_EQ(r.err.rfind("error: no-such-dir/out.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(r.code, 1);
}

TEST_F(ConvertRun, ImportWarningsComeFirstOnStandardOutput)
{
    // A web JSON document that lists an image but has no "media" folder beside it.
    ASSERT_EQ(run({"convert", "in.txt", "doc.json"}).code, 0);
    auto parsed = nolvar::core::Json::parse(readFile(dir.file("doc.json")));
    ASSERT_TRUE(parsed.ok());
    nolvar::core::Json doc = parsed.take();
    doc.set("media", nolvar::core::Json::object({{"img1", nolvar::core::Json::object({{"file", "media/img1.png"},
                                                                                     {"mime", "image/png"}})}}));
    writeFile(dir.file("doc.json"), doc.dump(2));

    const RunResult r = run({"convert", "doc.json", "out.txt"});
    // The last word is split into two literals because a hex escape takes in every hex digit that
    // follows: \xad and the letter a would otherwise be read as one escape.
    EXPECT_EQ(r.out,
              "warning: No se encontr\xc3\xb3 la carpeta \xc2\xabmedia\xc2\xbb junto al documento: las im\xc3\xa1genes "
              "se muestran vac\xc3\xad" "as\n"
              "wrote out.txt: plain text\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 0);
}

TEST_F(ConvertRun, HtmlIsWrittenButNeverRead)
{
    const RunResult first = run({"convert", "in.txt", "page.html"});
    // This has to come before the checks below, which would fail in a build without the HTML
    // export instead of skipping.
    if (first.err.find("no est\xc3\xa1 disponible") != std::string::npos)
        GTEST_SKIP() << "the HTML export is not part of this build yet";
    EXPECT_EQ(first.out, "wrote page.html: HTML\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.code, 0);
    EXPECT_NE(readFile(dir.file("page.html")).find("Hola mundo"), std::string::npos);

    const RunResult htm = run({"convert", "in.txt", "page", "--format", "HTML"});
    EXPECT_EQ(htm.out, "wrote page.html: HTML\n");
    // The input exists and was written by the program itself, so the refusal is about the format
    // and not about a missing file.
    const RunResult back = run({"convert", "page.html", "back.txt"});
    EXPECT_EQ(back.err, "error: cannot read HTML files: 'page.html'\n");
    EXPECT_EQ(back.code, 1);
}

TEST_F(ConvertRun, ReplacingAFileWithItselfKeepsItWhole)
{
    // Plain text is not rewritten whole (its encoding and line ends come back as the writer's):
    // the original is kept and the run refused.
    ASSERT_EQ(run({"convert", "in.txt", "self.txt"}).code, 0);
    const std::string text = readFile(dir.file("self.txt"));
    const RunResult refused = run({"convert", "self.txt", "self.txt"});
    EXPECT_EQ(refused.err, "error: the output 'self.txt' is the input file itself; choose another name for the output, "
                           "so that the original is kept\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(readFile(dir.file("self.txt")), text);

    for (const char* name : {"self.nolvar", "self.json"}) {
        ASSERT_EQ(run({"convert", "in.txt", name}).code, 0) << name;
        const std::string before = readFile(dir.file(name));
        const RunResult r = run({"convert", name, name});
        // Index 5 is the first character after "self.": n for self.nolvar, j for self.json.
        EXPECT_EQ(r.out, std::string("wrote ") + name + ": " +
                             (name[5] == 'n' ? "Nolvar document" : "Nolvar web JSON") +
                             "\n");
        EXPECT_EQ(r.code, 0) << name;
        const std::string after = readFile(dir.file(name));
        if (std::string(name) == "self.nolvar") {
            // A package holds times in its entries; compare what it says instead.
            ASSERT_EQ(run({"convert", name, "check.txt"}).code, 0);
            EXPECT_EQ(readFile(dir.file("check.txt")), sampleTextCrLf);
        } else {
            // JSON converted onto itself must come back byte for byte, so nothing in it may depend
            // on the moment of the run.
            EXPECT_EQ(after, before) << name;
        }
    }
}

TEST_F(ConvertRun, FileNamesAreBytesAndMessagesAreUtf8)
{
    // A lone \xe9 is not valid UTF-8. The file on disk must keep that byte, while the printed line
    // shows U+FFFD, the bytes EF BF BD, in its place.
    const std::string rawName = "caf\xe9";
    const RunResult r = run({"convert", "in.txt", rawName, "--format", "txt"});
    EXPECT_EQ(r.out, "wrote caf\xEF\xBF\xBD.txt: plain text\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(readFile(dir.file(rawName + ".txt")), sampleTextCrLf);

    const RunResult missing = run({"convert", "n\xe9.txt", "x.txt"});
    EXPECT_EQ(missing.err.rfind("error: n\xEF\xBF\xBD.txt: ", 0), 0u) << missing.err;
    EXPECT_EQ(missing.code, 1);
}

TEST_F(ConvertRun, PngOfAPageWithTheFontWarningsFirst)
{
    const RunResult r = run({"convert", "in.txt", "out.png", "--scale", "0.1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("warning: La fuente \xc2\xab" "Aptos\xc2\xbb"), std::string::npos) << r.out;
    // Taking the text from the last "wrote" to the end also proves that no warning follows that
    // line.
    EXPECT_EQ(r.out.substr(r.out.rfind("wrote")), "wrote out.png: PNG, page 1 of 1, 80 x 113 px\n");
    EXPECT_TRUE(fs::exists(dir / "out.png"));

    // The sample fills one page, so page 2 is the first number out of range.
    const RunResult missing = run({"convert", "in.txt", "two.png", "--page", "2", "--scale", "2"});
    EXPECT_EQ(missing.code, 1);
    // The first line: a sanitizer build may add its leak report after it.
    EXPECT_EQ(missing.err.substr(0, missing.err.find('\n') + 1),
              "error: --page 2 does not exist (the document has 1 page)\n");
    EXPECT_FALSE(fs::exists(dir / "two.png"));

    // Document formats are written without font warnings.
    EXPECT_EQ(run({"convert", "in.txt", "out.json"}).out, "wrote out.json: Nolvar web JSON\n");
}

} // namespace
