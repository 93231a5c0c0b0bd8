// Hostile documents for the fields, anchors, notes and pictures of the export: each is written
// within a CPU-time bound, and the built program writes a package that the checker and the
// independent readers accept, with no note, bookmark or comment id written twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "docx/DocxExport.h"
#include "docx/tests/DocxTestSupport.h"
#include "io/OpenDocument.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

struct HostileCase {
    const char* name;
    std::string json;
    std::vector<std::pair<std::string, Bytes>> media; // files of the "media" folder
};

std::string linksDocument(int count) {
    std::string links = R"({"body":[)";
    std::string targets;
    for (int i = 0; i < count; ++i) {
        std::string id = "\xC3\xB1";
        for (int n = i; n > 0; n /= 10) id += std::string("\xC3\xA0\xC3\xA1\xC3\xA2\xC3\xA3\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xA7\xC3\xA8\xC3\xA9")
                                                  .substr(static_cast<std::size_t>(n % 10) * 2, 2);
        links += (i ? "," : "") + std::string(R"({"t":"p","id":"src)") + std::to_string(i) +
                 R"(","runs":[{"t":"text","text":"ir","char":{"link":"#)" + id + R"("}}]})";
        targets += R"(,{"t":"p","id":")" + id + R"(","runs":[{"t":"text","text":"aqu)" "\xC3\xAD" R"("}]})";
    }
    return links + targets + "]}";
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases;
    // A field code of 1 MiB after its keyword.
    cases.push_back({"pageref", R"({"body":[{"t":"p","id":"p","runs":[{"t":"field","code":"PAGEREF )" +
                                    std::string(1 << 20, 'x') + R"(","result":"1"},{"t":"field","code":"NOTEREF )" +
                                    std::string(1 << 20, 'y') + R"(","result":"2"}]}]})",
                     {}});
    // One note id on three blocks, referred to twice.
    cases.push_back({"notes", R"({"body":[{"t":"p","id":"p","runs":[{"t":"text","text":"a"},
        {"t":"field","code":"NOTEREF n","result":"1"},{"t":"field","code":"NOTEREF n","result":"1"}]},
        {"t":"p","id":"f1","fn":{"id":"n"},"runs":[{"t":"text","text":"uno"}]},
        {"t":"p","id":"f2","fn":{"id":"n"},"runs":[{"t":"text","text":"dos"}]},
        {"t":"p","id":"f3","fn":{"id":"n"},"runs":[{"t":"text","text":"tres"}]}]})",
                     {}});
    // Two media keys that end in one name, with different pictures.
    cases.push_back({"media", R"({"media":{"a/0123456789abcdef.png":{"file":"uno.png"},"b/0123456789abcdef.png":{"file":"dos.png"}},
        "body":[{"t":"p","id":"p","runs":[{"t":"image","rid":"a/0123456789abcdef.png"},{"t":"image","rid":"b/0123456789abcdef.png"}]}]})",
                     {{"uno.png", testing::pngOf(0)}, {"dos.png", testing::pngOf(255)}}});
    // A block id used twice, with a bookmark and a comment on it.
    cases.push_back({"repeated", R"({"body":[{"t":"p","id":"p","runs":[{"t":"text","text":"uno"}]},
        {"t":"p","id":"p","runs":[{"t":"text","text":"dos"}]}],"bookmarks":[{"name":"m","blockId":"p","offset":1}],
        "comments":[{"blockId":"p","start":0,"end":2,"text":"c","replies":[{"text":"r"}]}]})",
                     {}});
    // A diagram 100 levels deep.
    std::string deep = R"({"text":"hoja"})";
    for (int level = 0; level < 100; ++level) deep = R"({"text":"nivel","children":[)" + deep + "]}";
    cases.push_back({"diagram", R"({"body":[{"t":"smartart","id":"d","items":[)" + deep + "]}]}", {}});
    // "#" links to distinct block ids that keep no ASCII letter: every bookmark name comes
    // from one base. 50,000 of them for the bounds (their growth is LinksNamedFromOneBase); the
    // readers (which take minutes on that many paragraphs themselves) read 2,000.
    cases.push_back({"links", linksDocument(50000), {}});
    cases.push_back({"links2000", linksDocument(2000), {}});
    return cases;
}

TEST(DocxExportHostile, BoundedAndReadable) {
    test::ScratchFolder folder;
    std::vector<std::string> outputs;
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const test::ScratchFolder caseFolder;
        test::writeFile(caseFolder / "in.json", R"({"version":1,)" + c.json.substr(1));
        if (!c.media.empty()) {
            std::filesystem::create_directories(caseFolder / "media");
            for (const auto& [name, bytes] : c.media) test::writeFile(caseFolder / "media" / name, std::span<const std::uint8_t>(bytes));
        }
        const std::string input = caseFolder.file("in.json");
        test::expectBounded(c.name, [&] {
            auto loaded = io::openDocument(input);
            return loaded.ok() && exportDocx(loaded.value().document).ok();
        });

        const std::string output = folder.file(std::string(c.name) + ".docx");
        const test::RunResult run = test::runCli({"convert", input, output});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(testing::checkPackageFile(output), "");
        if (std::string_view(c.name) == "links") continue;
        if (test::haveTool("pandoc")) {
            EXPECT_EQ(test::shellStatus("pandoc -f docx -t plain " + test::shellQuote(output) + " -o /dev/null"), 0);
        }
        outputs.push_back(output);
    }

    const Bytes notes = test::readBytes(folder.file("notes.docx"));
    const std::string footnotes = testing::entryText(notes, "word/footnotes.xml");
    EXPECT_EQ(testing::countOf(footnotes, "<w:footnote w:id=\"2\">"), 1u);
    EXPECT_EQ(testing::countOf(footnotes, "<w:footnote w:id="), 1u);
    const Bytes media = test::readBytes(folder.file("media.docx"));
    EXPECT_EQ(testing::countOf(testing::entryText(media, "word/_rels/document.xml.rels"), "/image\""), 2u);
    const auto mediaNames = testing::entryNames(media);
    EXPECT_EQ(std::count_if(mediaNames.begin(), mediaNames.end(), [](const std::string& n) { return n.starts_with("word/media/"); }), 2);
    const Bytes repeated = test::readBytes(folder.file("repeated.docx"));
    const std::string repeatedXml = testing::entryText(repeated, "word/document.xml");
    EXPECT_EQ(testing::countOf(repeatedXml, "<w:bookmarkStart"), 1u);
    EXPECT_EQ(testing::countOf(repeatedXml, "<w:commentRangeStart"), 2u) << "the comment and its reply, once each";
    const Bytes links = test::readBytes(folder.file("links.docx"));
    const std::string linksXml = testing::entryText(links, "word/document.xml");
    EXPECT_EQ(testing::countOf(linksXml, "<w:bookmarkStart"), 50000u);
    EXPECT_NE(linksXml.find("w:name=\"_Ref_50000\""), std::string::npos);

    if (test::haveTool("soffice")) {
        // HTML rather than text: the text filter leaves the notes out.
        std::string files;
        for (const std::string& output : outputs) files += " " + test::shellQuote(output);
        EXPECT_TRUE(test::runShell("timeout 300 soffice --headless --norestore -env:UserInstallation=file://" +
                                   folder.file("profile") + " --convert-to html --outdir " +
                                   test::shellQuote(folder.file("out")) + files + " >/dev/null 2>&1"));
        const std::string notesHtml = test::readFile(folder / "out/notes.html");
        for (const char* text : {"uno", "dos", "tres"}) EXPECT_NE(notesHtml.find(text), std::string::npos) << text;
        EXPECT_EQ(testing::countOf(test::readFile(folder / "out/media.html"), "<img "), 2u);
        EXPECT_EQ(testing::countOf(test::readFile(folder / "out/links2000.html"), "href=\"#_Ref"), 2000u);
        const std::string diagram = test::readFile(folder / "out/diagram.html");
        EXPECT_EQ(testing::countOf(diagram, "nivel"), 65u) << "levels past 64 are cut";
        EXPECT_EQ(diagram.find("hoja"), std::string::npos);
    }
}

// Bookmark names for links to blocks whose ids give the same base: each name is found without a
// walk over those named before, so eight times the links cost about eight times as much.
TEST(DocxExportHostile, LinksNamedFromOneBase) {
    const test::ScratchFolder folder;
    test::expectLinearGrowth("links to blocks named alike", [&folder](std::size_t links) {
        test::writeFile(folder / "in.json", R"({"version":1,)" + linksDocument(static_cast<int>(links)).substr(1));
        const std::string input = folder.file("in.json");
        return test::costInChild([&] {
            auto loaded = io::openDocument(input);
            if (!loaded.ok()) return false;
            const core::Result<Bytes> package = exportDocx(loaded.value().document);
            return package.ok() &&
                   testing::countOf(testing::entryText(package.value(), "word/document.xml"), "<w:bookmarkStart") == links;
        });
    }, 6250);
}

TEST(DocxExportHostile, ManyCommentsOnOneLongParagraphShareItsText) {
    // One-word comments over a long paragraph, 3,000 over 9.6 MB and an eighth of that: each
    // slice of the run is a view of its text, so the export grows with the text, not with
    // comments times text.
    const test::ScratchFolder folder;
    test::expectLinearGrowth("comments on one long paragraph", [&folder](std::size_t count) {
        const std::size_t words = count * 536;
        std::string text;
        std::string comments;
        for (std::size_t i = 0; i < words; ++i) text += "word5 ";
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t start = i * 3192; // on a word boundary
            comments += (i ? "," : "") + std::string(R"({"blockId":"p","start":)") + std::to_string(start) +
                        R"(,"end":)" + std::to_string(start + 5) + R"(,"text":"c"})";
        }
        test::writeFile(folder / "in.json", R"({"version":1,"body":[{"t":"p","id":"p","runs":[{"t":"text","text":")" + text +
                                                R"("}]}],"comments":[)" + comments + "]}");
        const std::string input = folder.file("in.json");
        return test::costInChild([&] {
            auto loaded = io::openDocument(input);
            if (!loaded.ok()) return false;
            const core::Result<Bytes> package = exportDocx(loaded.value().document);
            if (!package.ok()) return false;
            const std::string xml = testing::entryText(package.value(), "word/document.xml");
            // Every word is still there once: the slices together are the text.
            return testing::countOf(xml, "<w:commentRangeStart ") == count && testing::countOf(xml, "word5") == words;
        });
    }, 375);
}

TEST(DocxExportHostile, SpansCountTheColumnsAlreadyCovered) {
    // Fifty cells that each ask for the whole 50-column grid: each stands in the column of its
    // index, so every one gets a column of its own, and none is pushed past the grid.
    std::string cells;
    for (int i = 0; i < 50; ++i) cells += std::string(i ? "," : "") + R"({"gridSpan":50})";
    std::string cols;
    for (int i = 0; i < 50; ++i) cols += std::string(i ? "," : "") + "100";
    const Bytes package = testing::packageFor(R"({"body":[{"t":"table","id":"t","cols":[)" + cols + R"(],"rows":[{"cells":[)" +
                                              cells + "]}]}]}");
    const std::string xml = testing::entryText(package, "word/document.xml");
    EXPECT_EQ(testing::countOf(xml, "<w:gridSpan"), 0u);
    EXPECT_EQ(testing::countOf(xml, "<w:tc>"), 50u);
    EXPECT_EQ(testing::countOf(xml, "<w:tcW w:w=\"100\""), 50u);
}

} // namespace
} // namespace nolvar::docx
