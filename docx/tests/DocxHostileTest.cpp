// Hostile and large documents through the built program: bounded spans, schema values, and
// linear time on many sections and tables.
#include <gtest/gtest.h>


#include "docx/tests/DocxTestSupport.h"
#include "io/ZipReader.h"
#include "testing/Growth.h"
#include "testing/MeasuredRun.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

// Writes JSON documents into a scratch folder, runs convert on them as a measured process and
// inspects the .docx it leaves there. convertMeasured does the first two steps and hands back the
// measurement; documentXmlOf then unpacks the main part for text searches. One test checks that
// oversized spans are cut to the table, the other that cost follows input size. Reading must come
// after the run, since the .docx exists only once convert has written it.
std::string documentXmlOf(const std::string& path) {
    return testing::entryText(test::readBytes(path), "word/document.xml");
}

// Runs convert, measured; it must succeed quietly.
test::Measured convertMeasured(const test::ScratchFolder& folder, const std::string& json, const std::string& name) {
    test::writeFile(folder / (name + ".json"), json);
    const test::Measured run = test::runMeasured(folder.path(), {"convert", name + ".json", name + ".docx"});
    // These are EXPECT checks, so a failed run is still returned and callers look at run.code
    // themselves.
    EXPECT_EQ(run.code, 0) << name;
    EXPECT_EQ(run.err, "") << name;
    return run;
}

TEST(DocxHostile, HugeSpansAndUnknownAlignmentsAreWrittenWithinTheSchema) {
    test::ScratchFolder folder;
    // With two columns, a span starting at column 0 can cover at most 2 and the one starting at
    // column 1 at most 1.
    const std::string json = R"({"version":1,"body":[
        {"t":"table","id":"t","cols":[1000,2000],"rows":[
          {"cells":[{"gridSpan":1000000000,"vAlign":"middle"},{"merged":true}]},
          {"cells":[{"gridSpan":2147483647},{"merged":true}]},
          {"cells":[{},{"gridSpan":1000000000,"vAlign":"top"}]}]},
        {"t":"p","id":"c","cell":{"tableId":"t","row":0,"col":0},"runs":[{"t":"text","text":"celda"}]}]})";
    const test::Measured run = convertMeasured(folder, json, "span");
    // Without a successful run there is no package to read, so the test stops here.
    ASSERT_EQ(run.code, 0);
    test::expectWithinBounds(run); // a span is never walked column by column
    const std::string xml = documentXmlOf(folder.file("span.docx"));
    // The span of 1000000000 is cut to 2, the width is the sum of both columns, 1000 + 2000 =
    // 3000, and "middle" becomes the schema's "center".
    EXPECT_NE(xml.find("<w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vAlign w:val=\"center\"/>"),
              std::string::npos)
        << xml;
    // The raw numbers must be gone from the other rows too, including the third, whose wide cell
    // starts at column 1.
    EXPECT_EQ(xml.find("1000000000"), std::string::npos);
    EXPECT_EQ(xml.find("2147483647"), std::string::npos);
    EXPECT_EQ(xml.find("middle"), std::string::npos);
    EXPECT_EQ(testing::checkPackageFile(folder.file("span.docx")), "");
    // Where soffice is not installed this step is skipped and the test can still pass. The profile
    // sits in the scratch folder, apart from the user's own.
    if (test::haveTool("soffice")) {
        EXPECT_TRUE(test::runShell("soffice --headless --norestore -env:UserInstallation=file://" + folder.file("profile") +
                                   " --convert-to txt:Text --outdir " + test::shellQuote(folder.file("out")) + " " +
                                   test::shellQuote(folder.file("span.docx")) + " >/dev/null 2>&1"));
        EXPECT_NE(test::readFile(folder / "out/span.txt").find("celda"), std::string::npos);
    }
}

// 100,000 sections and 10,000 tables, and an eighth of each: the export grows as they do.
TEST(DocxHostile, ManySectionsAndTablesExportInLinearTime) {
#ifndef NDEBUG
    GTEST_SKIP() << "sized for Release builds";
#endif
    test::ScratchFolder folder;
    test::expectLinearGrowth("sections", [&folder](std::size_t count) {
        std::string sections = R"({"version":1,"sections":[)";
        std::string body = R"(],"body":[)";
        // Paragraph i names section i, so no section is left without content.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string id = std::to_string(i);
            sections += (i ? ",{\"id\":\"s" : "{\"id\":\"s") + id + "\"}";
            body += (i ? "," : "") + std::string(R"({"t":"p","id":"p)") + id + R"(","sec":"s)" + id +
                    R"(","runs":[{"t":"text","text":"x"}]})";
        }
        const test::Measured run = convertMeasured(folder, sections + body + "]}", "sections");
        const std::string sectionsXml = documentXmlOf(folder.file("sections.docx"));
        // The count shows that a quick run did not get its speed by dropping sections.
        EXPECT_EQ(testing::countOf(sectionsXml, "<w:sectPr>"), count);
        return test::costOf(run, run.code == 0);
    }, 12500);

    test::expectLinearGrowth("tables", [&folder](std::size_t count) {
        std::string tables = R"({"version":1,"body":[)";
        for (std::size_t t = 0; t < count; ++t) {
            const std::string id = "t" + std::to_string(t);
            tables += (t ? "," : "") + std::string(R"({"t":"table","id":")") + id +
                      R"(","cols":[1000,1000],"rows":[{"cells":[{},{}]},{"cells":[{},{}]}]})";
            // Cells are numbered row by row: cell / 2 is the row and cell % 2 the column, so cell
            // 3 lands in row 1, column 1.
            for (int cell = 0; cell < 4; ++cell)
                tables += R"(,{"t":"p","cell":{"tableId":")" + id + R"(","row":)" + std::to_string(cell / 2) + R"(,"col":)" +
                          std::to_string(cell % 2) + R"(},"runs":[{"t":"text","text":"v)" + std::to_string(cell) + R"("}]})";
        }
        const test::Measured run = convertMeasured(folder, tables + "]}", "tables");
        const std::string tablesXml = documentXmlOf(folder.file("tables.docx"));
        EXPECT_EQ(testing::countOf(tablesXml, "<w:t>v"), 4 * count);
        return test::costOf(run, run.code == 0);
    }, 1250);
}

} // namespace
} // namespace nolvar::docx
