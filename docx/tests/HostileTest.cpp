// Hostile Word packages, each imported in a child process that reports its time and peak
// memory: long field instructions, deep rubies, runaway paragraph counts and an XML bomb.
#include "DocxFixture.h"

#include "model/DocumentJson.h"
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::expectBounded;

// The imported document's JSON, or null when the import failed.
Json importedJson(const std::string& package, std::vector<std::string>* warnings = nullptr) {
    core::Result<io::LoadedDocument> result = importDocx(package, "h.docx");
    // On failure the caller's list stays untouched, so a test that expects certain warnings
    // compares them with an empty list and fails.
    if (!result.ok()) return Json();
    if (warnings) *warnings = result.value().warnings;
    return model::documentToJson(result.value().document);
}

TEST(Hostile, MegabyteFieldInstructionsImportIntact) {
    const std::string target = "http://e.com/" + std::string(1 << 20, 'a');
    // The packages are built before expectBounded is called, so that building them takes none of
    // the bounded time.
    const std::string hyperlink = packageWithBody(
        "<w:p><w:fldSimple w:instr=\"HYPERLINK &quot;" + target + "&quot;\"><w:r><w:t>go</w:t></w:r></w:fldSimple></w:p>");
    expectBounded("1 MB HYPERLINK target", [&] {
        const Json doc = importedJson(hyperlink);
        return doc["body"].at(0)["runs"].at(0)["char"]["link"] == Json(target);
    });

    const std::string name = std::string(1 << 20, 'm');
    const std::string pageRef = packageWithBody("<w:p><w:fldSimple w:instr=\" PAGEREF " + name +
                                                " \\h \"><w:r><w:t>3</w:t></w:r></w:fldSimple></w:p>");
    expectBounded("1 MB PAGEREF name", [&] {
        const Json doc = importedJson(pageRef);
        // The spaces around the instruction are gone, while those between its parts stay. The
        // comparison covers the whole megabyte, so a shortened name would fail.
        return doc["body"].at(0)["runs"].at(0)["code"] == Json("PAGEREF " + name + " \\h");
    });
}

TEST(Hostile, DeepRubiesGiveTheirBaseOnce) {
    std::string nested = "<w:r><w:t>base</w:t></w:r>";
    for (int i = 0; i < 150; ++i) nested = "<w:r><w:ruby><w:rt/><w:rubyBase>" + nested + "</w:rubyBase></w:ruby></w:r>";
    const std::string package = packageWithBody("<w:p>" + nested + "</w:p>");
    expectBounded("150 nested rubies", [&] {
        // Were the base read twice at each level, 150 levels would give 2^150 copies, so the
        // single run checks the cost as well as the text.
        const Json runs = importedJson(package)["body"].at(0)["runs"];
        return runs.size() == 1 && runs.at(0)["text"] == Json("base");
    });
}

TEST(Hostile, RunawayParagraphCounts) {
    std::string many;
    // Five paragraphs over the limit of 100,000, so that the cut is seen to drop just the excess.
    for (int i = 0; i < 100005; ++i) many += "<w:p/>";
    // The body's final section is read although the walk stops before it.
    const std::string paragraphs =
        packageOf(documentXml(many + "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>"));
    expectBounded("100,005 paragraphs", [&] {
        std::vector<std::string> warnings;
        const Json doc = importedJson(paragraphs, &warnings);
        return doc["body"].size() == 100000 && doc["sections"].size() == 1 &&
               doc["sections"].at(0)["page"]["w"] == Json(12240) &&
               warnings == std::vector<std::string>{"Documento truncado: supera 100000 p\u00E1rrafos"};
    });

    std::string breaks;
    for (int i = 0; i < 300000; ++i) breaks += "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>";
    const std::string sectionBreaks = packageWithBody(breaks);
    expectBounded("300,000 break-only paragraphs", [&] {
        const core::Result<io::LoadedDocument> result = importDocx(sectionBreaks, "h.docx");
        if (!result.ok()) return false;
        const std::vector<std::string>& warnings = result.value().warnings;
        // The 100,000 paragraphs kept give a section each, and the closing section makes 100,001.
        // The warning must appear once, not once for each of the 200,000 paragraphs left out;
        // other warnings are allowed.
        return result.value().document.sections.size() == 100001 &&
               std::count(warnings.begin(), warnings.end(), "Documento truncado: supera 100000 p\u00E1rrafos") == 1;
    });
}

TEST(Hostile, XmlBombOfEmptyParagraphsIsRefused) {
    std::string bombBody;
    bombBody.reserve(200u << 20);
    while (bombBody.size() < (200u << 20)) bombBody += "<w:p/>";
    const std::string bomb = packageWithBody(bombBody);
    // Assigning a new string releases the 200 MiB buffer, which clear() would normally keep. Left
    // in place, it would count in the peak of the child, which starts at this process's size.
    bombBody = std::string();
    // Checks the premise of the test: the archive is under 2 MiB, so it expands more than a
    // hundredfold and its own size gives no hint of that.
    ASSERT_LT(bomb.size(), 2u << 20);
    expectBounded("200 MiB of <w:p/>", [&] {
        const core::Result<io::LoadedDocument> result = importDocx(bomb, "bomb.docx");
        return !result.ok() && result.error() == "El documento es demasiado grande para abrirlo";
    });
}

TEST(Hostile, OptionalPartBeyondTheMemoryBudgetCountsAsAbsent) {
    // 15,000,000 empty elements would take about a gigabyte once parsed: refused from their count.
    // The text is freed before the run, whose child starts at this process's size.
    const std::string package = [] {
        std::string styles = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
        // 15,000,000 elements of 6 bytes are 90,000,000 bytes, and 90 MiB are 94,371,840, so the
        // string does not have to grow and hold two buffers at once.
        styles.reserve(90u << 20);
        for (int i = 0; i < 15000000; ++i) styles += "<w:s/>";
        styles += "</w:styles>";
        return packageOf(documentXml("<w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr/>"), {{"word/styles.xml", styles}});
    }();
    expectBounded("15,000,000 elements in word/styles.xml", [&] {
        std::vector<std::string> warnings;
        const Json doc = importedJson(package, &warnings);
        // The import still succeeds: the paragraph is there, and the loss of the styles shows in
        // the warnings, whose order is checked too.
        return doc["body"].size() == 1 &&
               warnings == std::vector<std::string>{"word/styles.xml ilegible: se usan los estilos por defecto",
                                                    "Partes del documento descartadas por su tama\u00F1o: word/styles.xml"};
    });
}

TEST(Hostile, LongCharacterStyleChainImports) {
    // Ten million small merges: seconds in a release build, beyond any useful bound unoptimised.
    if (nolvar::test::underSanitizer()) GTEST_SKIP() << "a release-build bound";
    std::string styles;
    // Style s0 is its own base, so the chain ends in a self-reference at which the walk has to
    // stop.
    for (int i = 0; i < 100000; ++i)
        styles += "<w:style w:type=\"character\" w:styleId=\"s" + std::to_string(i) + "\"><w:basedOn w:val=\"s" +
                  std::to_string(i > 0 ? i - 1 : 0) + "\"/><w:rPr><w:b/></w:rPr></w:style>";
    const std::string package =
        packageOf(documentXml("<w:p><w:r><w:rPr><w:rStyle w:val=\"s99999\"/></w:rPr><w:t>x</w:t></w:r></w:p><w:sectPr/>"),
                  {{"word/styles.xml", stylesXml(styles)}});
    expectBounded("100,000 chained character styles", [&] {
        const Json doc = importedJson(package);
        // Every style in the chain sets bold, s99999 included, so this shows that the run got its
        // style; the cost of the chain is left to the bound.
        return doc["body"].at(0)["runs"].at(0)["char"]["bold"] == Json(true);
    });
}

} // namespace
} // namespace nolvar::docx
