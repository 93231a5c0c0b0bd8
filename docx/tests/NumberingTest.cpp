#include "DocxFixture.h"

#include "core/Unicode.h"
#include "model/Lists.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

std::string numberingXml(const std::string& content) {
    return R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + content +
           "</w:numbering>";
}

// The list labels of the document's paragraphs, in order.
std::vector<std::string> labelsOf(const model::Document& document) {
    const auto labels = model::formatListLabel(document);
    std::vector<std::string> seen;
    for (const model::Block& block : document.blocks)
        if (const auto label = labels.find(block.id); label != labels.end()) seen.push_back(core::utf16ToUtf8(label->second.text));
    return seen;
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

// One abstract list counts on through all its instances that override no level, as Word counts
// it; a start override restarts it at its instance's first item of a level it overrides (once),
// and a level override keeps a list of its own. Each case: the w:num elements over abstract definitions 1 ("%1.", with a
// "%2)" lowerLetter level) and 2 ("%1)" upperLetter), the body's list paragraphs as
// numId/ilvl/text, the labels a reader then sees and the lists the document holds.
TEST(Numbering, InstancesOfOneAbstractListCountTogether) {
    const std::string abstracts =
        R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
        R"x(<w:lvlText w:val="%1."/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%2)"/>)x"
        R"(</w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0"><w:numFmt w:val="upperLetter"/>)"
        R"x(<w:lvlText w:val="%1)"/></w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="3"><w:lvl w:ilvl="0">)x"
        R"(<w:numFmt w:val="upperRoman"/><w:lvlText w:val="%1."/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="decimal"/>)"
        R"(<w:lvlText w:val="%1.%2"/></w:lvl></w:abstractNum>)";
    const std::string plain1 = R"(<w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>)";
    const std::string plain2 = R"(<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)";
    const std::string restart3 = R"(<w:num w:numId="3"><w:abstractNumId w:val="1"/>)"
                                 R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>)";
    // As pandoc writes every list: a start override of each level.
    std::string everyLevel;
    for (int level = 0; level <= 8; ++level)
        everyLevel += R"(<w:lvlOverride w:ilvl=")" + std::to_string(level) + R"("><w:startOverride w:val="1"/></w:lvlOverride>)";
    const std::string restart4 = R"(<w:num w:numId="4"><w:abstractNumId w:val="1"/>)" + everyLevel + "</w:num>";
    const std::string restart5 = R"(<w:num w:numId="5"><w:abstractNumId w:val="1"/>)" + everyLevel + "</w:num>";
    const std::string restart9 = R"(<w:num w:numId="9"><w:abstractNumId w:val="1"/>)" + everyLevel + "</w:num>";
    const std::string deeper6 = R"(<w:num w:numId="6"><w:abstractNumId w:val="1"/>)"
                                R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="1"/></w:lvlOverride></w:num>)";
    const std::string roman7 = R"(<w:num w:numId="7"><w:abstractNumId w:val="1"/><w:lvlOverride w:ilvl="0">)"
                               R"(<w:startOverride w:val="1"/><w:lvl w:ilvl="0"><w:numFmt w:val="upperRoman"/>)"
                               R"(<w:lvlText w:val="%1."/></w:lvl></w:lvlOverride></w:num>)";
    const std::string other8 = R"(<w:num w:numId="8"><w:abstractNumId w:val="2"/></w:num>)";
    const std::string outline10 = R"(<w:num w:numId="10"><w:abstractNumId w:val="3"/></w:num>)";
    const std::string deeper11 = R"(<w:num w:numId="11"><w:abstractNumId w:val="3"/>)"
                                 R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="1"/></w:lvlOverride></w:num>)";
    struct Item { const char* numId; int ilvl; const char* text; };
    struct Case {
        const char* name;
        std::string nums;
        std::vector<Item> items;
        std::vector<std::string> labels;
        std::vector<std::string> lists;
    };
    const Case cases[] = {
        {"shared", plain1 + plain2, {{"1", 0, "a"}, {"2", 0, "b"}, {"1", 0, "c"}, {"2", 0, "d"}},
         {"1. a", "2. b", "3. c", "4. d"}, {"num1"}},
        {"restarted, then continued by a plain instance", plain1 + restart3, {{"3", 0, "a"}, {"1", 0, "b"}, {"1", 0, "c"}},
         {"1. a", "2. b", "3. c"}, {"num3"}},
        {"restarted in the middle", plain1 + plain2 + restart3,
         {{"1", 0, "a"}, {"1", 0, "b"}, {"3", 0, "c"}, {"1", 0, "d"}, {"2", 0, "e"}, {"3", 0, "f"}},
         {"1. a", "2. b", "1. c", "2. d", "3. e", "4. f"}, {"num1", "num3"}},
        {"two restarted lists", restart4 + restart5, {{"4", 0, "a"}, {"4", 0, "b"}, {"5", 0, "c"}, {"5", 0, "d"}},
         {"1. a", "2. b", "1. c", "2. d"}, {"num4", "num5"}},
        {"a nested list restarting every level", restart4 + restart5,
         {{"4", 0, "a"}, {"4", 0, "b"}, {"5", 1, "x"}, {"5", 1, "y"}, {"4", 0, "c"}, {"4", 1, "z"}},
         {"1. a", "2. b", "a) x", "b) y", "3. c", "a) z"}, {"num4"}},
        {"a nested list restarted after another in the same item", restart4 + restart5 + restart9,
         {{"4", 0, "a"}, {"5", 1, "x"}, {"5", 1, "y"}, {"9", 1, "z"}, {"9", 1, "w"}, {"4", 0, "b"}, {"5", 1, "v"}},
         {"1. a", "a) x", "b) y", "a) z", "b) w", "2. b", "a) v"}, {"num4", "num9"}},
        {"a start override of a deeper level only", plain1 + deeper6,
         {{"1", 0, "a"}, {"1", 1, "x"}, {"6", 0, "b"}, {"6", 1, "y"}},
         {"1. a", "a) x", "2. b", "a) y"}, {"num1"}},
        {"a level-0 restart first used deeper", plain1 + restart3,
         {{"1", 0, "a"}, {"1", 1, "x"}, {"3", 1, "y"}, {"3", 0, "b"}, {"1", 1, "z"}, {"1", 0, "c"}},
         {"1. a", "a) x", "b) y", "1. b", "a) z", "2. c"}, {"num1", "num3"}},
        {"a restart of the instance that opened the list", plain1 + deeper6,
         {{"6", 0, "a"}, {"1", 1, "x"}, {"6", 1, "y"}, {"1", 1, "z"}, {"1", 0, "b"}},
         {"1. a", "a) x", "a) y", "b) z", "2. b"}, {"num6", "num6-2"}},
        {"a restarted run of deeper items shows the numbers above it", outline10 + deeper11,
         {{"10", 0, "a"}, {"10", 0, "b"}, {"10", 1, "x"}, {"11", 1, "y"}, {"11", 1, "z"}, {"10", 0, "c"}, {"10", 1, "w"}},
         {"I. a", "II. b", "II.1 x", "II.1 y", "II.2 z", "III. c", "III.1 w"}, {"num10", "num11"}},
        {"an instance restarts once", plain1 + restart4,
         {{"1", 0, "a"}, {"1", 1, "x"}, {"4", 1, "y"}, {"1", 0, "b"}, {"4", 0, "c"}},
         {"1. a", "a) x", "a) y", "2. b", "3. c"}, {"num1", "num4"}},
        {"an overridden level keeps its own list", plain1 + roman7 + plain2,
         {{"1", 0, "a"}, {"7", 0, "b"}, {"7", 0, "c"}, {"2", 0, "d"}},
         {"1. a", "I. b", "II. c", "2. d"}, {"num1", "num7"}},
        {"interleaved with another abstract list", plain1 + plain2 + other8,
         {{"1", 0, "a"}, {"8", 0, "x"}, {"2", 0, "b"}, {"8", 0, "y"}, {"1", 0, "c"}},
         {"1. a", "A) x", "2. b", "B) y", "3. c"}, {"num1", "num8"}},
    };
    for (const Case& c : cases) {
        std::string body;
        for (const Item& item : c.items)
            body += std::string(R"(<w:p><w:pPr><w:numPr><w:ilvl w:val=")") + std::to_string(item.ilvl) +
                    R"("/><w:numId w:val=")" + item.numId + R"("/></w:numPr></w:pPr><w:r><w:t>)" + item.text +
                    "</w:t></w:r></w:p>";
        const core::Result<io::LoadedDocument> loaded = importDocx(
            packageOf(documentXml(body + "<w:sectPr/>"), {{"word/numbering.xml", numberingXml(abstracts + c.nums)}}), "l.docx");
        ASSERT_TRUE(loaded.ok()) << c.name;
        const model::Document& doc = loaded.value().document;
        const auto labels = model::formatListLabel(doc);
        std::vector<std::string> seen;
        for (const model::Block& block : doc.blocks) {
            std::string line;
            if (const auto label = labels.find(block.id); label != labels.end()) line = core::utf16ToUtf8(label->second.text) + " ";
            for (const model::Inline& run : block.runs) line += core::utf16ToUtf8(run.text);
            seen.push_back(line);
        }
        EXPECT_EQ(seen, c.labels) << c.name;
        std::vector<std::string> lists;
        for (const model::ListDefinition& list : doc.numbering) lists.push_back(list.id);
        EXPECT_EQ(lists, c.lists) << c.name;
    }
}

// The paragraphs of a numbering style and the body's paragraphs of another instance of its
// abstract list count on in one list.
TEST(Numbering, AStyleAndTheBodyShareTheAbstractList) {
    const std::string numbering =
        R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)"
        R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>)"
        R"(<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)";
    const std::string styles = stylesXml(R"(<w:style w:type="paragraph" w:styleId="Paso"><w:name w:val="Paso"/>)"
                                         R"(<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>)");
    const std::string body = R"(<w:p><w:pPr><w:pStyle w:val="Paso"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)"
                             R"(<w:p><w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>b</w:t></w:r></w:p>)"
                             R"(<w:p><w:pPr><w:pStyle w:val="Paso"/></w:pPr><w:r><w:t>c</w:t></w:r></w:p>)";
    const core::Result<io::LoadedDocument> loaded =
        importDocx(packageOf(documentXml(body + "<w:sectPr/>"),
                             {{"word/numbering.xml", numberingXml(numbering)}, {"word/styles.xml", styles}}),
                   "s.docx");
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(labelsOf(loaded.value().document), (std::vector<std::string>{"1.", "2.", "3."}));
}

// A style numbered by an instance with a start override restarts the count where the body first
// uses the style, not where the styles part names it; a style based on it restarts the same way.
TEST(Numbering, AStyleRestartsWhereTheBodyFirstUsesIt) {
    const std::string numbering =
        R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)"
        R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId )"
        R"(w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>)";
    const std::string styles = stylesXml(R"(<w:style w:type="paragraph" w:styleId="ListNumber"><w:name w:val="List Number"/>)"
                                         R"(<w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr></w:style>)"
                                         R"(<w:style w:type="paragraph" w:styleId="Paso"><w:basedOn w:val="ListNumber"/></w:style>)");
    const auto item = [](const std::string& pPr) { return "<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>"; };
    const std::string direct = item(R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)");
    for (const std::string style : {"ListNumber", "Paso"}) {
        const std::string styled = item(R"(<w:pStyle w:val=")" + style + R"("/>)");
        const core::Result<io::LoadedDocument> loaded =
            importDocx(packageOf(documentXml(direct + direct + styled + direct + styled + "<w:sectPr/>"),
                                 {{"word/numbering.xml", numberingXml(numbering)}, {"word/styles.xml", styles}}),
                       "s.docx");
        ASSERT_TRUE(loaded.ok()) << style;
        EXPECT_EQ(labelsOf(loaded.value().document), (std::vector<std::string>{"1.", "2.", "1.", "2.", "3."})) << style;
    }
}

} // namespace
} // namespace nolvar::docx
