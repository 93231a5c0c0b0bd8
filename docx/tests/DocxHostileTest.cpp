// Hostile and large documents through the built program: bounded spans, schema values, and
// linear time on many sections and tables.
#include <gtest/gtest.h>

#include <chrono>

#include "docx/tests/DocxTestSupport.h"
#include "io/ZipReader.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

std::string documentXmlOf(const std::string& path) {
    return testing::entryText(test::readBytes(path), "word/document.xml");
}

// Runs convert; the wall time in seconds, or a negative value when it failed.
double convertSeconds(const test::ScratchFolder& folder, const std::string& json, const std::string& name) {
    test::writeFile(folder / (name + ".json"), json);
    const auto start = std::chrono::steady_clock::now();
    const test::RunResult run = test::runCli({"convert", folder.file(name + ".json"), folder.file(name + ".docx")});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.err, "") << name;
    return run.code == 0 ? seconds : -1;
}

TEST(DocxHostile, HugeSpansAndUnknownAlignmentsAreWrittenWithinTheSchema) {
    test::ScratchFolder folder;
    const std::string json = R"({"version":1,"body":[
        {"t":"table","id":"t","cols":[1000,2000],"rows":[
          {"cells":[{"gridSpan":1000000000,"vAlign":"middle"},{"merged":true}]},
          {"cells":[{"gridSpan":2147483647},{"merged":true}]},
          {"cells":[{},{"gridSpan":1000000000,"vAlign":"top"}]}]},
        {"t":"p","id":"c","cell":{"tableId":"t","row":0,"col":0},"runs":[{"t":"text","text":"celda"}]}]})";
    const double seconds = convertSeconds(folder, json, "span");
    ASSERT_GE(seconds, 0);
    EXPECT_LT(seconds, 30) << "a span is never walked column by column";
    const std::string xml = documentXmlOf(folder.file("span.docx"));
    EXPECT_NE(xml.find("<w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:vAlign w:val=\"center\"/>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("1000000000"), std::string::npos);
    EXPECT_EQ(xml.find("2147483647"), std::string::npos);
    EXPECT_EQ(xml.find("middle"), std::string::npos);
    EXPECT_EQ(testing::checkPackageFile(folder.file("span.docx")), "");
    if (test::haveTool("soffice")) {
        EXPECT_TRUE(test::runShell("soffice --headless --norestore -env:UserInstallation=file://" + folder.file("profile") +
                                   " --convert-to txt:Text --outdir " + test::shellQuote(folder.file("out")) + " " +
                                   test::shellQuote(folder.file("span.docx")) + " >/dev/null 2>&1"));
        EXPECT_NE(test::readFile(folder / "out/span.txt").find("celda"), std::string::npos);
    }
}

TEST(DocxHostile, ManySectionsAndTablesExportInLinearTime) {
#ifndef NDEBUG
    GTEST_SKIP() << "sized for Release builds";
#endif
    test::ScratchFolder folder;
    std::string sections = R"({"version":1,"sections":[)";
    std::string body = R"(],"body":[)";
    for (int i = 0; i < 100000; ++i) {
        const std::string id = std::to_string(i);
        sections += (i ? ",{\"id\":\"s" : "{\"id\":\"s") + id + "\"}";
        body += (i ? "," : "") + std::string(R"({"t":"p","id":"p)") + id + R"(","sec":"s)" + id +
                R"(","runs":[{"t":"text","text":"x"}]})";
    }
    const double sectionSeconds = convertSeconds(folder, sections + body + "]}", "sections");
    ASSERT_GE(sectionSeconds, 0);
    EXPECT_LT(sectionSeconds, 180) << "a quadratic walk would take hours";
    const std::string sectionsXml = documentXmlOf(folder.file("sections.docx"));
    EXPECT_EQ(testing::countOf(sectionsXml, "<w:sectPr>"), 100000u);

    std::string tables = R"({"version":1,"body":[)";
    for (int t = 0; t < 10000; ++t) {
        const std::string id = "t" + std::to_string(t);
        tables += (t ? "," : "") + std::string(R"({"t":"table","id":")") + id +
                  R"(","cols":[1000,1000],"rows":[{"cells":[{},{}]},{"cells":[{},{}]}]})";
        for (int cell = 0; cell < 4; ++cell)
            tables += R"(,{"t":"p","cell":{"tableId":")" + id + R"(","row":)" + std::to_string(cell / 2) + R"(,"col":)" +
                      std::to_string(cell % 2) + R"(},"runs":[{"t":"text","text":"v)" + std::to_string(cell) + R"("}]})";
    }
    const double tableSeconds = convertSeconds(folder, tables + "]}", "tables");
    ASSERT_GE(tableSeconds, 0);
    EXPECT_LT(tableSeconds, 180);
    const std::string tablesXml = documentXmlOf(folder.file("tables.docx"));
    EXPECT_EQ(testing::countOf(tablesXml, "<w:t>v"), 40000u);
    std::printf("100,000 sections: %.2f s; 10,000 tables: %.2f s\n", sectionSeconds, tableSeconds);
}

} // namespace
} // namespace nolvar::docx
