// Large documents through convert: a Word table of 10,000 rows saved to each document.json
// format and read back whole, and the memory that writing a large document takes beside
// reading it, both through the built binary in a child process.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "io/ZipReader.h"
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

namespace nolvar::test {
namespace {

// A .docx of a few hundred KB whose body is one table of `rows` x `cols` cells, one short
// paragraph each, and nothing else.
std::string tableDocx(int rows, int cols) {
    std::string xml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                      "<w:tbl><w:tblGrid>";
    for (int c = 0; c < cols; ++c) xml += "<w:gridCol w:w=\"900\"/>";
    xml += "</w:tblGrid>";
    for (int r = 0; r < rows; ++r) {
        xml += "<w:tr>";
        for (int c = 0; c < cols; ++c)
            xml += "<w:tc><w:p><w:r><w:t>r" + std::to_string(r) + "c" + std::to_string(c) + "</w:t></w:r></w:p></w:tc>";
        xml += "</w:tr>";
    }
    xml += "</w:tbl><w:sectPr/></w:body></w:document>";
    ZipBuilder zip;
    zip.text("[Content_Types].xml", "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                                    "wordprocessingml.document.main+xml\"/></Types>", 9);
    zip.text("word/document.xml", xml, 9);
    return zip.finishText();
}

// Whether the text holds the cells of every row but the last: the import stops at its
// paragraph limit, which the table's own block counts against.
void expectTheCells(const std::string& json, int rows, int cols) {
    const auto parsed = core::Json::parse(json);
    ASSERT_TRUE(parsed.ok());
    int cells = 0;
    for (const core::Json& block : parsed.value()["body"].arrayRef())
        if (block.find("cell")) ++cells;
    EXPECT_GE(cells, (rows - 1) * cols);
    EXPECT_NE(json.find("\"r" + std::to_string(rows - 2) + "c" + std::to_string(cols - 1) + "\""), std::string::npos);
}

// The writer once reserved for the body from its first element times its length: with a table
// first, a guess that grew with the square of the cells, and the save failed for want of memory.
TEST(LargeDocumentRun, ATableOfTenThousandRowsSavesAndReadsBackWhole) {
    ScratchFolder dir;
    // Under the sanitizers a fifth of the rows: their memory figures are not the product's, and
    // the reads and writes they watch are the same for every row.
    const int kRows = underSanitizer() ? 2000 : 10000, kCols = 10;
    writeFile(dir.file("t.docx"), tableDocx(kRows, kCols));
    for (const std::string target : {"t.json", "t.nolvar"}) {
        const Measured run = runMeasured(dir.path(), {"convert", "t.docx", target}, 60);
        ASSERT_EQ(run.code, 0) << target << ": " << run.err;
        EXPECT_LE(run.peakKiB, kGoalMiB * 1024 * boundMemoryScale()) << target;
    }
    // Each file reads back to its own text (the two imports differ in their time stamps).
    std::vector<std::pair<std::string, std::string>> saved;
    saved.emplace_back("t.json", readFile(dir.file("t.json")));
    const auto package = io::ZipReader::open(readBytes(dir.file("t.nolvar")));
    ASSERT_NE(package, nullptr);
    const auto packed = package->readText("document.json", 1u << 30);
    ASSERT_TRUE(packed.has_value());
    saved.emplace_back("t.nolvar", *packed);
    for (const auto& [source, text] : saved) {
        expectTheCells(text, kRows, kCols);
        const Measured run = runMeasured(dir.path(), {"convert", source, "again.json"}, 60);
        ASSERT_EQ(run.code, 0) << source << ": " << run.err;
        EXPECT_TRUE(readFile(dir.file("again.json")) == text) << source << " does not read back the same";
    }
}

// About `mebibytes` MB of document.json: paragraphs of a few formatted runs, a small table now
// and then.
std::string largeDocumentJson(std::size_t mebibytes) {
    std::string text = "{\"version\": 1, \"name\": \"grande\", \"body\": [";
    text.reserve((mebibytes + 2) * 1024 * 1024);
    for (int i = 0; text.size() < mebibytes * 1024 * 1024; ++i) {
        const std::string id = std::to_string(i);
        if (i) text += ",";
        if (i % 200 == 0)
            text += "{\"t\": \"table\", \"id\": \"t" + id +
                    "\", \"cols\": [2000, 2000], \"rows\": [{\"cells\": [{\"blocks\": []}, {\"blocks\": []}]}]},";
        text += "{\"t\": \"p\", \"id\": \"b" + id +
                "\", \"style\": \"Normal\", \"para\": {\"align\": \"justify\"}, \"runs\": ["
                "{\"t\": \"text\", \"text\": \"P\\u00e1rrafo " + id + " con algunas palabras de relleno, \", "
                "\"char\": {\"bold\": true, \"size\": 12}}, {\"t\": \"tab\"}, {\"t\": \"text\", \"text\": "
                "\"y el resto del p\\u00e1rrafo, algo m\\u00e1s largo para que pese como un texto de verdad.\"}]}";
    }
    text += "]}";
    return text;
}

// Writing goes from the records a block at a time, straight into the file or the package:
// saving a large document takes no more memory than reading it. A whole tree of the document
// and its whole text beside the records once took more than twice as much.
TEST(LargeDocumentRun, SavingALargeDocumentPeaksNoHigherThanReadingIt) {
    ScratchFolder dir;
    long fileKiB = 0;
    {
        // Freed before the runs: a child forked from this process starts with its size.
        // Under the sanitizers a quarter: the comparison of two peaks holds at any size.
        const std::string text = largeDocumentJson(underSanitizer() ? 10 : 40);
        writeFile(dir.file("big.json"), text);
        fileKiB = static_cast<long>(text.size() / 1024);
    }
    const Measured read = runMeasured(dir.path(), {"info", "--no-layout", "big.json"}, 60);
    ASSERT_EQ(read.code, 0) << read.err;
    for (const std::string target : {"out.nolvar", "out.json"}) {
        const Measured save = runMeasured(dir.path(), {"convert", "big.json", target}, 60);
        ASSERT_EQ(save.code, 0) << save.err;
        std::printf("[ measured ] %s: reading %ld KiB, saving %ld KiB, file %ld KiB\n", target.c_str(), read.peakKiB,
                    save.peakKiB, fileKiB);
        const long quarantine = underSanitizer() ? kSanitizerQuarantineKiB : 0;
        EXPECT_LE(save.peakKiB, read.peakKiB + read.peakKiB / 10 + quarantine) << target;
    }
}

} // namespace
} // namespace nolvar::test
