// Shading as Word paints it, read alike by every reader of w:shd (paragraphs, runs, cells,
// tables and the cells of header tables flattened into paragraphs), and kept through the export.
#include "PartsFixture.h"
#include "RoundTripSupport.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

const std::string kHeaderRels = relationshipsXml(relationship("rH", "header", "header1.xml"));

// The colour each reader gives a w:shd with `attributes`, as "paragraph|run|cell|table|header"
// (null where it gives none).
std::string readersOf(const std::string& attributes) {
    const std::string shd = "<w:shd " + attributes + "/>";
    const std::string table = "<w:tbl><w:tblPr>" + shd + "</w:tblPr><w:tr><w:tc>" + paragraph("t") + "</w:tc></w:tr></w:tbl>";
    const std::string cell = "<w:tbl><w:tr><w:tc><w:tcPr>" + shd + "</w:tcPr>" + paragraph("c") + "</w:tc></w:tr></w:tbl>";
    const std::string body = "<w:p><w:pPr>" + shd + "</w:pPr><w:r><w:t>p</w:t></w:r></w:p>" + "<w:p><w:r><w:rPr>" + shd +
                             "</w:rPr><w:t>r</w:t></w:r></w:p>" + cell + table +
                             "<w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr>";
    const Imported in = importPackage(packageOf(
        bodyXml(body), {{"word/_rels/document.xml.rels", kHeaderRels}, {"word/header1.xml", partXml("w:hdr", cell)}}));
    if (!in.error.empty()) return in.error;
    std::string paragraphFill, runFill, cellFill, tableFill, headerFill;
    for (const Json& block : in.doc["body"].arrayRef()) {
        const std::string text = textOf(block);
        if (block.find("hf")) headerFill = block["para"]["shading"].dump();
        else if (text == "p") paragraphFill = block["para"]["shading"].dump();
        else if (text == "r") runFill = block["runs"].at(0)["char"]["highlight"].dump();
        else if (block["t"].asString() == "table" && cellFill.empty()) cellFill = block["rows"].at(0)["cells"].at(0)["shading"].dump();
        else if (block["t"].asString() == "table") tableFill = block["rows"].at(0)["cells"].at(0)["shading"].dump();
    }
    return paragraphFill + "|" + runFill + "|" + cellFill + "|" + tableFill + "|" + headerFill;
}

TEST(Shading, EveryReaderPaintsThePattern) {
    struct Case { const char* attributes; const char* colour; };
    for (const Case& c : std::vector<Case>{
             // The pattern colour covers the fill: white text on it stays readable.
             {R"(w:val="solid" w:color="006600" w:fill="auto")", R"("#006600")"},
             {R"(w:val="solid" w:color="006600" w:fill="FFFFFF")", R"("#006600")"},
             // An auto pattern colour is black in Word, over which auto text, drawn black here,
             // would vanish: the fill stands.
             {R"(w:val="solid" w:color="auto" w:fill="0000FF")", R"("#0000FF")"},
             {R"(w:val="solid" w:color="auto" w:fill="auto")", "null"},
             {R"(w:val="pct25" w:color="FF0000" w:fill="0000FF")", R"("#3F00BF")"},
             {R"(w:val="pct10" w:color="auto" w:fill="auto")", R"("#E5E5E5")"},
             {R"(w:val="clear" w:color="FF0000" w:fill="00FF00")", R"("#00FF00")"},
             {R"(w:fill="d9e2f3")", R"("#D9E2F3")"},
             {R"(w:val="solid")", "null"},
             {"", "null"},
         }) {
        const std::string colour = c.colour;
        EXPECT_EQ(readersOf(c.attributes), colour + "|" + colour + "|" + colour + "|" + colour + "|" + colour) << c.attributes;
    }
}

// The export writes the colour painted as a plain fill, which reads back the same.
TEST(Shading, PatternColoursSurviveTheWordExport) {
    const std::string body =
        R"(<w:tbl><w:tr><w:tc><w:tcPr><w:shd w:val="solid" w:color="006600" w:fill="auto"/></w:tcPr>)" + paragraph("c") +
        R"(</w:tc></w:tr></w:tbl><w:p><w:pPr><w:shd w:val="pct25" w:color="FF0000" w:fill="0000FF"/></w:pPr>)"
        R"(<w:r><w:rPr><w:shd w:val="solid" w:color="000066"/></w:rPr><w:t>p</w:t></w:r></w:p><w:sectPr/>)";
    const core::Result<io::LoadedDocument> original = importDocx(packageOf(bodyXml(body)), "s.docx");
    ASSERT_TRUE(original.ok()) << original.error();
    const core::Result<io::LoadedDocument> again = testing::throughWord(original.value().document);
    ASSERT_TRUE(again.ok()) << again.error();
    const Json read = model::documentToJson(again.value().document);
    std::vector<std::string> seen;
    for (const Json& block : read["body"].arrayRef()) {
        if (block["t"].asString() == "table") seen.push_back(block["rows"].at(0)["cells"].at(0)["shading"].dump());
        if (textOf(block) == "p")
            seen.push_back(block["para"]["shading"].dump() + " " + block["runs"].at(0)["char"]["highlight"].dump());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{R"("#006600")", R"("#3F00BF" "#000066")"}));
}

} // namespace
} // namespace nolvar::docx
