// A .docx the tool writes opens again whole: through the built binary, documents near each
// edge of the Word import (a long body, a large table, many notes, many comments) are written
// to .docx and opened again with the same paragraphs, tables, notes and comments and no
// warning, or the write is refused in the export's words with the file already there kept. A
// small budget (NOLVAR_CLI_WORK_BUDGET) lets a file of a few megabytes stand for one near the
// real bound.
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

TEST(DocxReadBackRun, AWordFileWrittenOpensAgainWholeOrIsRefused) {
    // Sizes on both sides of what a budget of 20 MiB reads back of the writer's markup: the
    // smaller of each opens again, the larger sits where the writer's part outgrows what the
    // import reads of its source.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } sources[] = {
        {"a long body", "lines.txt", linesOf(5000)},
        {"a longer body", "lines.txt", linesOf(20000)},
        {"a large table", "table.docx", wordTableDocument(300)},
        {"a larger table", "table.docx", wordTableDocument(455)},
        {"many notes", "notes.docx", wordFootnotesDocument(2000, 300)},
        {"more notes", "notes.docx", wordFootnotesDocument(2400, 300)},
        {"many comments", "comments.docx", wordCommentsDocument(1400, 2550)},
        {"more comments", "comments.docx", wordCommentsDocument(2150, 2550)},
    };
    const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(20u << 20));
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        ScratchFolder folder;
        writeFile(folder / s.file, s.bytes);
        const Measured source = runMeasured(folder.path(), {"info", s.file, "--json", "--no-layout"});
        ASSERT_EQ(source.code, 0) << source.err;

        writeFile(folder / "out.docx", std::string("anterior"));
        const Measured written = runMeasured(folder.path(), {"convert", s.file, "out.docx"});
        expectWithinBounds(written);
        if (written.code != 0) {
            EXPECT_EQ(written.code, 1);
            EXPECT_NE(written.err.find("El .docx ser\u00EDa demasiado grande para crearlo"), std::string::npos) << written.err;
            EXPECT_EQ(readFile(folder / "out.docx"), "anterior");
            continue;
        }
        const Measured reopened = runMeasured(folder.path(), {"info", "out.docx", "--json", "--no-layout"});
        expectWithinBounds(reopened);
        EXPECT_EQ(reopened.code, 0) << reopened.err;
        EXPECT_FALSE(warns(reopened.out)) << reopened.out;
        for (const char* key : {"paragraphs", "tables", "footnotes", "comments"})
            EXPECT_EQ(countIn(reopened.out, key), countIn(source.out, key)) << key;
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
