// Word tables of tens of thousands of rows, their cells in the markup office suites write,
// through the built binary: they open and go to PDF within 30 s of CPU and 1 GiB, what the run
// charges stands for the memory it measured, and a table past what fits is refused with the
// open's sentence before the run passes its bound.
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/WorkReport.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

// A table of two columns, each row made by `row` from its index.
std::string wordTable(int rows, const std::function<std::string(int)>& row) {
    std::string body = R"(<w:tbl xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><w:tblPr>)"
                       R"(<w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4675"/>)"
                       R"(<w:gridCol w:w="4675"/></w:tblGrid>)";
    body.reserve(static_cast<std::size_t>(rows) * 1100);
    for (int i = 0; i < rows; ++i) body += row(i);
    return wordDocument(body + "</w:tbl><w:p/>");
}

// Each cell with its width, borders, shading, margins and alignment, a paragraph with its style,
// spacing and run format, and a run with its fonts, sizes and languages: markup dense enough
// that 20,000 rows were refused when the parsed tree was charged several times its size.
std::string suiteRow(int i) {
    const std::string runFormat = R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/>)"
                                  R"(<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="es-ES" w:eastAsia="es-ES" w:bidi="ar-SA"/>)";
    std::string row = "<w:tr><w:trPr></w:trPr>";
    for (const char* column : {"a", "b"}) {
        row += R"(<w:tc><w:tcPr><w:tcW w:w="4675" w:type="dxa"/><w:tcBorders>)";
        for (const char* side : {"top", "left", "bottom", "right"})
            row += std::string("<w:") + side + R"( w:val="single" w:sz="2" w:space="0" w:color="000000"/>)";
        row += R"(</w:tcBorders><w:shd w:val="clear" w:color="auto" w:fill="FFFFFF"/><w:tcMar>)";
        for (const char* side : {"top", "left", "bottom", "right"})
            row += std::string("<w:") + side + R"( w:w="55" w:type="dxa"/>)";
        row += R"(</w:tcMar><w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr><w:pStyle w:val="Normal"/>)"
               R"(<w:bidi w:val="0"/><w:spacing w:before="0" w:after="0"/><w:jc w:val="left"/><w:rPr>)" +
               runFormat + "</w:rPr></w:pPr><w:r><w:rPr>" + runFormat + "</w:rPr><w:t>celda " + std::to_string(i) +
               " " + column + "</w:t></w:r></w:p></w:tc>";
    }
    return row + "</w:tr>";
}

// Each paragraph with its identifiers and revision marks, and a language on its mark and run.
std::string processorRow(int i) {
    std::string row = R"(<w:tr w:rsidR="00A1B2C3" w:rsidTr="00D4E5F6">)";
    for (const char* column : {"a", "b"})
        row += R"(<w:tc><w:tcPr><w:tcW w:w="4675" w:type="dxa"/></w:tcPr><w:p w14:paraId="1A2B3C4D" )"
               R"(w14:textId="5E6F7A8B" w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3" w:rsidP="00D4E5F6">)"
               R"(<w:pPr><w:rPr><w:lang w:val="es-ES"/></w:rPr></w:pPr><w:r><w:rPr><w:lang w:val="es-ES"/>)"
               R"(</w:rPr><w:t>Fila )" +
               std::to_string(i) + " celda " + column + "</w:t></w:r></w:p></w:tc>";
    return row + "</w:tr>";
}

TEST(WordTableRun, TablesOfTensOfThousandsOfRowsOpenAndGoToPdfAsCharged) {
    const struct {
        const char* name;
        std::function<std::string()> bytes; // made when its turn comes: the child's peak starts at this process's size
        std::vector<std::string> commands;
    } cases[] = {
        {"20,000 rows of fully formatted cells", [] { return wordTable(20000, suiteRow); }, {"pdf"}},
        {"20,000 rows as a word processor writes them", [] { return wordTable(20000, processorRow); },
         {"info", "pdf"}},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        writeFile(folder / "table.docx", c.bytes());
        for (const std::string& command : c.commands) {
            SCOPED_TRACE(std::string(c.name) + ": " + command);
            const ScopedEnvironment report("NOLVAR_CLI_WORK_REPORT", "1");
            const Measured run = command == "pdf" ? runMeasured(folder.path(), {"convert", "table.docx", "out.pdf"})
                                                  : runMeasured(folder.path(), {command, "table.docx"});
            expectWithinBounds(run);
            ASSERT_EQ(run.code, 0) << run.err;
            if (command == "pdf") {
                EXPECT_TRUE(std::filesystem::exists(folder / "out.pdf"));
            }
            std::filesystem::remove(folder / "out.pdf");
            if (underSanitizer()) continue; // their redzones are memory the product does not take
            const std::uint64_t charged = chargedAtMost(run);
            const std::uint64_t peak = static_cast<std::uint64_t>(run.peakKiB) * 1024;
            EXPECT_LE(peak, 2 * charged) << "charged " << charged / 1048576 << " MiB, peak " << peak / 1048576 << " MiB";
            EXPECT_LE(charged, 2 * peak) << "charged " << charged / 1048576 << " MiB, peak " << peak / 1048576 << " MiB";
        }
    }
}

// A tenth of the 1 GiB bound is left free: a command that holds more than this before it
// finishes or refuses runs too close to the bound on a machine with less to spare.
constexpr long kRoomyPeakKiB = 920L * 1024;

// A table of ten narrow columns, each cell one short paragraph: the cells' own records (their
// borders, fill and alignment, measured and again placed on a page) outweigh their lines.
std::string tenColumnTable(int rows) {
    std::string body = "<w:tbl><w:tblGrid>";
    for (int c = 0; c < 10; ++c) body += R"(<w:gridCol w:w="900"/>)";
    body += "</w:tblGrid>";
    body.reserve(static_cast<std::size_t>(rows) * 1000);
    for (int i = 0; i < rows; ++i) {
        body += "<w:tr>";
        for (int c = 0; c < 10; ++c)
            body += R"(<w:tc><w:tcPr><w:tcW w:w="900" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>c )" + std::to_string(i) +
                    " " + std::to_string(c) + "</w:t></w:r></w:p></w:tc>";
        body += "</w:tr>";
    }
    return wordDocument(body + "</w:tbl><w:p/>");
}

// Tables of many small cells go to PDF, or are refused in the words of the step that would hold
// too much, with a tenth of the bound to spare: the cells' records are charged where they are
// made, so a refusal comes before the memory is taken.
TEST(WordTableRun, ManyCellsGoToPdfOrAreRefusedWithRoomToSpare) {
    const struct {
        int rows;
        bool written; // whether the PDF must be written (else either outcome is sound)
    } cases[] = {{20000, true}, {30000, false}};
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows of ten cells");
        writeFile(folder / "table.docx", tenColumnTable(c.rows));
        const Measured run = runMeasured(folder.path(), {"convert", "table.docx", "out.pdf"});
        expectWithinBounds(run);
        if (!underSanitizer()) {
            EXPECT_LE(run.peakKiB, kRoomyPeakKiB) << run.peakKiB / 1024 << " MiB";
        }
        if (c.written || run.code == 0) {
            ASSERT_EQ(run.code, 0) << run.err;
            EXPECT_TRUE(std::filesystem::exists(folder / "out.pdf"));
        } else {
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(run.err.find("El documento es demasiado grande para componer sus páginas") != std::string::npos ||
                        run.err.find("El PDF sería demasiado grande para crearlo") != std::string::npos)
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
        }
        std::filesystem::remove(folder / "out.pdf");
    }
}

// Past what the budget holds, the import is refused while it reads, not after the memory it
// would need was taken.
TEST(WordTableRun, ATableTooLargeToOpenIsRefusedWithinItsBound) {
    ScratchFolder folder;
    writeFile(folder / "table.docx", wordTable(40000, suiteRow));
    const Measured run = runMeasured(folder.path(), {"convert", "table.docx", "out.pdf"});
    expectWithinBounds(run);
    if (run.code == 0) {
        EXPECT_TRUE(std::filesystem::exists(folder / "out.pdf"));
    } else {
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("El documento es demasiado grande para abrirlo"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    }
}

} // namespace
} // namespace nolvar::test
