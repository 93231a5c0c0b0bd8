// Small files whose model the readers let in but whose layout, painting or writing took
// gigabytes: each runs through the built binary in a child process and must stay within 30 s
// of CPU and 1 GiB, ending with a sound file or with a sentence and nothing written.
#include "io/ZipReader.h"
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

std::string repeated(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// 20,000 paragraphs of 400 ordinary words: about 65 MB.
std::string ordinaryText(int paragraphs) {
    static const char* const words[] = {"informe", "documentación", "contiene", "una", "tabla", "canción",
                                        "administración", "memoria", "extraordinariamente", "palabra"};
    std::string text;
    text.reserve(static_cast<std::size_t>(paragraphs) * 3300);
    unsigned next = 1;
    for (int p = 0; p < paragraphs; ++p) {
        for (int w = 0; w < 400; ++w) {
            next = next * 1103515245u + 12345u;
            if (w) text += ' ';
            text += words[(next >> 16) % 10];
        }
        text += '\n';
    }
    return text;
}

struct HeavyCase {
    const char* input;
    std::string bytes;
    std::vector<std::string> args; // after the input's name
    const char* output;            // nullptr: the command writes no file
};

// A heavy case as a test of its own, so that each gets its own time on a loaded machine and
// the cases run side by side: its bytes are made only when it runs.
struct HeavyDocument {
    const char* name;
    const char* input;
    std::function<std::string()> bytes;
    const char* output; // nullptr: `info` of the input
};

// The refusal of the reader, of the layout and painters, or the writer's own sentence.
bool refusedForSize(const std::string& err) {
    for (const char* sentence : {"El documento es demasiado grande para abrirlo",
                                 "El documento es demasiado grande para componer sus páginas",
                                 "El PDF sería demasiado grande para crearlo",
                                 "La imagen de la página sería demasiado grande para crearla",
                                 "El .docx sería demasiado grande para crearlo",
                                 "La página web sería demasiado grande para crearla",
                                 "El documento sería demasiado grande para guardarlo"})
        if (err.find(sentence) != std::string::npos) return true;
    return false;
}

// Each case within the bounds: a sound file (or report), or the refusal with nothing written.
void expectHeavyCasesWithinBounds(const std::vector<HeavyCase>& cases) {
    ScratchFolder folder;
    for (const HeavyCase& heavy : cases) {
        SCOPED_TRACE(std::string(heavy.input) + (heavy.output ? std::string(" -> ") + heavy.output : " (info)"));
        writeFile(folder / heavy.input, heavy.bytes);
        std::vector<std::string> args{heavy.output ? "convert" : "info", heavy.input};
        args.insert(args.end(), heavy.args.begin(), heavy.args.end());
        const Measured run = runMeasured(folder.path(), args);
        expectWithinBounds(run);
        const bool written = heavy.output && std::filesystem::exists(folder / heavy.output);
        if (run.code == 0) {
            EXPECT_TRUE(written || !heavy.output);
        } else {
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(refusedForSize(run.err)) << run.err;
            EXPECT_FALSE(written);
        }
        if (written) std::filesystem::remove(folder / heavy.output);
    }
}

// Named by its case in test listings, not by its bytes.
void PrintTo(const HeavyDocument& c, std::ostream* out) { *out << c.name; }

class HeavyDocumentRun : public ::testing::TestWithParam<HeavyDocument> {};

TEST_P(HeavyDocumentRun, LaidOutPaintedAndWrittenWithinItsBound) {
    const HeavyDocument& heavy = GetParam();
    std::vector<std::string> args;
    if (heavy.output) args.push_back(heavy.output);
    expectHeavyCasesWithinBounds({{heavy.input, heavy.bytes(), args, heavy.output}});
}

INSTANTIATE_TEST_SUITE_P(
    WorkBudgetRun, HeavyDocumentRun,
    ::testing::Values(
        HeavyDocument{"TabsToPdf", "tabs.docx",
                      [] { return wordDocument("<w:p><w:r>" + repeated("<w:tab/>", 1900000) + "</w:r></w:p>"); },
                      "out.pdf"},
        HeavyDocument{"BreaksToPdf", "breaks.docx",
                      [] { return wordDocument("<w:p><w:r>" + repeated("<w:br/>", 1900000) + "</w:r></w:p>"); },
                      "out.pdf"},
        HeavyDocument{"EmptyLinesToPdf", "lines.txt", [] { return std::string(2 * 1024 * 1024, '\n'); }, "out.pdf"},
        HeavyDocument{"EmptyLinesToHtml", "more-lines.txt", [] { return std::string(3584 * 1024, '\n'); },
                      "out.html"},
        HeavyDocument{"EmptyLinesToDocx", "more-lines.txt", [] { return std::string(3584 * 1024, '\n'); },
                      "out.docx"},
        HeavyDocument{"RunsInfo", "runs.docx",
                      [] { return wordDocument("<w:p>" + repeated("<w:r><w:t>a</w:t></w:r>", 600000) + "</w:p>"); },
                      nullptr},
        HeavyDocument{"PageBreaksToPdf", "pages.docx",
                      [] {
                          return wordDocument(repeated(R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)", 99000));
                      },
                      "out.pdf"},
        HeavyDocument{"TextToPng", "text.txt", [] { return ordinaryText(20000); }, "out.png"}),
    [](const ::testing::TestParamInfo<HeavyDocument>& info) { return std::string(info.param.name); });

// One word of 10 MiB is laid out over thousands of pages.
TEST(WorkBudgetRun, AWordOfTenMebibytesIsLaidOutWithinItsBound) {
    const std::string word = std::string(10 * 1024 * 1024, 'a') + "\n";
    expectHeavyCasesWithinBounds({{"word.txt", word, {"out.pdf"}, "out.pdf"}, {"word.txt", word, {}, nullptr}});
}

// One word of 100 MiB in a small Word file is more than a command may hold, and is refused
// before its lines are made.
TEST(WorkBudgetRun, AWordOfAHundredMebibytesIsRefusedWithinItsBound) {
    const std::string document = wordDocument("<w:p><w:r><w:t>" + std::string(100 * 1024 * 1024, 'a') + "</w:t></w:r></w:p>");
    expectHeavyCasesWithinBounds({{"word.docx", document, {}, nullptr}, {"word.docx", document, {"out.pdf"}, "out.pdf"}});
}

// A header taller than the page leaves a line of text on each page, and each of 10,000 pages
// holds its own copy of the header's 500 lines.
TEST(WorkBudgetRun, AHeaderTallerThanThePageIsCountedOnEveryPage) {
    std::string body;
    for (int i = 0; i < 500; ++i)
        body += R"({"t":"p","id":"h)" + std::to_string(i) +
                R"(","runs":[{"t":"text","text":"cabecera larga"}],"hf":{"kind":"header","variant":"default"}},)";
    for (int i = 0; i < 2000; ++i)
        body += std::string(i ? "," : "") + R"({"t":"p","id":"b)" + std::to_string(i) + R"(","runs":[{"t":"text","text":")" +
                repeated("cuerpo ", 50) + R"("}]})";
    const std::string document = R"({"version":1,"body":[)" + body + "]}";
    expectHeavyCasesWithinBounds({{"header.json", document, {}, nullptr}, {"header.json", document, {"out.pdf"}, "out.pdf"}});
}

// `notes` footnotes, each longer than the 2-inch page it is cited on: for 100,000 a file of about
// a megabyte whose notes part is some 130 MB of text.
Bytes longFootnotesDocument(int notes) {
    static const char* const words[] = {"la", "nota", "al", "pie", "explica", "con", "detalle", "cada", "una",
                                        "de", "las", "fuentes", "citadas", "en", "el", "texto", "principal"};
    std::string text;
    for (int w = 0; w < 190; ++w) text += std::string(w ? " " : "") + words[w % 17];
    std::string body;
    std::string footnotes;
    for (int i = 1; i <= notes; ++i) {
        const std::string id = std::to_string(i);
        body += R"(<w:p><w:r><w:t>p</w:t></w:r><w:r><w:footnoteReference w:id=")" + id + R"("/></w:r></w:p>)";
        footnotes += R"(<w:footnote w:id=")" + id + R"("><w:p><w:r><w:t>)" + text + "</w:t></w:r></w:p></w:footnote>";
    }
    body += R"(<w:sectPr><w:pgSz w:w="2880" w:h="2880"/><w:pgMar w:top="360" w:right="360" w:bottom="360" )"
            R"(w:left="360" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>)";
    const std::string w = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    const std::string ns = R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)";
    ZipBuilder zip;
    zip.text("[Content_Types].xml",
             w + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                 R"(<Override PartName="/word/document.xml" ContentType="application/)"
                 R"(vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
    zip.text("word/document.xml", w + "<w:document" + ns + "<w:body>" + body + "</w:body></w:document>", 9);
    zip.text("word/footnotes.xml", w + "<w:footnotes" + ns + footnotes + "</w:footnotes>", 9);
    return zip.finish();
}

// 100,000 footnotes, each longer than the small page it is cited on, in a file of about a
// megabyte: the notes part the .docx gets is some 130 MB of text, written within the bound (or
// refused), and the written notes read back whole. Under the sanitizers a tenth of them.
TEST(WorkBudgetRun, AHundredThousandLongFootnotesAreWrittenWithinTheBound) {
    const int notes = underSanitizer() ? 10000 : 100000;
    ScratchFolder folder;
    writeFile(folder / "notes.docx", longFootnotesDocument(notes));

    const Measured run = runMeasured(folder.path(), {"convert", "notes.docx", "out.docx"});
    expectWithinBounds(run);
    if (run.code != 0) {
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("El .docx sería demasiado grande para crearlo"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.docx"));
        return;
    }
    const std::string written = readFile(folder / "out.docx");
    const auto package = io::ZipReader::view(written);
    ASSERT_TRUE(package);
    const std::optional<std::string> part = package->readText("word/footnotes.xml", std::uint64_t{1} << 30);
    ASSERT_TRUE(part);
    std::size_t count = 0;
    for (std::size_t at = part->find("<w:footnote w:id="); at != std::string::npos;
         at = part->find("<w:footnote w:id=", at + 1))
        ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(notes));
    EXPECT_TRUE(part->ends_with("</w:footnotes>"));
}

// Laying out 100,000 long footnotes needs more than a command may hold, and the import's
// working memory, freed but still resident, is more than its charges say: the refusal comes
// before the process holds about 920 MiB, a tenth of the bound to spare. Under the sanitizers
// resident sizes say nothing of the program's own memory.
TEST(WorkBudgetRun, AHundredThousandLongFootnotesAreLaidOutWithATenthOfTheBoundToSpare) {
    if (underSanitizer()) GTEST_SKIP() << "resident sizes under the sanitizers";
    ScratchFolder folder;
    writeFile(folder / "notes.docx", longFootnotesDocument(100000));
    const Measured run = runMeasured(folder.path(), {"pages", "notes.docx"});
    expectWithinBounds(run);
    EXPECT_LE(run.peakKiB, 920 * 1024) << "peak resident memory in KiB";
    if (run.code != 0) {
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("El documento es demasiado grande para componer sus páginas"), std::string::npos)
            << run.err;
    }
}

// The budget refuses only what cannot fit: an ordinary long document still goes to every
// format.
TEST(WorkBudgetRun, OrdinaryLongDocumentIsStillWritten) {
    ScratchFolder folder;
    writeFile(folder / "text.txt", ordinaryText(300)); // about 1 MB, some 400 pages
    for (const char* output : {"out.pdf", "out.png", "out.html", "out.docx"}) {
        SCOPED_TRACE(output);
        const Measured run = runMeasured(folder.path(), {"convert", "text.txt", output});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder / output));
        expectWithinBounds(run);
    }
}

} // namespace
} // namespace nolvar::test
