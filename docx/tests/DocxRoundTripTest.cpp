// A model document exported and read back by the Word import keeps, per paragraph and in
// order, its text, style id, paragraph properties and run formats, its styles' ids and
// properties, its lists (membership, levels and formats), its tables (column widths, spans,
// vertical merges and cell texts) and its sections' page setup. Tracked changes do not come
// back: the import accepts them.
#include <gtest/gtest.h>

#include <map>

#include "core/Unicode.h"
#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"
#include "docx/tests/DocxFixture.h"
#include "docx/tests/RoundTripSupport.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"
#include "model/Lists.h"

namespace nolvar::docx {
namespace {

// One line per body paragraph: style, paragraph properties and the runs in a compact form.
std::vector<std::string> paragraphs(const core::Json& document) {
    std::vector<std::string> out;
    for (const auto& block : document["body"].arrayRef()) {
        if (block.find("hf") || block.find("cell") || block.find("fn")) continue;
        std::string line = io::jsonToText(block["style"]) + "|" + block["para"].dump() + "|";
        for (const auto& run : block["runs"].arrayRef()) {
            const std::string kind = run["t"].asString("text");
            if (kind == "text") line += "[" + run["text"].asString() + "]";
            else if (kind == "break") line += "<" + run["type"].asString("line") + ">";
            else line += "<" + kind + ">";
            if (run["char"].isObject()) line += run["char"].dump();
        }
        out.push_back(line);
    }
    return out;
}

TEST(DocxRoundTrip, ParagraphTextStylesAndProperties) {
    struct Case {
        const char* label;
        const char* body;
    };
    const Case cases[] = {
        {"escapes and blanks", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"  a <&> \"b\" 'c'  "}]}])"},
        {"tabs and breaks", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"a"},{"t":"tab"},{"t":"text","text":"b"},
            {"t":"break","type":"line"},{"t":"text","text":"c"},{"t":"break","type":"page"}]}])"},
        {"empty paragraphs", R"([{"t":"p","style":"Normal","runs":[]},{"t":"p","style":"Normal","runs":[{"t":"text","text":"x"}]}])"},
        {"style ids", R"([{"t":"p","style":"Heading1","runs":[{"t":"text","text":"Título"}]},
            {"t":"p","style":"Normal","runs":[{"t":"text","text":"cuerpo"}]}])"},
        {"paragraph properties", R"([{"t":"p","style":"Normal","para":{"keepLines":true,"before":120,"after":240,"left":720,
            "first":-360,"align":"center"},"runs":[{"t":"text","text":"centrado"}]},
            {"t":"p","style":"Normal","para":{"right":360,"first":240,"align":"justify"},"runs":[{"t":"text","text":"justificado"}]}])"},
        {"run formats", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"a","char":{"bold":true,"italic":true}},
            {"t":"text","text":"b","char":{"color":"#C00000","size":14,"underline":"double"}},
            {"t":"text","text":"c","char":{"font":"Carlito","strike":true,"sup":true,"sub":false}}]}])"},
        {"highlights, named or not", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"a","char":{"highlight":"#FFFF00"}},
            {"t":"text","text":"b","char":{"highlight":"#DDEEFF"}},{"t":"text","text":"c","char":{"highlight":"#FFCC00"}}]}])"},
        {"non-ASCII text", R"([{"t":"p","style":"Normal","runs":[{"t":"text","text":"ñandú – “comillas” 😀"}]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string json = std::string(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"},
            {"id":"Heading1","name":"Título 1","type":"paragraph"}],"sections":[{"id":"sec1"}],"body":)") + c.body + "}";
        auto original = model::parseDocumentJson(json);
        ASSERT_TRUE(original.ok()) << original.error();
        auto imported = testing::throughWord(original.value());
        ASSERT_TRUE(imported.ok()) << imported.error();
        EXPECT_EQ(paragraphs(model::documentToJson(imported.value().document)),
                  paragraphs(model::documentToJson(original.value())));
    }
}

TEST(DocxRoundTrip, StylesKeepTheirIdsAndProperties) {
    auto original = model::parseDocumentJson(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"},
        {"id":"Heading1","name":"Título 1","type":"paragraph","para":{"keepNext":true,"outlineLvl":0},"char":{"bold":true}},
        {"id":"Cita","name":"Cita","type":"paragraph","para":{"left":720,"align":"center"},"char":{"italic":true}},
        {"id":"Enfasis","name":"Énfasis","type":"character","char":{"italic":true,"color":"#2F5496"}}]})");
    ASSERT_TRUE(original.ok()) << original.error();
    auto imported = testing::throughWord(original.value());
    ASSERT_TRUE(imported.ok()) << imported.error();
    const core::Json back = model::documentToJson(imported.value().document);
    const core::Json sent = model::documentToJson(original.value());
    for (const char* id : {"Heading1", "Cita", "Enfasis"}) {
        const core::Json* found = nullptr;
        for (const auto& style : back["styles"].arrayRef())
            if (style["id"].asString() == id) found = &style;
        ASSERT_NE(found, nullptr) << id;
        const core::Json* expected = nullptr;
        for (const auto& style : sent["styles"].arrayRef())
            if (style["id"].asString() == id) expected = &style;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ((*found)["type"], (*expected)["type"]) << id;
        EXPECT_EQ((*found)["char"], (*expected)["char"]) << id;
        EXPECT_EQ((*found)["para"].dump(), (*expected)["para"].dump()) << id;
    }
}

core::Json roundTrip(const std::string& json) {
    auto original = model::parseDocumentJson(json);
    EXPECT_TRUE(original.ok()) << original.error();
    if (!original.ok()) return {};
    auto imported = testing::throughWord(original.value());
    EXPECT_TRUE(imported.ok()) << imported.error();
    return imported.ok() ? model::documentToJson(imported.value().document) : core::Json();
}

// The text of a body paragraph.
std::string textOf(const core::Json& block) {
    std::string text;
    for (const auto& run : block["runs"].arrayRef()) text += run["text"].asString();
    return text;
}

TEST(DocxRoundTrip, ListsKeepTheirMembersLevelsAndFormats) {
    const core::Json back = roundTrip(R"json({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
        "numbering":[{"id":"L1","levels":[{"fmt":"bullet","char":"•","ind":720,"hanging":360},
                                          {"fmt":"bullet","char":"o","ind":1440,"hanging":360}]},
                     {"id":"L2","levels":[{"fmt":"decimal","sep":".","ind":720,"hanging":360},
                                          {"fmt":"lowerLetter","sep":")","ind":1440,"hanging":360}]}],
        "sections":[{"id":"sec1"}],"body":[
        {"t":"p","style":"Normal","para":{"numbering":{"listId":"L1","level":0}},"runs":[{"t":"text","text":"a"}]},
        {"t":"p","style":"Normal","para":{"numbering":{"listId":"L1","level":1}},"runs":[{"t":"text","text":"b"}]},
        {"t":"p","style":"Normal","runs":[{"t":"text","text":"fuera"}]},
        {"t":"p","style":"Normal","para":{"numbering":{"listId":"L2","level":0}},"runs":[{"t":"text","text":"uno"}]},
        {"t":"p","style":"Normal","para":{"numbering":{"listId":"L2","level":1}},"runs":[{"t":"text","text":"dos"}]},
        {"t":"p","style":"Normal","para":{"numbering":{"listId":"L1","level":0}},"runs":[{"t":"text","text":"c"}]}]})json");
    // Per paragraph: its text, the list it belongs to (by first appearance) and its level.
    std::vector<std::string> lines;
    std::map<std::string, std::string> listNames;
    std::map<std::string, const core::Json*> listsById;
    for (const auto& list : back["numbering"].arrayRef()) listsById[list["id"].asString()] = &list;
    for (const auto& block : back["body"].arrayRef()) {
        const core::Json& numbering = block["para"]["numbering"];
        std::string line = textOf(block);
        if (numbering.isObject()) {
            const std::string id = numbering["listId"].asString();
            const auto [name, added] = listNames.try_emplace(id, "L" + std::to_string(listNames.size() + 1));
            const core::Json* list = listsById[id];
            ASSERT_NE(list, nullptr) << id;
            const int level = numbering["level"].asInt();
            line += " " + name->second + "." + std::to_string(level) + " " + (*list)["levels"].at(level)["fmt"].asString();
        }
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a L1.0 bullet", "b L1.1 bullet", "fuera", "uno L2.0 decimal",
                                               "dos L2.1 lowerLetter", "c L1.0 bullet"}));
}

// The labels a reader sees, per body paragraph in order: its text and its label, if any.
std::vector<std::string> labelledParagraphs(const model::Document& document) {
    const auto labels = model::formatListLabel(document);
    std::vector<std::string> lines;
    for (const model::Block& block : document.blocks) {
        if (block.kind != model::BlockKind::Paragraph || block.hf || block.cell || block.fn) continue;
        std::string line;
        for (const model::Inline& run : block.runs) line += core::utf16ToUtf8(run.text);
        if (const auto found = labels.find(block.id); found != labels.end())
            line = core::utf16ToUtf8(found->second.text) + " " + line;
        lines.push_back(line);
    }
    return lines;
}

TEST(DocxRoundTrip, ListLabelsComeBackAsTheyWere) {
    struct Case {
        const char* label;
        const char* document;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"built-in lists named without a definition", R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
            "sections":[{"id":"sec1"}],"body":[
            {"t":"p","id":"b1","style":"Normal","para":{"numbering":{"listId":"n1","level":0}},"runs":[{"t":"text","text":"a"}]},
            {"t":"p","id":"b2","style":"Normal","para":{"numbering":{"listId":"n1","level":1}},"runs":[{"t":"text","text":"b"}]},
            {"t":"p","id":"b3","style":"Normal","para":{"numbering":{"listId":"n2","level":0}},"runs":[{"t":"text","text":"uno"}]},
            {"t":"p","id":"b4","style":"Normal","para":{"numbering":{"listId":"n2","level":1}},"runs":[{"t":"text","text":"dos"}]}]})",
         {"\u2022 a", "\u25CB b", "1. uno", "a. dos"}},
        {"a style that switches off its parent's list", R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"},
            {"id":"Lista","type":"paragraph","basedOn":"Normal","para":{"numbering":{"listId":"L","level":0}}},
            {"id":"SinLista","type":"paragraph","basedOn":"Lista","para":{"numbering":null}}],
            "numbering":[{"id":"L","levels":[{"fmt":"decimal","sep":".","ind":720,"hanging":360}]}],
            "sections":[{"id":"sec1"}],"body":[
            {"t":"p","id":"b5","style":"Lista","runs":[{"t":"text","text":"uno"}]},
            {"t":"p","id":"b6","style":"SinLista","runs":[{"t":"text","text":"suelto"}]},
            {"t":"p","id":"b7","style":"Lista","runs":[{"t":"text","text":"dos"}]}]})",
         {"1. uno", "suelto", "2. dos"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto original = model::parseDocumentJson(c.document);
        ASSERT_TRUE(original.ok()) << original.error();
        ASSERT_EQ(labelledParagraphs(original.value()), c.expected);
        auto imported = testing::throughWord(original.value());
        ASSERT_TRUE(imported.ok()) << imported.error();
        EXPECT_EQ(labelledParagraphs(imported.value().document), c.expected);
    }
}

TEST(DocxRoundTrip, TablesKeepWidthsSpansAndMerges) {
    const core::Json back = roundTrip(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
        "sections":[{"id":"sec1"}],"body":[
        {"t":"table","id":"t","props":{"borders":"grid"},"cols":[2000,3000,4000],"rows":[
          {"cells":[{"blocks":["a"],"gridSpan":2},{"merged":true,"blocks":[]},{"blocks":["b"]}]},
          {"cells":[{"blocks":["c"],"vMerge":"restart"},{"blocks":["d"]},{"blocks":["e"],"vAlign":"center"}]},
          {"cells":[{"blocks":["f"],"vMerge":"continue","merged":true},{"blocks":["g"],"gridSpan":2},{"merged":true,"blocks":[]}]}]},
        {"t":"p","id":"a","style":"Normal","cell":{"tableId":"t","row":0,"col":0},"runs":[{"t":"text","text":"A"}]},
        {"t":"p","id":"b","style":"Normal","cell":{"tableId":"t","row":0,"col":2},"runs":[{"t":"text","text":"B"}]},
        {"t":"p","id":"c","style":"Normal","cell":{"tableId":"t","row":1,"col":0},"runs":[{"t":"text","text":"C"}]},
        {"t":"p","id":"d","style":"Normal","cell":{"tableId":"t","row":1,"col":1},"runs":[{"t":"text","text":"D"}]},
        {"t":"p","id":"e","style":"Normal","cell":{"tableId":"t","row":1,"col":2},"runs":[{"t":"text","text":"E"}]},
        {"t":"p","id":"f","style":"Normal","cell":{"tableId":"t","row":2,"col":0},"runs":[]},
        {"t":"p","id":"g","style":"Normal","cell":{"tableId":"t","row":2,"col":1},"runs":[{"t":"text","text":"G"}]}]})");
    const core::Json* table = nullptr;
    std::map<std::string, std::string> textById;
    for (const auto& block : back["body"].arrayRef()) {
        if (block["t"].asString() == "table" && !table) table = &block;
        else textById[block["id"].asString()] = textOf(block);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ((*table)["cols"].dump(), "[2000,3000,4000]");
    // Per row, each cell as its text, "+span", "^" for a continued merge, "v" for a started one,
    // "-" for a covered column.
    std::vector<std::string> rows;
    for (const auto& row : (*table)["rows"].arrayRef()) {
        std::string line;
        for (const auto& cell : row["cells"].arrayRef()) {
            std::string text;
            for (const auto& id : cell["blocks"].arrayRef()) text += textById[id.asString()];
            const std::string vMerge = cell["vMerge"].asString();
            std::string mark = cell["merged"].asBool() && vMerge != "continue" ? "-" : text;
            if (cell["gridSpan"].asInt(1) > 1) mark += "+" + std::to_string(cell["gridSpan"].asInt());
            if (vMerge == "restart") mark += "v";
            if (vMerge == "continue") mark += "^";
            line += (line.empty() ? "" : " ") + mark;
        }
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"A+2 - B", "Cv D E", "^ G+2 -"}));
    EXPECT_EQ((*table)["rows"].at(1)["cells"].at(2)["vAlign"], core::Json("center"));
}

// Arabic and Hebrew letters cut out of runs that are not marked right to left, at the size of
// Normal's w:szCs, keep their size and their text through our .docx, and the Latin text its own.
TEST(DocxRoundTrip, ComplexScriptLettersKeepTheirSize) {
    const std::string styles = test::stylesXml(
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:rPr><w:szCs w:val=\"30\"/></w:rPr></w:style>");
    const std::string body =
        "<w:p><w:r><w:rPr/><w:t xml:space=\"preserve\">abc \u0639\u0631\u0628\u064A 12 def</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:b/><w:bCs w:val=\"0\"/></w:rPr><w:t>\u05E2\u05D1\u05E8\u05D9\u05EA</w:t></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> - x</w:t></w:r></w:p><w:sectPr/>";
    auto original = importDocx(test::packageOf(test::documentXml(body), {{"word/styles.xml", styles}}), "in.docx");
    ASSERT_TRUE(original.ok()) << original.error();
    const std::vector<std::string> read = paragraphs(model::documentToJson(original.value().document));
    EXPECT_EQ(read, (std::vector<std::string>{
                        R"(Normal|null|[abc ][عربي 12 ]{"size":15}[def])",
                        R"(Normal|null|[עברית]{"bold":false,"size":15}[ - ]{"size":15}[x])"}));
    auto imported = testing::throughWord(original.value().document);
    ASSERT_TRUE(imported.ok()) << imported.error();
    EXPECT_EQ(paragraphs(model::documentToJson(imported.value().document)), read);
}

TEST(DocxRoundTrip, SectionsKeepTheirPageSetup) {
    const core::Json back = roundTrip(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
        "sections":[{"id":"s1","page":{"w":16838,"h":11906,"orient":"landscape",
                       "margins":{"top":1000,"right":1100,"bottom":1200,"left":1300,"gutter":0},
                       "headerDist":700,"footerDist":710,"columns":{"count":2,"spacing":720}}},
                    {"id":"s2","page":{"w":12240,"h":15840,"orient":"portrait",
                       "margins":{"top":1440,"right":1440,"bottom":1440,"left":1440,"gutter":0},
                       "headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":720}},"start":"nextPage"}],
        "body":[{"t":"p","style":"Normal","sec":"s1","runs":[{"t":"text","text":"apaisada"}]},
                {"t":"p","style":"Normal","sec":"s2","runs":[{"t":"text","text":"carta"}]}]})");
    const auto& sections = back["sections"].arrayRef();
    ASSERT_EQ(sections.size(), 2u);
    const auto pageOf = [](const core::Json& section) {
        const core::Json& page = section["page"];
        return page["w"].dump() + "x" + page["h"].dump() + " " + page["orient"].asString() + " " +
               page["margins"]["top"].dump() + "," + page["margins"]["right"].dump() + "," +
               page["margins"]["bottom"].dump() + "," + page["margins"]["left"].dump() + " " + page["headerDist"].dump() +
               "/" + page["footerDist"].dump() + " cols " + page["columns"]["count"].dump();
    };
    EXPECT_EQ(pageOf(sections[0]), "16838x11906 landscape 1000,1100,1200,1300 700/710 cols 2");
    EXPECT_EQ(pageOf(sections[1]), "12240x15840 portrait 1440,1440,1440,1440 720/720 cols 1");
    // Each paragraph stays in its own section.
    const auto& body = back["body"].arrayRef();
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["sec"], sections[0]["id"]);
    EXPECT_EQ(body[1]["sec"], sections[1]["id"]);
}

} // namespace
} // namespace nolvar::docx
