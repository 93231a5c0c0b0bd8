#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

std::string numberingXml(const std::string& content) {
    return R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + content +
           "</w:numbering>";
}

std::string listPara(const std::string& numPr) { return "<w:p><w:pPr><w:numPr>" + numPr + "</w:numPr></w:pPr></w:p>"; }

// The reader over a package whose numbering part holds `numbering`, with the driver's order.
struct NumberedBody : ReadBody {
    NumberedBody(const std::string& body, const std::string& numbering)
        : ReadBody("<w:sectPr/>", {{"word/numbering.xml", numberingXml(numbering)}}) {
        if (const io::XmlNode* root = importer->readPartXml("word/numbering.xml")) importer->readNumbering(*root);
        const auto xml = io::parseXml(documentXml(body + "<w:sectPr/>"), 512);
        if (xml) blocks = importer->readBody(*xml->root);
    }
};

TEST(Numbering, LevelsTable) {
    struct Case { std::string lvl; std::string level; };
    for (const Case& c : std::vector<Case>{
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0B7;"/><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:lvl>)",
              R"({"ind":720,"hanging":360,"fmt":"bullet","char":"•"})"},
             {R"(<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl>)", R"({"ind":1440,"hanging":360,"fmt":"bullet","char":"•"})"},
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="–"/><w:rPr><w:rFonts w:ascii="Courier New"/></w:rPr></w:lvl>)",
              R"({"ind":720,"hanging":360,"fmt":"bullet","char":"–","font":"Courier New"})"},
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="none"/><w:lvlText w:val="x"/></w:lvl>)", R"({"ind":720,"hanging":360,"fmt":"bullet","char":""})"},
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)",
              R"({"ind":720,"hanging":360,"fmt":"decimal","lvlText":"%1."})"},
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="-"/></w:lvl>)", R"({"ind":720,"hanging":360,"fmt":"bullet","char":"-"})"},
             {R"(<w:lvl w:ilvl="0"><w:numFmt w:val="decimalZero"/><w:lvlText w:val=""/></w:lvl>)", R"({"ind":720,"hanging":360,"fmt":"decimal"})"},
             {R"(<w:lvl w:ilvl="3"><w:numFmt w:val="upperRoman"/><w:pPr><w:ind w:left="-5" w:firstLine="100"/></w:pPr></w:lvl>)",
              R"({"ind":0,"hanging":0,"fmt":"upperRoman"})"},
             {R"(<w:lvl w:ilvl="2"/>)", R"({"ind":2160,"hanging":360,"fmt":"decimal"})"},
             {R"(<w:lvl><w:pPr><w:ind w:start="900" w:hanging="-40"/></w:pPr></w:lvl>)", R"({"ind":900,"hanging":0,"fmt":"decimal"})"},
         }) {
        const auto xml = io::parseXml(R"(<w:x xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + c.lvl + "</w:x>", 512);
        ASSERT_TRUE(xml.has_value()) << c.lvl;
        io::ZipReader* noZip = nullptr;
        DocxImporter importer(noZip, "x");
        EXPECT_EQ(importer.readNumberingLevel(*xml->root->elements().front()).level.dump(), c.level) << c.lvl;
    }
}

const std::string kNumbering =
    R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)"
    R"(<w:lvl w:ilvl="1"><w:numFmt w:val="lowerLetter"/></w:lvl><w:lvl w:ilvl="12"/></w:abstractNum>)"
    R"(<w:num w:numId="5"><w:abstractNumId w:val="1"/></w:num>)"
    R"(<w:num w:numId="6"><w:abstractNumId w:val="1"/><w:lvlOverride w:ilvl="1"><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:lvlOverride>)"
    R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="3"/></w:lvlOverride></w:num>)"
    R"(<w:num w:numId="7"><w:abstractNumId w:val="99"/></w:num>)";

TEST(Numbering, DefinitionsAreMadeOnFirstUseInOrder) {
    NumberedBody doc(listPara(R"(<w:numId w:val="6"/><w:ilvl w:val="12"/>)") + listPara(R"(<w:numId w:val="5"/>)") +
                         listPara(R"(<w:numId w:val="5"/><w:ilvl w:val="1"/>)") + listPara(R"(<w:numId w:val="0"/>)") +
                         listPara(R"(<w:numId w:val="7"/>)") + listPara(R"(<w:numId w:val="8"/>)") + listPara(R"(<w:ilvl w:val="1"/>)"),
                     kNumbering);
    EXPECT_EQ(doc.importer->listOrder, (std::vector<std::string>{"num6", "num5"}));
    std::vector<std::string> memberships;
    for (const Json& block : doc.blocks) memberships.push_back(block["para"]["numbering"].dump());
    EXPECT_EQ(memberships, (std::vector<std::string>{R"({"listId":"num6","level":8})", R"({"listId":"num5","level":0})",
                                                      R"({"listId":"num5","level":1})", "null", "null", "null", "null"}));
    EXPECT_TRUE(doc.blocks.at(3).find("para")->find("numbering")->isNull());
    EXPECT_EQ(doc.blocks.at(4).find("para"), nullptr);
    EXPECT_EQ(std::count(doc.warnings().begin(), doc.warnings().end(),
                         "Lista con definici\u00F3n ausente en numbering.xml: se importa sin vi\u00F1eta"), 1);

    const std::vector<Json> definitions = doc.importer->takeListDefinitions();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0]["id"], Json("num6"));
    const Json& num5 = definitions[1];
    EXPECT_EQ(num5["id"], Json("num5"));
    EXPECT_EQ(num5["type"], Json("decimal"));
    ASSERT_EQ(num5["levels"].size(), 9u);
    EXPECT_EQ(num5["levels"].at(1)["fmt"], Json("lowerLetter"));
    EXPECT_EQ(num5["levels"].at(2).dump(), R"({"fmt":"decimal","ind":2160,"hanging":360})");
    EXPECT_EQ(num5["levels"].at(8).dump(), R"({"fmt":"decimal","ind":6480,"hanging":360})");
    const Json& num6 = definitions[0];
    EXPECT_EQ(num6["levels"].at(0)["lvlText"], Json("%1."));
    EXPECT_EQ(num6["levels"].at(1)["fmt"], Json("bullet"));
    // A list paragraph without its own indentation takes its level's.
    EXPECT_EQ(doc.blocks.at(2)["para"].dump(), R"({"numbering":{"listId":"num5","level":1},"left":1440,"first":-360})");
}

// Two lists over one abstract definition: an override, even of a level the abstract lacks,
// belongs to its own list only, and a list paragraph takes the indentation of its own level.
TEST(Numbering, OverridesStayWithTheirOwnList) {
    const std::string numbering =
        R"(<w:abstractNum w:abstractNumId="3"><w:lvl w:ilvl="0"><w:numFmt w:val="lowerRoman"/></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="3"/><w:lvlOverride w:ilvl="3"><w:lvl w:ilvl="3"><w:numFmt w:val="upperLetter"/>)"
        R"(<w:pPr><w:ind w:left="500" w:hanging="250"/></w:pPr></w:lvl></w:lvlOverride>)"
        R"(<w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:lvlOverride></w:num>)"
        R"(<w:num w:numId="2"><w:abstractNumId w:val="3"/></w:num>)";
    NumberedBody doc(listPara(R"(<w:numId w:val="1"/><w:ilvl w:val="3"/>)") + listPara(R"(<w:numId w:val="2"/><w:ilvl w:val="3"/>)") +
                         listPara(R"(<w:numId w:val="1"/><w:ilvl w:val="0"/>)") + listPara(R"(<w:numId w:val="2"/>)"),
                     numbering);
    EXPECT_EQ(doc.importer->listOrder, (std::vector<std::string>{"num1", "num2"}));

    const std::vector<Json> definitions = doc.importer->takeListDefinitions();
    const auto definition = [&definitions](std::string_view id) -> const Json& {
        for (const Json& d : definitions)
            if (d["id"].stringRef() == id) return d;
        ADD_FAILURE() << "no list " << id;
        return definitions.front();
    };
    ASSERT_EQ(definitions.size(), 2u);
    struct Case { const char* list; std::size_t level; const char* json; };
    for (const Case& c : std::vector<Case>{
             {"num1", 0, R"({"ind":720,"hanging":360,"fmt":"bullet","char":"•"})"},
             {"num1", 3, R"({"ind":500,"hanging":250,"fmt":"upperLetter"})"},
             {"num2", 0, R"({"ind":720,"hanging":360,"fmt":"lowerRoman"})"},
             {"num2", 3, R"({"fmt":"decimal","ind":2880,"hanging":360})"},
         })
        EXPECT_EQ(definition(c.list)["levels"].at(c.level).dump(), c.json) << c.list << " " << c.level;
    EXPECT_EQ(definition("num1")["type"], Json("bullet"));
    EXPECT_EQ(definition("num2")["type"], Json("lowerRoman"));

    std::vector<std::string> paras;
    for (const Json& block : doc.blocks) paras.push_back(block["para"].dump());
    EXPECT_EQ(paras, (std::vector<std::string>{R"({"numbering":{"listId":"num1","level":3},"left":500,"first":-250})",
                                               R"({"numbering":{"listId":"num2","level":3},"left":2880,"first":-360})",
                                               R"({"numbering":{"listId":"num1","level":0},"left":720,"first":-360})",
                                               R"({"numbering":{"listId":"num2","level":0},"left":720,"first":-360})"}));
}

} // namespace
} // namespace nolvar::docx
