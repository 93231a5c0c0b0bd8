// A .docx the tool writes opens again whole, and a save is refused only where the file would
// not: through the built binary, documents on both sides of each edge of the Word import (a
// long body, a large table, many notes, many comments, a long header or footer, all of them
// at once, many links, a header a second section takes over, paragraphs with no style) are
// written to .docx and opened again with the same paragraphs, tables, notes and comments and
// no warning, or the write is refused in the export's words with the file already there kept.
// A small budget (NOLVAR_CLI_WORK_BUDGET) lets a file of a few megabytes stand for one near
// the real bound.
#include "io/ZipReader.h"
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/WordNotes.h"
#include "testing/WorkReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nolvar::test {
namespace {

// The number `info --json` gives for `key`, or -1.
long long countIn(const std::string& json, const std::string& key) {
    const std::string label = "\"" + key + "\": ";
    const std::size_t at = json.find(label);
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + label.size()));
}

// Whether `info --json` lists any warning.
bool warns(const std::string& json) {
    const std::size_t at = json.find("\"warnings\": [");
    return at != std::string::npos && json.compare(at + 13, 1, "]") != 0;
}

std::string linesOf(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "a\n";
    return text;
}

// One shape of document that grows towards the import's edge, `count` its items.
struct Shape {
    const char* name;
    // The source's bytes and the file they go in: a plain text for lines, else a Word file (or
    // a web JSON document), which is opened once at the command's own budget and kept as
    // .nolvar, so that the save of a document past the import's edge can be asked for at all.
    std::string (*source)(int count);
    const char* file;
    // What `info --json` counts of it.
    const char* key;
    // Whether it has header or footer paragraphs, which `info` does not count: they are
    // counted in the document's JSON, beside the key.
    bool headerFooter;
    // How many sections take its `count` header paragraphs over from the one before: the file
    // opened again has them once more for each, under that section.
    int takenOver;
    int low;  // opens again whole
    int high; // does not
};

std::string wordLines(int count) { return linesOf(count); }
std::string wordNotes(int count) { return wordFootnotesDocument(count, 300); }
// Short comments: of long ones the .nolvar kept of the source would not open within the
// small budget before the Word file written of it reached the import's edge.
std::string wordComments(int count) { return wordCommentsDocument(count, 200); }
std::string wordRows(int count) { return wordTableDocument(count); }
std::string wordHeader(int count) { return wordHeaderFooterDocument(count, HeaderOrFooter::Header); }
std::string wordFooter(int count) { return wordHeaderFooterDocument(count, HeaderOrFooter::Footer); }
std::string wordMixed(int count) { return wordMixedDocument(count); }
std::string wordLinks(int count) { return wordLinksDocument(count); }

// `count` paragraphs with neither identifier, section nor style, as a web JSON document may
// hold them: the Word file gives each of them all three when it is opened.
std::string bareParagraphs(int count) {
    std::string text = R"({"version": 1, "sections": [{"id": "sec1"}], "body": [)";
    for (int i = 0; i < count; ++i)
        text += std::string(i ? ", " : "") + R"({"t": "p", "runs": [{"t": "text", "text": "linea )" + std::to_string(i) +
                R"("}]})";
    return text + "]}";
}

// A document of two sections whose first has a header of `count` paragraphs and whose second
// has none: it shows the first one's, which a Word file says by naming no header of its own.
std::string headerTakenOver(int count) {
    std::string text = R"({"version": 1, "sections": [{"id": "sec1"}, {"id": "sec2"}], "body": [)"
                       R"({"t": "p", "id": "b1", "sec": "sec1", "runs": [{"t": "text", "text": "uno"}]}, )"
                       R"({"t": "p", "id": "b2", "sec": "sec2", "runs": [{"t": "text", "text": "dos"}]})";
    for (int i = 0; i < count; ++i)
        text += R"(, {"t": "p", "id": "h)" + std::to_string(i) +
                R"(", "sec": "sec1", "hf": {"kind": "header", "variant": "default"}, "runs": [{"t": "text", "text": )"
                R"("la nota expl )" + std::to_string(i) + R"("}]})";
    return text + "]}";
}

// Small enough for the bisections of every shape to stay quick under the sanitizers; the
// edges do not depend on it.
constexpr std::uint64_t kSmallBudget = 10u << 20;

// A document of `count` items of `shape` in `folder`, as the file a save is asked from, and
// how many of the shape's key `info` finds in it; an empty name when it could not be made.
struct Source {
    std::string file;
    long long items = -1;
};

// The items of `shape` in `file`: what `info` counts of its key, and its header and footer
// paragraphs when it has any; -1 when they could not be counted.
long long itemsIn(const Shape& shape, const ScratchFolder& folder, const std::string& file) {
    const Measured info = runMeasured(folder.path(), {"info", file, "--json", "--no-layout"});
    if (info.code != 0) return -1;
    long long items = countIn(info.out, shape.key);
    if (!shape.headerFooter) return items;
    if (runMeasured(folder.path(), {"convert", file, "items.json"}).code != 0) return -1;
    const std::string json = readFile(folder / "items.json");
    for (std::size_t at = json.find("\"hf\": {"); at != std::string::npos; at = json.find("\"hf\": {", at + 1)) ++items;
    return items;
}

Source sourceOf(const Shape& shape, int count, const ScratchFolder& folder) {
    writeFile(folder / shape.file, shape.source(count));
    Source source{shape.file};
    if (!std::string_view(shape.file).ends_with(".txt")) {
        if (runMeasured(folder.path(), {"convert", shape.file, "source.nolvar"}).code != 0) return {};
        source.file = "source.nolvar";
    }
    source.items = itemsIn(shape, folder, source.file);
    if (source.items < 0) return {};
    return source;
}

// Whether the Word file saved of `count` items, at the command's own budget, opens again whole
// within the small budget: the import's edge, found from outside. What the import leaves out
// of a file it opens it says in a warning.
bool reopensWhole(const Shape& shape, int count) {
    ScratchFolder folder;
    writeFile(folder / shape.file, shape.source(count));
    const Measured written = runMeasured(folder.path(), {"convert", shape.file, "whole.docx"});
    if (written.code != 0) return false;
    const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(kSmallBudget));
    const Measured reopened = runMeasured(folder.path(), {"info", "whole.docx", "--json", "--no-layout"});
    return reopened.code == 0 && !warns(reopened.out);
}

// The save of each shape, within the small budget, is refused exactly where the file would no
// longer open again whole within it: at the import's edge it is written and reopens whole; one
// item past it, it is refused in the export's words with the file already there kept.
TEST(DocxReadBackRun, AWordFileIsRefusedExactlyPastTheImportsEdge) {
    const Shape shapes[] = {
        {"lines", wordLines, "lines.txt", "paragraphs", false, 0, 2000, 15000},
        {"footnotes", wordNotes, "notes.docx", "footnotes", false, 0, 400, 3000},
        {"comments", wordComments, "comments.docx", "comments", false, 0, 750, 5000},
        {"table rows", wordRows, "table.docx", "paragraphs", false, 0, 75, 600},
        {"header", wordHeader, "header.docx", "paragraphs", true, 0, 3000, 7000},
        {"footer", wordFooter, "footer.docx", "paragraphs", true, 0, 3000, 7000},
        // Notes, comments, table rows and header paragraphs, as many of each.
        {"mixed", wordMixed, "mixed.docx", "paragraphs", true, 0, 250, 1000},
        // Written in the link style, which the import lays under each run.
        {"links", wordLinks, "links.docx", "paragraphs", false, 0, 2000, 6000},
        {"header taken over", headerTakenOver, "taken.json", "paragraphs", true, 1, 1250, 4000},
        {"bare paragraphs", bareParagraphs, "bare.json", "paragraphs", false, 0, 2000, 15000},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        int low = shape.low;
        int high = shape.high;
        ASSERT_TRUE(reopensWhole(shape, low));
        ASSERT_FALSE(reopensWhole(shape, high));
        while (high - low > 1) {
            const int middle = low + (high - low) / 2;
            (reopensWhole(shape, middle) ? low : high) = middle;
        }
        const int edge = low;

        for (const int count : {edge, edge + 1}) {
            SCOPED_TRACE(count);
            ScratchFolder folder;
            const Source source = sourceOf(shape, count, folder);
            ASSERT_FALSE(source.file.empty());
            // Every item the shape was made with is counted.
            ASSERT_GE(source.items, count);
            writeFile(folder / "out.docx", std::string("anterior"));
            // The save, and the file opened again, within the small budget; its items are
            // counted after, at the command's own.
            Measured written;
            Measured reopened;
            {
                const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(kSmallBudget));
                written = runMeasured(folder.path(), {"convert", source.file, "out.docx"});
                if (written.code == 0)
                    reopened = runMeasured(folder.path(), {"info", "out.docx", "--json", "--no-layout"});
            }
            expectWithinBounds(written);
            if (count > edge) {
                EXPECT_EQ(written.code, 1);
                EXPECT_NE(written.err.find("El .docx ser\u00EDa demasiado grande para crearlo: al abrirlo de nuevo"),
                          std::string::npos)
                    << written.err;
                EXPECT_EQ(readFile(folder / "out.docx"), "anterior");
                continue;
            }
            // Every shape is tried, whichever fails.
            EXPECT_EQ(written.code, 0) << written.err;
            if (written.code != 0) continue;
            EXPECT_EQ(reopened.code, 0) << reopened.err;
            EXPECT_FALSE(warns(reopened.out)) << reopened.out;
            EXPECT_EQ(itemsIn(shape, folder, "out.docx"), source.items + shape.takenOver * count);
        }
    }
}

// A body past what the import reads is written whole, for the word processors that read it
// all, and the save says that this tool reads back only its first paragraphs.
TEST(DocxReadBackRun, ABodyPastTheImportsLimitIsWrittenWholeWithAWarning) {
    ScratchFolder folder;
    writeFile(folder / "lines.txt", linesOf(100001));
    const Measured written = runMeasured(folder.path(), {"convert", "lines.txt", "out.docx"});
    expectWithinBounds(written);
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_NE(written.out.find("warning: Documento guardado entero, pero supera 100000 p\u00E1rrafos: al abrirlo de "
                               "nuevo solo se leen los primeros 100000\n"),
              std::string::npos)
        << written.out;
    // Every paragraph is in the file.
    const std::string file = readFile(folder / "out.docx");
    const std::unique_ptr<io::ZipReader> zip = io::ZipReader::view(file);
    ASSERT_TRUE(zip);
    const std::optional<std::string> body = zip->readText("word/document.xml", 1u << 30);
    ASSERT_TRUE(body);
    std::size_t paragraphs = 0;
    for (std::size_t at = body->find("</w:p>"); at != std::string::npos; at = body->find("</w:p>", at + 1)) ++paragraphs;
    EXPECT_EQ(paragraphs, 100001u);
    const Measured reopened = runMeasured(folder.path(), {"info", "out.docx", "--json", "--no-layout"});
    ASSERT_EQ(reopened.code, 0) << reopened.err;
    EXPECT_EQ(countIn(reopened.out, "paragraphs"), 100000);
    EXPECT_NE(reopened.out.find("Documento truncado: supera 100000 p\u00E1rrafos"), std::string::npos);

    // Within the limit, no word of it.
    writeFile(folder / "lines.txt", linesOf(100000));
    const Measured whole = runMeasured(folder.path(), {"convert", "lines.txt", "out.docx"});
    ASSERT_EQ(whole.code, 0) << whole.err;
    EXPECT_EQ(whole.out.find("warning:"), std::string::npos) << whole.out;
}

} // namespace
} // namespace nolvar::test
